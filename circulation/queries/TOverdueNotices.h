#pragma once

#include <QDate>
#include <QList>
#include <memory>

#include "circulation/queries/TLoanQueryParts.h"

class TDataSet;

// Overdue notices: one letter per reader listing the items the reader still has out past their
// due date, with the days and the charge so far, printed through the report engine (print group
// 1042, whose default layout is an A4 letter; it can be designed like any other layout).
namespace overduenotices {

// The rows of a loan query and the kind of item they hold.
struct TNoticeSource {
    TDataSet* loans = nullptr;  // a query never searched (inactive) adds nothing
    loanquery::TItem item = loanquery::TItem::Book;
};

// The notices for the rows of loan queries, books and journals together: one row per reader (in
// reader code order) with an overdue item among the rows, that is one still out, not written off
// and at least one whole day past its due date on the given day. Fields, all texts: ReaderCode, ReaderName,
// ReaderDept, ReaderTel, ItemCount and TotalCharge (all the reader's overdue items), Continued, and for the
// item lines 1 to TNoticeLayout::kLines (in due date order) Code<n>, Name<n>, Due<n>, Days<n> and
// Charge<n>, empty below the last item. A reader with more items gets further rows, Continued
// "(续)". The charge is the days at the rate per day of the item's kind, rounded to the fen.
std::unique_ptr<TDataSet> NoticeRows(const QList<TNoticeSource>& sources, const QDate& today);

}  // namespace overduenotices

// The notice command of the loan query window: the print window over the notice group with the
// notices of the rows of both its lists, so that a reader late with books and journals gets one
// letter (an information box when no row is overdue). The print right applies.
void PrintOverdueNotices(const QList<overduenotices::TNoticeSource>& sources);
