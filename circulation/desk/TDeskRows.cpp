/*
 * Holds the helpers the return and renew lists share: conversions between dates or amounts and
 * nullable cells, a row walk that restores the cursor, the overdue cells, and the return marks
 * kept in the Returning column.
 */
#include "circulation/desk/TDeskRows.h"

#include <cmath>

#include "admin/TOperator.h"
#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"

namespace desk {

QVariant DateCell(const QDate& date) {
    // Dates are stored as midnight date-times. An invalid date becomes a null cell, and DateOf
    // turns a null cell back into an invalid date.
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

QVariant MoneyCell(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

QDate DateOf(const TField* field) {
    return field->IsNull() ? QDate() : field->AsDateTime().date();
}

std::optional<double> MoneyOf(const TField* field) {
    if (field->IsNull()) return std::nullopt;
    return field->AsFloat();
}

QString OperatorId() {
    return gOperator ? gOperator->LoginId : QString();
}

void ForEachRow(TDataSet* ds, const std::function<void()>& visit) {
    const TDataSet::Bookmark mark = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next())
        visit();
    // An empty set has no row to go back to, so the bookmark is used only when there are rows.
    if (!ds->IsEmpty()) ds->GotoBookmark(mark);
    ds->EnableControls();
}

void SetOverdue(TDataSet* ds, int overdueDays, double rate) {
    TField* days = ds->FieldByName(QStringLiteral("Overdays"));
    TField* fund = ds->FieldByName(QStringLiteral("Overfund"));
    // Zero or negative days leave both cells null rather than zero.
    if (overdueDays > 0) {
        days->SetValue(overdueDays);
        fund->SetValue(loanrule::Charge(overdueDays, rate));
    } else {
        days->Clear();
        fund->Clear();
    }
}

namespace {

const char* const kReturning = "Returning";
const char* const kMark = "\u2714";

}  // namespace

bool IsMarked(const TDataSet* ds) {
    // Any non-empty text in the column counts as a mark, not only the one MarkRow writes.
    return !ds->FieldByName(QString::fromLatin1(kReturning))->AsString().isEmpty();
}

bool HasMarks(TDataSet* ds) {
    bool any = false;
    ForEachRow(ds, [&] { any = any || IsMarked(ds); });
    return any;
}

bool MarkRow(TDataSet* ds, const QString& idColumn, int id) {
    TField* item = ds->FieldByName(idColumn);
    // No bookmark is kept: on success the cursor stays on the newly marked row, otherwise it ends
    // past the last row.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        if (item->AsInteger() != id || IsMarked(ds)) continue;
        ds->Edit();
        ds->FieldByName(QString::fromLatin1(kReturning))->SetValue(QString::fromUtf8(kMark));
        ds->Post();
        return true;
    }
    return false;
}

double TotalOverfund(TDataSet* ds, bool markedOnly) {
    double sum = 0;
    TField* fund = ds->FieldByName(QStringLiteral("Overfund"));
    ForEachRow(ds, [&] {
        if (!markedOnly || IsMarked(ds)) sum += fund->AsFloat();
    });
    // Rounding to the fen after summing removes float noise: 0.1 + 0.2 sums to 0.30000000000000004
    // and is returned as 0.3.
    return std::round(sum * 100.0) / 100.0;
}

}  // namespace desk
