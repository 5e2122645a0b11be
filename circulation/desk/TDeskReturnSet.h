#pragma once

#include <QDate>

#include "circulation/desk/RReturn.h"
#include "circulation/desk/TDeskList.h"

// The books or the journals a reader brings back: one in-memory row per open loan, with the
// overdue days and charge worked out when the row is added; written by desk::SaveReturnRows.
class TDeskReturnSet : public TDeskList {
public:
    explicit TDeskReturnSet(desk::TItemKind kind, QObject* owner = nullptr);

    // Appends the open loan of the item returned on the given day, overdue by the days past its
    // due date and charged for them at the rate of the day (the loan rule).
    void AppendReturn(const RLoanRow& loan, const RLoanItem& item, const QDate& returnDate);
    // The same for a row of the book or of the journal loan query.
    void AppendReturn(const RBookLoan& loan, const QDate& returnDate = QDate::currentDate());
    void AppendReturn(const RJourLoan& loan, const QDate& returnDate = QDate::currentDate());
    // One return per row (only the marked rows when markedOnly); an overdue item's fine is paid
    // as chosen and dated the fine date.
    RItemReturns CollectReturns(int payType = ptNone, const QString& fineNote = QString(),
                                const QDate& fineDate = QDate::currentDate(), bool markedOnly = false) const;
    // The charges of all rows, or of the marked ones.
    double TotalOverfund(bool markedOnly = false) const;
    // Rows marked for return when their item was scanned.
    bool HasMarks() const;
    // Marks the first unmarked row of the item and makes it current; false when there is none.
    bool Mark(int itemId);
};
