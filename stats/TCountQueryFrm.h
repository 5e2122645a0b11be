#pragma once

#include <memory>

#include "stats/TStatsFrm.h"

class TLoanCount;

// The loan ranking window "…借阅排名" in its five variants: the period, "统计", the ranked rows
// with the sum of the loans in the footer.
class TCountQueryFrm : public TStatsFrm {
    Q_OBJECT
public:
    enum class TVariant { ReaderKind, ReaderDept, Reader, Book, Journal };

    explicit TCountQueryFrm(TVariant variant, QWidget* owner = nullptr);
    ~TCountQueryFrm() override;

    TLoanCount* Counts() const { return counts_.get(); }
    int ReportGroup() const { return group_; }

    void Run() override;
    void Print() override;

    static TCountQueryFrm* Open(TVariant variant);

private:
    std::unique_ptr<TLoanCount> counts_;
    int group_ = 0;
};
