#pragma once

#include <QDate>
#include <QString>

#include "circulation/desk/TDeskSave.h"

class TDatabase;
struct RReader;

// The one loan rule: when a loan falls due at lending and at renewal, how many days it is overdue
// on a day, and what those days cost. The desks, the loan query, the overdue notices, the lend
// check and the money check all ask it, so that they never disagree about a loan.
namespace loanrule {

// The loan days and renewal days of the reader's kind for the item kind.
int LoanDays(const RReader& reader, desk::TItemKind kind);
int ReletDays(const RReader& reader, desk::TItemKind kind);
// Due the loan days after the loan date.
QDate DueAtLoan(const QDate& loanDate, int loanDays);
// Due the renewal days after the renewal date, but never earlier than the loan was due before
// (a renewal on the day of the loan keeps the longer loan period).
QDate DueAtRenewal(const QDate& due, const QDate& renewDate, int reletDays);
// Whole days past the stored due date on the day; 0 on the due day and before it.
int OverdueDays(const QDate& due, const QDate& day);
// The overdue charge per day of the item kind, read through the settings when asked, so that a
// rate saved at another workstation applies here without a restart.
double FineRate(desk::TItemKind kind);
// The days at the rate per day, rounded to the fen; 0 when not overdue.
double Charge(int overdueDays, double rate);

// The same rule in SQL, for the criteria of queries and checks over a due date column:
// the days past due on the day (negative before it) ...
QString OverdueDaysSql(TDatabase& db, const QString& dueColumn, const QDate& day);
// ... and the condition that the loan is overdue on the day.
QString OverdueSql(TDatabase& db, const QString& dueColumn, const QDate& day);
// A closed loan came back late when it was returned with overdue days.
bool ReturnedLate(int storedOverDays);
QString LateReturnSql(const QString& overDaysColumn);

}  // namespace loanrule
