/*
 * Row helpers shared by the desk lists. They convert dates and money between records and cells,
 * with null standing for an invalid or unknown value. They walk all rows while keeping the current
 * row and holding off control updates, and they write overdue days and charge. They set and read
 * the return mark, read a return list into RItemReturn records and a rounded total, and move loan
 * dates while keeping each loan period.
 */
#include "circulation/TDeskRows.h"

#include <cmath>

#include "admin/TOperator.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"

namespace desk {

QVariant DateCell(const QDate& date) {
    // A date is stored at midnight. An invalid date becomes a null cell, so it shows empty.
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

QVariant MoneyCell(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

QDate DateOf(const TField* field) {
    // This is the reverse of DateCell: a null cell gives an invalid QDate, and any time part is
    // dropped.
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
    // Controls are disabled for the walk and re-enabled afterwards. The current row is saved as a
    // bookmark and restored only when there are rows.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next())
        visit();
    if (!ds->IsEmpty()) ds->GotoBookmark(mark);
    ds->EnableControls();
}

void SetOverdue(TDataSet* ds, int overdueDays, double rate) {
    TField* days = ds->FieldByName(QStringLiteral("Overdays"));
    TField* fund = ds->FieldByName(QStringLiteral("Overfund"));
    // Zero or negative days, meaning returned on time or early, clear both cells rather than
    // writing 0.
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
// marked only tests for non-empty text, so any text in Returning counts as a mark, not just this
// sign.
const char* const kMark = "\u2714";

bool marked(const TDataSet* ds) {
    return !ds->FieldByName(QString::fromLatin1(kReturning))->AsString().isEmpty();
}

}  // namespace

bool HasMarks(TDataSet* ds) {
    bool any = false;
    ForEachRow(ds, [&] { any = any || marked(ds); });
    return any;
}

bool MarkRow(TDataSet* ds, const QString& idColumn, int id) {
    TField* item = ds->FieldByName(idColumn);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Rows already marked are skipped, so repeated scans of one item mark successive loans of
        // it. The matched row stays current. With no match, false is returned after the loop has
        // moved to the end.
        if (item->AsInteger() != id || marked(ds)) continue;
        ds->Edit();
        ds->FieldByName(QString::fromLatin1(kReturning))->SetValue(QString::fromUtf8(kMark));
        ds->Post();
        return true;
    }
    return false;
}

std::vector<RItemReturn> CollectReturnRows(TDataSet* ds, const TReturnColumns& c, int payType,
                                           const QString& fineNote, const QDate& fineDate, bool markedOnly) {
    std::vector<RItemReturn> out;
    auto f = [ds](const char* name) { return ds->FieldByName(QString::fromLatin1(name)); };
    // The operator id is read once and used as both Returnman and Fineman on every row.
    const QString returnman = OperatorId();
    ForEachRow(ds, [&] {
        // With markedOnly set, unmarked rows are left out of the result.
        if (markedOnly && !marked(ds)) return;
        RItemReturn r;
        r.Id = f("Id")->AsInteger();
        r.LoanDate = DateOf(f("LoanDate"));
        r.ReaderId = f("ReaderId")->AsInteger();
        r.ItemId = f(c.itemId)->AsInteger();
        r.ItemName = f(c.name)->AsString();
        r.ItemIsbn = f(c.isbn)->AsString();
        r.ItemPrice = MoneyOf(f(c.price));
        r.ItemAppendix = f(c.appendix)->AsString();
        r.ReturnDate = DateOf(f("ReturnDate"));
        r.Returnman = returnman;
        r.OverDays = f("Overdays")->AsInteger();
        r.Overfund = f("Overfund")->AsFloat();
        r.FineDate = fineDate;
        r.Fineman = returnman;
        r.PayType = payType;
        r.FineNote = fineNote;
        out.push_back(r);
    });
    return out;
}

double TotalOverfund(TDataSet* ds, bool markedOnly) {
    double sum = 0;
    TField* fund = ds->FieldByName(QStringLiteral("Overfund"));
    ForEachRow(ds, [&] {
        if (!markedOnly || marked(ds)) sum += fund->AsFloat();
    });
    // The sum is rounded to cents, so 0.1 + 0.2 gives 0.3 rather than 0.30000000000000004.
    return std::round(sum * 100.0) / 100.0;
}

void MoveLoanDates(TDataSet* ds, const QDate& loanDate) {
    TField* loan = ds->FieldByName(QStringLiteral("LoanDate"));
    TField* due = ds->FieldByName(QStringLiteral("ShldretDate"));
    ForEachRow(ds, [&] {
        // Each row keeps its loan period. A loan from 1 March due 31 March is 30 days; moved to 5
        // March, it becomes due 4 April.
        const qint64 period = DateOf(loan).daysTo(DateOf(due));
        ds->Edit();
        loan->SetValue(DateCell(loanDate));
        due->SetValue(DateCell(loanDate.addDays(period)));
        ds->Post();
    });
}

}  // namespace desk
