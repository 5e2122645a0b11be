#pragma once

#include <memory>

#include "core/TQuerySet.h"
#include "stats/TPeriodWhere.h"

// The weeding list: the books (or journals) on the shelf that no one borrowed in a period and
// that came in before it (or at an unknown date), ordered by class. Both bounds of the period are
// needed; without them the list is empty.
class TZeroLoanSet : public TQuerySet {
public:
    // journals: the journals instead of the books.
    explicit TZeroLoanSet(bool journals);
    ~TZeroLoanSet() override;

    bool Journals() const { return journals_; }
    TTotalWhere* Where() const { return where_.get(); }
    QString SearchSql() const;
    void Execute();

private:
    bool journals_;
    std::unique_ptr<TTotalWhere> where_;
};
