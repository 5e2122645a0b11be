#pragma once

#include "circulation/desk/RLoan.h"
#include "core/TQuerySet.h"

class TLoanWhere;

// The journal loans with their reader, journal and write-off. Callers reset Where, set criteria
// and call Search.
class TJourLoanQuery : public TQuerySet {
public:
    TJourLoanQuery();
    ~TJourLoanQuery() override;

    TLoanWhere* Where() const { return where_.get(); }
    QString SearchSql() const;
    void Search();
    RJourLoan ReadCurrent() const;

private:
    std::unique_ptr<TLoanWhere> where_;
};
