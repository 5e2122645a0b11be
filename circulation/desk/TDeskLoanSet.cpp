/*
 * The loan-desk list, built on the Loan declaration for books or journals. AppendLoan adds a
 * posted row per copy with id 0, the loan date and a due date from the reader's loan days;
 * SetLoanDate moves every row to a new loan date; CollectLoans turns the rows into RItemLoan
 * records stamped with the operator.
 */
#include "circulation/desk/TDeskLoanSet.h"

#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"
#include "holdings/readers/RReader.h"

using desk::TDeskValue;

TDeskLoanSet::TDeskLoanSet(desk::TItemKind kind, QObject* owner)
    : TDeskList(kind, desk::DeskKind(kind).Loan, owner) {}

// The loan declaration has a column for each value set here, so the Field results are used
// unchecked; Post ends the append that AppendItem started.
void TDeskLoanSet::AppendLoan(const RLoanItem& item, const RReader& reader, const QDate& loanDate) {
    AppendItem(item);
    Field(TDeskValue::LoanId)->SetValue(0);
    Field(TDeskValue::LoanDate)->SetValue(desk::DateCell(loanDate));
    Field(TDeskValue::DueDate)
        ->SetValue(desk::DateCell(loanrule::DueAtLoan(loanDate, loanrule::LoanDays(reader, Kind()))));
    Field(TDeskValue::ReaderId)->SetValue(reader.Id);
    DataSet()->Post();
}

// Each row's period is read before its loan date changes: loaned 3 March, due 2 April (30 days),
// moved to 5 March, it becomes due 4 April.
void TDeskLoanSet::SetLoanDate(const QDate& loanDate) {
    TDataSet* ds = DataSet();
    TField* loan = Field(TDeskValue::LoanDate);
    TField* due = Field(TDeskValue::DueDate);
    desk::ForEachRow(ds, [&] {
        const qint64 period = desk::DateOf(loan).daysTo(desk::DateOf(due));
        ds->Edit();
        loan->SetValue(desk::DateCell(loanDate));
        due->SetValue(desk::DateCell(loanDate.addDays(period)));
        ds->Post();
    });
}

// The operator is read once and stamped on every loan; ids stay 0 for rows not yet saved.
RItemLoans TDeskLoanSet::CollectLoans() const {
    RItemLoans out;
    const QString loanman = desk::OperatorId();
    const TField* id = Field(TDeskValue::LoanId);
    const TField* item = Field(TDeskValue::ItemId);
    const TField* loanDate = Field(TDeskValue::LoanDate);
    const TField* due = Field(TDeskValue::DueDate);
    const TField* reader = Field(TDeskValue::ReaderId);
    desk::ForEachRow(DataSet(), [&] {
        RItemLoan x;
        x.Id = id->AsInteger();
        x.ItemId = item->AsInteger();
        x.LoanDate = desk::DateOf(loanDate);
        x.ShldretDate = desk::DateOf(due);
        x.ReaderId = reader->AsInteger();
        x.Loanman = loanman;
        out.push_back(x);
    });
    return out;
}
