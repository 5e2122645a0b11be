/*
 * Shows the daily-tip dialog: a read-only box displays the tip that tips_ points at, and the
 * previous and next buttons move tips_ and display the result through show. The start-up checkbox
 * is loaded from gKeyValue2 when the dialog is built, and each click writes straight back, so the
 * setting does not wait for the dialog to close.
 */
#include "maintenance/TTipsFrm.h"
#include "maintenance/TPicture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "admin/TKeyValue2.h"
#include "widgets/TGuard.h"

TTipsFrm::TTipsFrm(QWidget* parent) : TAInfoDlgFrm(parent) {
    setObjectName(QStringLiteral("TipsFrm"));
    setWindowTitle(QStringLiteral("每日一贴"));
    SetPosition(poScreenCenter);
    auto* grid = new QGridLayout(Body());
    auto* picture = new QLabel(Body());
    picture->setPixmap(MaintenancePicture(QStringLiteral("help"), 48));
    // The picture spans rows 0 and 1 of column 0, beside both the caption and the tip box.
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    auto* caption = new QLabel(QStringLiteral("您知道吗？"), Body());
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    caption->setFont(f);
    grid->addWidget(caption, 0, 1);
    memo_ = new QPlainTextEdit(Body());
    memo_->setObjectName(QStringLiteral("memTip"));
    memo_->setReadOnly(true);
    caption->setBuddy(memo_);
    grid->addWidget(memo_, 1, 1);
    chkShow_ = new QCheckBox(QStringLiteral("启动时显示每日一贴"), Body());
    chkShow_->setObjectName(QStringLiteral("chkShow"));
    grid->addWidget(chkShow_, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* prev = new QPushButton(QStringLiteral("前一贴"), this);
    prev->setObjectName(QStringLiteral("btnPrevious"));
    auto* next = new QPushButton(QStringLiteral("后一贴"), this);
    next->setObjectName(QStringLiteral("btnNext"));
    // Indexes 1 and 2 put the two buttons after the bar's first widget, previous before next.
    ButtonBar()->insertWidget(1, prev);
    ButtonBar()->insertWidget(2, next);
    // Without gKeyValue2 the box stays unchecked and clicks are not stored.
    if (gKeyValue2) chkShow_->setChecked(gKeyValue2->DailyTipPrompt());
    // Each click is stored at once.
    GuardedConnect(chkShow_, &QCheckBox::clicked, this, [](bool on) {
        if (gKeyValue2) gKeyValue2->SetDailyTipPrompt(on);
    });
    GuardedConnect(prev, &QPushButton::clicked, this, [this](bool) { PreviousTip(); });
    GuardedConnect(next, &QPushButton::clicked, this, [this](bool) { NextTip(); });
    show(tips_.Current());
    SetOpeningControl(next);
    resize(440, 260);
}

void TTipsFrm::show(const QString& tip) {
    // Two leading line breaks pad the tip; TipText trims them off again.
    memo_->setPlainText(QStringLiteral("\n\n") + tip);
}

QString TTipsFrm::TipText() const {
    return memo_->toPlainText().trimmed();
}

void TTipsFrm::NextTip() {
    show(tips_.Next());
}

void TTipsFrm::PreviousTip() {
    show(tips_.Previous());
}

void TTipsFrm::Open() {
    TTipsFrm frm;
    frm.exec();
}
