#include "circulation/desk/TLoanRule.h"

#include <cmath>

#include "admin/TKeyValue2.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "holdings/readers/RReader.h"

namespace loanrule {

int LoanDays(const RReader& reader, desk::TItemKind kind) {
    return kind == desk::TItemKind::Book ? reader.BookDays : reader.JourDays;
}

int ReletDays(const RReader& reader, desk::TItemKind kind) {
    return kind == desk::TItemKind::Book ? reader.BookRelet : reader.JourRelet;
}

QDate DueAtLoan(const QDate& loanDate, int loanDays) {
    return loanDate.isValid() ? loanDate.addDays(loanDays) : QDate();
}

QDate DueAtRenewal(const QDate& due, const QDate& renewDate, int reletDays) {
    if (!renewDate.isValid()) return QDate();
    const QDate renewed = renewDate.addDays(reletDays);
    return due.isValid() && due > renewed ? due : renewed;
}

int OverdueDays(const QDate& due, const QDate& day) {
    if (!due.isValid() || !day.isValid()) return 0;
    return int(qMax<qint64>(0, due.daysTo(day)));
}

double FineRate(desk::TItemKind kind) {
    const bool book = kind == desk::TItemKind::Book;
    // Without the settings object (a program that never loaded the settings) the rates a new
    // library starts with.
    if (!gKeyValue2) return book ? 0.5 : 0.8;
    // A stored rate outside the bounds (a negative one would pay readers for keeping books late,
    // a restored file may carry anything) charges nothing until an administrator sets it again.
    const inputrules::TAmount rate = inputrules::DailyRate(
        gKeyValue2->GetFloat(book ? TKeyValue2::kBookFineRate : TKeyValue2::kJourFineRate), QString());
    return rate.Ok() ? rate.value : 0.0;
}

double Charge(int overdueDays, double rate) {
    if (overdueDays <= 0) return 0;
    return std::round(overdueDays * rate * 100.0) / 100.0;
}

QString OverdueDaysSql(TDatabase& db, const QString& dueColumn, const QDate& day) {
    return db.DayDiff(db.DateLiteral(day), dueColumn);
}

QString OverdueSql(TDatabase& db, const QString& dueColumn, const QDate& day) {
    // Due dates carry no time of day: past due on the day means due before the day.
    return QStringLiteral("%1<%2").arg(dueColumn, db.DateLiteral(day));
}

bool ReturnedLate(int storedOverDays) {
    return storedOverDays > 0;
}

QString LateReturnSql(const QString& overDaysColumn) {
    return overDaysColumn + QStringLiteral(">0");
}

}  // namespace loanrule
