#pragma once

#include <QDate>

#include "circulation/RLoan.h"
#include "circulation/RReturn.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

// The books a reader brings back: one in-memory row per open loan, with the overdue days and
// charge worked out when the row is added; written by SaveReturns.
class TBookReturnSet : public TZxClientDataSet {
    Q_OBJECT
public:
    explicit TBookReturnSet(QObject* owner = nullptr);
    ~TBookReturnSet() override;

    // Appends the open loan returned on the given day, overdue by the days past its due date
    // and charged for them at the rate of the day (the loan rule).
    void AppendReturn(const RBookLoan& loan, const QDate& returnDate = QDate::currentDate());
    // One return per row (only the marked rows when markedOnly); an overdue item's fine is paid
    // as chosen and dated the fine date.
    RBookReturns CollectReturns(int payType = ptNone, const QString& fineNote = QString(),
                                const QDate& fineDate = QDate::currentDate(), bool markedOnly = false) const;
    // The charges of all rows, or of the marked ones.
    double TotalOverfund(bool markedOnly = false) const;
    // Rows marked for return when their item was scanned.
    bool HasMarks() const;
    // Marks the first unmarked row of the item and makes it current; false when there is none.
    bool Mark(int itemId);

    // Closes the loans, writes one fine per overdue item (a deposit-paid one taken from the
    // deposit) and moves the counters back, in one transaction: all or nothing.
    static bool SaveReturns(const RBookReturns& returns, QString* message, TDatabase& db = *gDatabase);
};
