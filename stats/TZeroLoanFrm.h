#pragma once

#include <memory>

#include "reports/TDefaultReports.h"
#include "stats/TStatsFrm.h"

class QComboBox;
class TZeroLoanSet;

// "零借阅图书": the books or journals on the shelf that no one borrowed in a period (the last two
// years at first) and that came in before it, by class: the list to weed from.
class TZeroLoanFrm : public TStatsFrm {
    Q_OBJECT
public:
    static constexpr int kBookLayoutId = 1064;
    static constexpr int kJourLayoutId = 1065;
    static constexpr int kBookReportGroup = TDefaultReports::kZeroLoanBookGroup;
    static constexpr int kJourReportGroup = TDefaultReports::kZeroLoanJourGroup;

    explicit TZeroLoanFrm(QWidget* owner = nullptr);
    ~TZeroLoanFrm() override;

    QComboBox* ItemBox() const { return item_; }
    TZeroLoanSet* Current() const;
    // 0: books, 1: journals.
    void SelectItem(int index);

    void Run() override;
    void Print() override;

    static TZeroLoanFrm* Open();

private:
    std::unique_ptr<TZeroLoanSet> books_, journals_;
    QComboBox* item_ = nullptr;
};
