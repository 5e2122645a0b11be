#pragma once

#include <QDate>

#include "circulation/desk/TDeskList.h"

// The books or the journals a reader renews: one in-memory row per open loan; written by
// desk::SaveRenewRows.
class TDeskRenewSet : public TDeskList {
public:
    explicit TDeskRenewSet(desk::TItemKind kind, QObject* owner = nullptr);

    // Appends the open loan of the item, renewed on the given day, with the days it is overdue
    // on that day.
    void AppendRenew(const RLoanRow& loan, const RLoanItem& item, const QDate& renewDate);
    // The same for a row of the book or of the journal loan query.
    void AppendRenew(const RBookLoan& loan, const QDate& renewDate = QDate::currentDate());
    void AppendRenew(const RJourLoan& loan, const QDate& renewDate = QDate::currentDate());
    // One renewal per row, by the logged-in operator: renewed on the renewal date and due the
    // renewal days after it, or later when the loan was due later already.
    std::vector<desk::TRenewRow> CollectRenews(const QDate& renewDate, int reletDays) const;
};
