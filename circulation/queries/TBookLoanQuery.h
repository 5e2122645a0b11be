#pragma once

#include "circulation/desk/RLoan.h"
#include "core/TQuerySet.h"

class TLoanWhere;

// The book loans with their reader, book and write-off: the one way circulation reads book loans.
// Callers reset Where, set criteria and call Search.
class TBookLoanQuery : public TQuerySet {
public:
    TBookLoanQuery();
    ~TBookLoanQuery() override;

    TLoanWhere* Where() const { return where_.get(); }
    // The statement of the criteria now set (no ORDER BY).
    QString SearchSql() const;
    void Search();
    RBookLoan ReadCurrent() const;

private:
    std::unique_ptr<TLoanWhere> where_;
};
