#pragma once

#include <QDate>

#include "circulation/desk/TDeskList.h"

struct RReader;

// The books or the journals waiting at the loan desk: one in-memory row per copy to lend, written
// by desk::SaveLoanRows.
class TDeskLoanSet : public TDeskList {
public:
    explicit TDeskLoanSet(desk::TItemKind kind, QObject* owner = nullptr);

    // Appends the item for the reader, due the reader kind's loan days (of books or of journals)
    // after the loan date.
    void AppendLoan(const RLoanItem& item, const RReader& reader, const QDate& loanDate);
    // Moves every row to the loan date, each keeping its own reader's loan period.
    void SetLoanDate(const QDate& loanDate);
    // One loan per row, in row order, lent by the logged-in operator.
    RItemLoans CollectLoans() const;
};
