/*
 * Keeps one item kind's renewal list in the in-memory data set of TDeskList. Each AppendRenew adds
 * a row with the loan, its dates and the days overdue on the renewal day, and CollectRenews turns
 * every row, unfiltered, into a TRenewRow for desk::SaveRenewRows.
 */
#include "circulation/desk/TDeskRenewSet.h"

#include "circulation/desk/TDeskLookup.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"

using desk::TDeskValue;

TDeskRenewSet::TDeskRenewSet(desk::TItemKind kind, QObject* owner)
    : TDeskList(kind, desk::DeskKind(kind).Renew, owner) {}

void TDeskRenewSet::AppendRenew(const RLoanRow& loan, const RLoanItem& item, const QDate& renewDate) {
    // AppendItem starts the row with the item's columns. The loan fields below are set on that
    // row, and Post commits it.
    AppendItem(item);
    Field(TDeskValue::LoanId)->SetValue(loan.Id);
    Field(TDeskValue::LoanDate)->SetValue(desk::DateCell(loan.LoanDate));
    Field(TDeskValue::Loanman)->SetValue(loan.Loanman);
    Field(TDeskValue::DueDate)->SetValue(desk::DateCell(loan.ShldretDate));
    Field(TDeskValue::DayDone)->SetValue(desk::DateCell(renewDate));
    Field(TDeskValue::Overdays)->SetValue(loanrule::OverdueDays(loan.ShldretDate, renewDate));
    DataSet()->Post();
}

void TDeskRenewSet::AppendRenew(const RBookLoan& loan, const QDate& renewDate) {
    AppendRenew(loan, desk::LoanItemOf(loan), renewDate);
}

void TDeskRenewSet::AppendRenew(const RJourLoan& loan, const QDate& renewDate) {
    AppendRenew(loan, desk::LoanItemOf(loan), renewDate);
}

std::vector<desk::TRenewRow> TDeskRenewSet::CollectRenews(const QDate& renewDate, int reletDays) const {
    std::vector<desk::TRenewRow> out;
    const QString renewman = desk::OperatorId();
    // The field objects are taken once; as ForEachRow moves the cursor, they read the current row.
    const TField* id = Field(TDeskValue::LoanId);
    const TField* due = Field(TDeskValue::DueDate);
    desk::ForEachRow(DataSet(), [&] {
        out.push_back({id->AsInteger(), renewDate, renewman,
                       loanrule::DueAtRenewal(desk::DateOf(due), renewDate, reletDays)});
    });
    return out;
}
