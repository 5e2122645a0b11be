/*
 * Keeps one item kind's return list. AppendReturn adds a row per open loan with the reader, the
 * dates and the overdue days and charge. Mark ticks rows as their items are scanned.
 * CollectReturns turns the rows, all or only the ticked ones, into RItemReturn records for
 * desk::SaveReturnRows. Totals and marks go through the shared helpers of TDeskRows.
 */
#include "circulation/desk/TDeskReturnSet.h"

#include "circulation/desk/TDeskLookup.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"

using desk::TDeskValue;

TDeskReturnSet::TDeskReturnSet(desk::TItemKind kind, QObject* owner)
    : TDeskList(kind, desk::DeskKind(kind).Return, owner) {}

void TDeskReturnSet::AppendReturn(const RLoanRow& loan, const RLoanItem& item, const QDate& returnDate) {
    AppendItem(item);
    Field(TDeskValue::LoanId)->SetValue(loan.Id);
    // The reader id is kept on the row because CollectReturns reads it back for the fine and the
    // reader's counters.
    Field(TDeskValue::ReaderId)->SetValue(loan.ReaderId);
    Field(TDeskValue::LoanDate)->SetValue(desk::DateCell(loan.LoanDate));
    Field(TDeskValue::Loanman)->SetValue(loan.Loanman);
    Field(TDeskValue::DueDate)->SetValue(desk::DateCell(loan.ShldretDate));
    Field(TDeskValue::DayDone)->SetValue(desk::DateCell(returnDate));
    // The charge rate depends on the list's item kind, so a book list and a journal list may
    // charge differently.
    desk::SetOverdue(DataSet(), loanrule::OverdueDays(loan.ShldretDate, returnDate),
                     loanrule::FineRate(Kind()));
    DataSet()->Post();
}

void TDeskReturnSet::AppendReturn(const RBookLoan& loan, const QDate& returnDate) {
    AppendReturn(loan, desk::LoanItemOf(loan), returnDate);
}

void TDeskReturnSet::AppendReturn(const RJourLoan& loan, const QDate& returnDate) {
    AppendReturn(loan, desk::LoanItemOf(loan), returnDate);
}

RItemReturns TDeskReturnSet::CollectReturns(int payType, const QString& fineNote, const QDate& fineDate,
                                            bool markedOnly) const {
    RItemReturns out;
    TDataSet* ds = DataSet();
    const QString returnman = desk::OperatorId();
    desk::ForEachRow(ds, [&] {
        if (markedOnly && !desk::IsMarked(ds)) return;
        const RLoanItem item = ReadItem();
        RItemReturn r;
        r.Id = Field(TDeskValue::LoanId)->AsInteger();
        r.LoanDate = desk::DateOf(Field(TDeskValue::LoanDate));
        r.ReaderId = Field(TDeskValue::ReaderId)->AsInteger();
        r.ItemId = item.Id;
        r.ItemName = item.Name;
        r.ItemIsbn = item.Isbn;
        r.ItemPrice = item.Price;
        r.ItemAppendix = item.Appendix;
        r.ReturnDate = desk::DateOf(Field(TDeskValue::DayDone));
        r.Returnman = returnman;
        r.OverDays = Field(TDeskValue::Overdays)->AsInteger();
        r.Overfund = Field(TDeskValue::Overfund)->AsFloat();
        // The fine date, operator and payment are set on every row; the save drops them when the
        // row has no overdue days or the fine is left for later.
        r.FineDate = fineDate;
        r.Fineman = returnman;
        r.PayType = payType;
        r.FineNote = fineNote;
        out.push_back(r);
    });
    return out;
}

double TDeskReturnSet::TotalOverfund(bool markedOnly) const {
    return desk::TotalOverfund(DataSet(), markedOnly);
}

bool TDeskReturnSet::HasMarks() const {
    return desk::HasMarks(DataSet());
}

bool TDeskReturnSet::Mark(int itemId) {
    // Two open loans of the same item take two scans, and each scan marks the next unmarked row.
    return desk::MarkRow(DataSet(), FieldName(TDeskValue::ItemId), itemId);
}
