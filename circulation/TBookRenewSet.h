#pragma once

#include <QDate>

#include "circulation/RLoan.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

// The books a reader renews: one in-memory row per open loan; written by SaveRenews.
class TBookRenewSet : public TZxClientDataSet {
    Q_OBJECT
public:
    explicit TBookRenewSet(QObject* owner = nullptr);
    ~TBookRenewSet() override;

    // Appends the open loan, renewed on the given day, with the days it is overdue on that day.
    void AppendRenew(const RBookLoan& loan, const QDate& renewDate = QDate::currentDate());
    // One renewal per row, by the logged-in operator: renewed on the renewal date and due the
    // renewal days after it, or later when the loan was due later already.
    RBookLoans CollectRenews(const QDate& renewDate, int reletDays) const;

    // Gives each loan its renewal date, operator and new due date in one transaction. False with
    // the message when the list is empty or a loan is no longer open.
    static bool SaveRenews(const RBookLoans& renews, QString* message, TDatabase& db = *gDatabase);
};
