/*
 * Builds the loan ranking window for one variant. variantOf picks its caption, layout, report
 * group and whether prices are summed, and makeCounts picks the ranking set. The constructor binds
 * the grid and a chart to that set's rows. Run copies the picked period into the set's criteria,
 * retitles the chart and runs the ranking; Print prints the rows together with the criteria rows
 * and the chart pictures.
 */
#include "stats/TCountQueryFrm.h"

#include <QHBoxLayout>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "reports/TPrintPictures.h"
#include "stats/TLoanCount.h"
#include "stats/TStatsChart.h"

namespace {

struct TCountVariant {
    const char* caption;
    int layoutId;
    int reportGroup;
    bool sumsPrice;
};

TCountVariant variantOf(TCountQueryFrm::TVariant v) {
    using V = TCountQueryFrm::TVariant;
    switch (v) {
        case V::ReaderKind:
            return {"读者类别借阅排名", 1032, 1006, false};
        case V::ReaderDept:
            return {"读者部门借阅排名", 1033, 1007, false};
        case V::Reader:
            return {"读者借阅排名", 1034, 1008, false};
        case V::Book:
            return {"图书借阅排名", 1035, 1009, true};
        case V::Journal:
            break;
    }
    // Reached by Journal and by any value the switch does not list.
    return {"期刊借阅排名", 1036, 1010, true};
}

std::unique_ptr<TLoanCount> makeCounts(TCountQueryFrm::TVariant v) {
    using V = TCountQueryFrm::TVariant;
    switch (v) {
        case V::ReaderKind:
            return std::make_unique<TReaderkindCount>();
        case V::ReaderDept:
            return std::make_unique<TReaderDeptCount>();
        case V::Reader:
            return std::make_unique<TReaderLoanCount>();
        case V::Book:
            return std::make_unique<TBookLoanCount>();
        case V::Journal:
            break;
    }
    // Reached by Journal and by any value the switch does not list, matching variantOf.
    return std::make_unique<TJourLoanCount>();
}

}  // namespace

TCountQueryFrm::TCountQueryFrm(TVariant variant, QWidget* owner)
    : TStatsFrm(owner, true), counts_(makeCounts(variant)) {
    const TCountVariant v = variantOf(variant);
    setObjectName(QStringLiteral("CountQueryFrm"));
    setWindowTitle(QString::fromUtf8(v.caption));
    group_ = v.reportGroup;
    AddPeriodPickers();
    topRow_->addStretch(1);
    // The rows are empty until "统计"; the grid shows their columns at once.
    counts_->DataSet()->CreateDataSet();
    BindGrid(counts_->DataSet(), v.layoutId);
    // Only the book and journal rankings have a Price column to sum.
    if (v.sumsPrice) Grid()->AddFooterSum(counts_->FieldByName(QStringLiteral("Price")));
    Grid()->AddFooterSum(counts_->CountField());
    CentreFields(counts_->CentredFields());
    // The first twenty rows as the grid shows them.
    auto* chart = new TStatsChart(this, 20, false);
    AddChart(chart);
    chart->Bind(counts_->DataSet(), counts_->LabelField(), QStringLiteral("CountQty"),
                QStringLiteral("累计借阅"));
    TitleChart(*counts_->Where());
}

// counts_ is destroyed when this body ends, before TStatsFrm's destructor runs, so the grid bound
// to its rows must be deleted here first.
TCountQueryFrm::~TCountQueryFrm() {
    delete Grid();  // the grid goes before the rows it shows
}

void TCountQueryFrm::Run() {
    // The period goes into the criteria first, so the chart title and the statement both use it.
    CopyPeriod(*counts_->Where());
    TitleChart(*counts_->Where());
    counts_->Execute();
}

void TCountQueryFrm::Print() {
    PrintDataWithPictures({counts_->DataSet(), counts_->Where()->DataSet()}, group_, windowTitle(),
                          ChartPictures());
}

TCountQueryFrm* TCountQueryFrm::Open(TVariant variant) {
    // Created without an owner; the caller gets the shown window.
    auto* frm = new TCountQueryFrm(variant);
    frm->show();
    return frm;
}
