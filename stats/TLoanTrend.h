#pragma once

#include <memory>

#include "core/TZxClientDataSet.h"
#include "stats/TPeriodWhere.h"

// Loans and returns per month over a period, books and journals apart: one row per month of the
// period ("2026-03"), months without business included. The loans are read per day and summed
// into months here, so the statement is the same on both engines. Where's "KindId", when set,
// keeps the loans of readers of that kind.
class TLoanTrend : public TZxClientDataSet {
    Q_OBJECT
public:
    TLoanTrend();
    ~TLoanTrend() override;

    // Bizdate1 and Bizdate2 bound the period (both needed); KindId the reader kind (null: all).
    TTrendWhere* Where() const { return where_.get(); }
    // The loans (dateColumn "LoanDate") or returns ("ReturnDate") per day and item kind.
    QString DaySql(const QString& dateColumn) const;
    // Rebuilds the rows, positioned on the first. A period without both bounds gives no rows.
    void Execute();

    // The month columns, in order: "BookLoans", "JourLoans", "BookReturns", "JourReturns".
    static QStringList ValueFields();

private:
    std::unique_ptr<TTrendWhere> where_;
};
