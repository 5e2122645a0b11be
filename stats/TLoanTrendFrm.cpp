/*
 * Shows the monthly loan trend in a statistics window: the period pickers and an optional reader
 * kind feed the TLoanTrend criteria, whose rows fill a grid with column sums and a four-line
 * chart. Run hands the criteria to CopyPeriod, sets the kind, titles the chart and rebuilds the
 * rows. The constructor also runs it once, so the window opens with data.
 */
#include "stats/TLoanTrendFrm.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "reports/TPrintPictures.h"
#include "stats/TLoanTrend.h"
#include "stats/TStatsChart.h"
#include "widgets/TzxDateTimePicker.h"

TLoanTrendFrm::TLoanTrendFrm(QWidget* owner)
    : TStatsFrm(owner, true), trend_(std::make_unique<TLoanTrend>()) {
    setObjectName(QStringLiteral("LoanTrendFrm"));
    setWindowTitle(QStringLiteral("借阅趋势"));
    AddPeriodPickers();
    // The last 24 months, this one included.
    const QDate today = QDate::currentDate();
    // The first of the month 23 months back, so the range holds 24 months counting the current
    // one.
    date1_->SetAsDate(QDate(today.year(), today.month(), 1).addMonths(-23));
    date2_->SetAsDate(today);
    kind_ = new TzxRecordComboBox(this);
    kind_->setObjectName(QStringLiteral("edtKind1"));
    kind_->FillKinds();
    // No kind is selected at first, and the chart title then names no kind.
    kind_->setCurrentIndex(-1);
    kind_->setPlaceholderText(QStringLiteral("全部"));
    kind_->setMinimumWidth(110);
    auto* label = new QLabel(QStringLiteral("读者类别"), this);
    label->setBuddy(kind_);
    topRow_->addSpacing(12);
    topRow_->addWidget(label);
    topRow_->addWidget(kind_);
    topRow_->addStretch(1);

    BindGrid(trend_->DataSet(), kLayoutId);
    for (const QString& name : TLoanTrend::ValueFields() + QStringList{"Loans", "Returns"})
        Grid()->AddFooterSum(trend_->FieldByName(name));
    CentreFields({QStringLiteral("Month")});
    auto* chart = new TStatsChart(this, 0, false);
    AddChart(chart);
    // Only the four counts are drawn; the two totals appear in the grid and its footer.
    chart->BindLines(trend_->DataSet(), QStringLiteral("Month"), TLoanTrend::ValueFields());
    Run();
}

TLoanTrendFrm::~TLoanTrendFrm() {
    // trend_ is released only after this body ends, so the grid is gone before the data set it
    // shows.
    delete Grid();  // the grid goes before the rows it shows
}

void TLoanTrendFrm::Run() {
    CopyPeriod(*trend_->Where());
    trend_->Where()->Set(QStringLiteral("KindId"), kind_->SelectedId());
    const QString kind = kind_->currentIndex() >= 0 ? QStringLiteral(", ") + kind_->currentText() : QString();
    TitleChart(*trend_->Where(), windowTitle() + kind);
    trend_->Execute();
}

void TLoanTrendFrm::Print() {
    PrintDataWithPictures({trend_->DataSet(), trend_->Where()->DataSet()}, kReportGroup, windowTitle(),
                          ChartPictures());
}

TLoanTrendFrm* TLoanTrendFrm::Open() {
    auto* frm = new TLoanTrendFrm;
    frm->show();
    return frm;
}
