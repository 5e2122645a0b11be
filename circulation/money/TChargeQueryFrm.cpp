/*
 * Shows top-up records: Find copies the filter bar's date range, operator and reader into the
 * set's criteria and searches, and the grid shows the set's rows. Print passes both the rows and
 * the criteria dataset, so the printout carries the filter used. The window owns the set and the
 * grid and deletes the grid first.
 */
#include "circulation/money/TChargeQueryFrm.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "circulation/money/TChargeSet.h"
#include "grid/TDBGridcx.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "reports/TPrintData.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"

TChargeQueryFrm::TChargeQueryFrm(QWidget* owner) : TWinFrm(owner), set_(new TChargeSet) {
    setObjectName(QStringLiteral("ChargeQueryFrm"));
    setWindowTitle(QStringLiteral("充值记录查询"));

    bar_.Build(this, QStringLiteral("充值日期"), QStringLiteral("经办人"));
    QPushButton* find = bar_.AddButton(this, QStringLiteral("查找"));
    QPushButton* reset = bar_.AddButton(this, QStringLiteral("重置"));
    QPushButton* print = bar_.AddButton(this, QStringLiteral("打印..."));

    auto* panel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, 1019, set_->DataSet(), panel);
    bar_.AddGridMenu(this, grid_);
    bar_.row->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateTitleStrip(this, windowTitle()));
    layout->addLayout(bar_.row);
    layout->addWidget(panel, 1);

    GuardedConnect(find, &QPushButton::clicked, this, [this](bool) { Find(); });
    GuardedConnect(reset, &QPushButton::clicked, this, [this](bool) { bar_.Reset(); });
    GuardedConnect(print, &QPushButton::clicked, this, [this](bool) { Print(); });
    resize(1000, 600);
}

TChargeQueryFrm::~TChargeQueryFrm() {
    delete grid_;  // the grid goes before the rows it shows
    delete set_;
}

void TChargeQueryFrm::Find() {
    TChargeWhere* w = set_->Where();
    // The old criteria are reset first, so a filter emptied in the bar does not stay in force.
    w->Reset();
    w->Set(QStringLiteral("Chardate1"), bar_.date1->AsDate());
    w->Set(QStringLiteral("Chardate2"), bar_.date2->AsDate());
    w->Set(QStringLiteral("Charman"), bar_.oper->currentText());
    w->Set(QStringLiteral("ReaderId"), bar_.reader->SelectedId());
    set_->Search();
}

void TChargeQueryFrm::Print() {
    // The criteria dataset goes along with the rows so the report can show the filter next to the
    // records.
    PrintData({set_->DataSet(), set_->Where()->DataSet()}, 1002, windowTitle());
}

// The window is non-modal and maximized; it is returned so the caller can reach it.
TChargeQueryFrm* TChargeQueryFrm::Open() {
    auto* frm = new TChargeQueryFrm;
    frm->showMaximized();
    return frm;
}
