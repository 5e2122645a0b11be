#pragma once

#include <QDate>

#include "circulation/RLoan.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

struct RReader;

// The books waiting at the loan desk: one in-memory row per copy to lend, written by SaveLoans.
class TBookLoanSet : public TZxClientDataSet {
    Q_OBJECT
public:
    explicit TBookLoanSet(QObject* owner = nullptr);
    ~TBookLoanSet() override;

    // Appends the book for the reader, due the reader kind's book loan days after the loan date.
    void AppendLoan(const RLoanItem& book, const RReader& reader, const QDate& loanDate);
    // Moves every row to the loan date, each keeping its own reader's loan period.
    void SetLoanDate(const QDate& loanDate);
    // One loan per row, in row order, lent by the logged-in operator.
    RBookLoanXs CollectLoans() const;

    // Writes the loans, the books' and the readers' counters in one transaction: all or nothing.
    // False with the message when one item could not be written.
    static bool SaveLoans(const RBookLoanXs& loans, QString* message, TDatabase& db = *gDatabase);
};
