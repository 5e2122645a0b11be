#pragma once

#include <QDate>

#include "circulation/RLoan.h"
#include "circulation/RReturn.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

struct RReader;

// The books a reader brings back: one in-memory row per open loan, with the overdue days and
// charge worked out when the row is added; written by SaveReturns.
class TBookReturnSet : public TZxClientDataSet {
    Q_OBJECT
public:
    explicit TBookReturnSet(QObject* owner = nullptr);
    ~TBookReturnSet() override;

    // Appends the open loan returned on the given day. A loan is overdue by the days past its
    // stored due date once renewed, otherwise by the days since the loan beyond the reader
    // kind's book loan days; the charge is those days at the book rate per day.
    void AppendReturn(const RBookLoan& loan, const RReader& reader,
                      const QDate& returnDate = QDate::currentDate());
    // One return per row; an overdue item's fine is paid as chosen and dated the fine date.
    RBookReturns CollectReturns(int payType = ptNone, const QString& fineNote = QString(),
                                const QDate& fineDate = QDate::currentDate()) const;
    double TotalOverfund() const;

    // Closes the loans, writes one fine per overdue item (a deposit-paid one taken from the
    // deposit) and moves the counters back, in one transaction: all or nothing.
    static bool SaveReturns(const RBookReturns& returns, QString* message, TDatabase& db = *gDatabase);
};
