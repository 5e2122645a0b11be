#pragma once

#include "circulation/queries/TQueryBar.h"
#include "widgets/TWinFrm.h"

class TChargeSet;
class TDBGridcx;

// The top-up records window "充值记录查询": the filter bar over the top-ups, printed with their
// criteria. The grid stays empty until the first search.
class TChargeQueryFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TChargeQueryFrm(QWidget* owner = nullptr);
    ~TChargeQueryFrm() override;

    TChargeSet* Set() const { return set_; }
    TDBGridcx* Grid() const { return grid_; }
    TQueryBar& Bar() { return bar_; }

    // "查找": the criteria from the bar, then the search.
    void Find();
    void Print();

    static TChargeQueryFrm* Open();

private:
    TChargeSet* set_;
    TDBGridcx* grid_;
    TQueryBar bar_;
};
