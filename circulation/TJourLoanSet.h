#pragma once

#include <QDate>

#include "circulation/RLoan.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

struct RReader;

// The journals waiting at the loan desk: one in-memory row per copy to lend, written by SaveLoans.
class TJourLoanSet : public TZxClientDataSet {
    Q_OBJECT
public:
    explicit TJourLoanSet(QObject* owner = nullptr);
    ~TJourLoanSet() override;

    // Appends the journal for the reader, due the reader kind's journal loan days after the loan date.
    void AppendLoan(const RLoanItem& journal, const RReader& reader, const QDate& loanDate);
    // Moves every row to the loan date, each keeping its own reader's loan period.
    void SetLoanDate(const QDate& loanDate);
    // One loan per row, in row order, lent by the logged-in operator.
    RJourLoanEdits CollectLoans() const;

    // Writes the loans, the journals' and the readers' counters in one transaction: all or nothing.
    static bool SaveLoans(const RJourLoanEdits& loans, QString* message, TDatabase& db = *gDatabase);
};
