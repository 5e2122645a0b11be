#pragma once

#include <memory>

#include "reports/TDefaultReports.h"
#include "stats/TStatsFrm.h"

class TLoanTrend;
class TzxRecordComboBox;

// "借阅趋势": loans and returns per month over a period (the last 24 months at first), books and
// journals apart, optionally of one reader kind only, as a table and a line chart.
class TLoanTrendFrm : public TStatsFrm {
    Q_OBJECT
public:
    static constexpr int kLayoutId = 1063;
    static constexpr int kReportGroup = TDefaultReports::kLoanTrendGroup;

    explicit TLoanTrendFrm(QWidget* owner = nullptr);
    ~TLoanTrendFrm() override;

    TLoanTrend* Trend() const { return trend_.get(); }
    TzxRecordComboBox* KindBox() const { return kind_; }

    void Run() override;
    void Print() override;

    static TLoanTrendFrm* Open();

private:
    std::unique_ptr<TLoanTrend> trend_;
    TzxRecordComboBox* kind_ = nullptr;
};
