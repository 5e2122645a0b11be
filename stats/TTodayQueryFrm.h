#pragma once

#include <memory>

#include "stats/TStatsFrm.h"
#include "stats/TTodayQuery.h"

class QPushButton;
class TCustomWhere;
class TSqlSet;

// The day's business in one of fifteen ready-made lists ("今日借出图书" ... "今日充值记录"). Opens
// on today; "刷新" lists the day the picker shows.
class TTodayQueryFrm : public TStatsFrm {
    Q_OBJECT
public:
    using TVariant = TTodayVariant;
    static constexpr int kVariants = TTodayQuery::kVariants;

    explicit TTodayQueryFrm(TVariant variant, QWidget* owner = nullptr);
    ~TTodayQueryFrm() override;

    TSqlSet* Rows() const { return query_->Rows(); }
    TCustomWhere* Where() const { return query_->Where(); }
    int ReportGroup() const { return TTodayQuery::ReportGroup(query_->Variant()); }
    QPushButton* RefreshButton() const { return refresh_; }

    // "刷新": the criteria of the picker's day, then the search.
    void Refresh();
    void Print() override;

    static TTodayQueryFrm* Open(TVariant variant);

private:
    std::unique_ptr<TTodayQuery> query_;
    QPushButton* refresh_ = nullptr;
};
