/*
 * Shows one day-list from TTodayQuery in the shared statistics frame. A date picker and a refresh
 * button feed the day into the query, and the grid shows the query's rows. The window owns the
 * query and searches once while it is being built.
 */
#include "stats/TTodayQueryFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <QDateTimeEdit>
#include "core/TCustomWhere.h"
#include "core/TSqlSet.h"
#include "grid/TDBGrid.h"
#include "reports/TPrintData.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"

TTodayQueryFrm::TTodayQueryFrm(TVariant variant, QWidget* owner)
    : TStatsFrm(owner, false), query_(std::make_unique<TTodayQuery>(variant)) {
    setObjectName(QStringLiteral("TodayQueryFrm"));
    setWindowTitle(TTodayQuery::Title(variant));

    // Only date1_ is set, and without a tick box, so date2_ stays null and CopyPeriod must not be
    // used in this window.
    date1_ = new TzxDateTimePicker(this);
    date1_->setObjectName(QStringLiteral("edtBizdate1"));
    date1_->SetAsDate(QDate::currentDate());
    auto* label = new QLabel(QStringLiteral("今日日期"), this);
    label->setBuddy(date1_->Editor());
    refresh_ = new QPushButton(QStringLiteral("刷新"), this);
    refresh_->setObjectName(QStringLiteral("Button1"));
    refresh_->setAutoDefault(false);
    topRow_->addWidget(label);
    topRow_->addWidget(date1_);
    topRow_->addWidget(refresh_);
    topRow_->addStretch(1);

    BindGrid(Rows()->DataSet(), TTodayQuery::LayoutId(variant));
    // Only the fine and charge lists have a sum column; the others get no footer sum.
    if (!query_->SumField().isEmpty()) Grid()->AddFooterSum(Rows()->FieldByName(query_->SumField()));
    GuardedConnect(refresh_, &QPushButton::clicked, this, [this](bool) { Refresh(); });
    // The window opens listing the day's records.
    Guarded([this] { Refresh(); });
}

TTodayQueryFrm::~TTodayQueryFrm() {
    // query_ is destroyed after this body but before the base widget deletes its children, so
    // without this line the grid would outlive the dataset it shows.
    delete Grid();  // the grid goes before the rows it shows
}

void TTodayQueryFrm::Refresh() {
    query_->SetDay(date1_->AsDate().toDate());
    query_->Search();
}

void TTodayQueryFrm::Print() {
    PrintData({Rows()->DataSet(), Where()->DataSet()}, ReportGroup(), windowTitle());
}

TTodayQueryFrm* TTodayQueryFrm::Open(TVariant variant) {
    auto* frm = new TTodayQueryFrm(variant);
    frm->show();
    return frm;
}
