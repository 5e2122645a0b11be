/*
 * Builds the settings dialog, fills it from gKeyValue2 when it is constructed, and writes it back
 * from Save. The constructor makes one tab holding two daily fine-rate fields and two switches,
 * and reads the four stored values into them once the widgets exist. Save parses both rates first.
 * It then writes all four settings inside one TTransaction on gDatabase and collects one text line
 * for each write that reports failure. Only a run with no failure commits. Open shows the dialog
 * modally and destroys it on return.
 */
#include "ui/admin/TSysEditFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/TKeyValue2.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "core/TMessages.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TSysEditFrm::TSysEditFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("SysEditFrm"));
    setWindowTitle(QStringLiteral("系统设置"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("其他参数"));
    auto* grid = new QGridLayout(page);
    // Captures page and grid by reference. Each call fills one grid row with the caption label, a
    // right-aligned number field and the per-day unit label. It returns the field so the caller
    // can keep it as a member.
    auto addRate = [&](int row, const QString& caption, const char* name) {
        auto* edit = new TzxEdit(page);
        edit->setObjectName(QLatin1String(name));
        edit->EditType = etNumber;
        edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* label = new QLabel(caption, page);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("元/天"), page), row, 2);
        return edit;
    };
    edtBookRate_ = addRate(0, QStringLiteral("图书逾期罚款:"), "edtBookRate");
    edtJourRate_ = addRate(1, QStringLiteral("期刊逾期罚款:"), "edtJourRate");
    chkLendChecks_ = new QCheckBox(QStringLiteral("借出前检查读者状态、限借数和超期未还"), page);
    chkLendChecks_->setObjectName(QStringLiteral("chkLendChecks"));
    // Each switch spans all three columns of its own row, below the two rate rows.
    grid->addWidget(chkLendChecks_, 2, 0, 1, 3);
    chkOpacRenew_ = new QCheckBox(QStringLiteral("允许读者在网上续借 (未超期且未续借过的书刊)"), page);
    chkOpacRenew_->setObjectName(QStringLiteral("chkOpacRenew"));
    grid->addWidget(chkOpacRenew_, 3, 0, 1, 3);
    // The empty stretching row 4 keeps the controls at the top, and column 1 takes the extra width
    // so the fields widen with the window.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);

    saveBtn_ = new QPushButton(QStringLiteral("保存"), this);
    saveBtn_->setObjectName(QStringLiteral("SaveBtn"));
    saveBtn_->setDefault(true);
    auto* exitBtn = new QPushButton(QStringLiteral("退出"), this);
    exitBtn->setObjectName(QStringLiteral("ExitBtn"));
    // Save runs inside Guarded, so an exception it rethrows from the transaction block is shown in
    // the error box instead of leaving the slot.
    GuardedConnect(saveBtn_, &QPushButton::clicked, this, &TSysEditFrm::Save);
    // Escape rejects the dialog as well.
    connect(exitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveBtn_);
    buttons->addWidget(exitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(420, 240);

    // The stored values are read only after every widget exists; any change after this is kept
    // only when Save is pressed.
    edtBookRate_->SetAsDouble(gKeyValue2->GetFloat(TKeyValue2::kBookFineRate));
    edtJourRate_->SetAsDouble(gKeyValue2->GetFloat(TKeyValue2::kJourFineRate));
    chkLendChecks_->setChecked(gKeyValue2->LendChecks());
    chkOpacRenew_->setChecked(gKeyValue2->OpacRenew());
}

void TSysEditFrm::Save() {
    // Both fields are checked before anything is stored, so a rate that is not a number, or out
    // of bounds (a negative rate would charge the reader a negative fine), stores neither rate.
    const inputrules::TAmount bookRate =
        inputrules::ParseDailyRate(edtBookRate_->text(), QStringLiteral("图书逾期罚款"));
    const inputrules::TAmount jourRate =
        inputrules::ParseDailyRate(edtJourRate_->text(), QStringLiteral("期刊逾期罚款"));
    // The check short-circuits: when the book rate is refused, the journal rate's Accepts is not
    // called, and nothing is written.
    if (!edtBookRate_->Accepts(bookRate.error) || !edtJourRate_->Accepts(jourRate.error)) return;
    const double book = bookRate.value;
    const double journal = jourRate.value;
    QString message;
    {
        // The two settings are stored together or not at all.
        TTransaction transaction(*gDatabase);
        // Each write is attempted even after an earlier one failed, so the message lists every
        // failed setting.
        try {
            if (!gKeyValue2->SetFloat(TKeyValue2::kBookFineRate, book))
                message += QStringLiteral("\r\n图书逾期罚款参数保存失败!");
            if (!gKeyValue2->SetFloat(TKeyValue2::kJourFineRate, journal))
                message += QStringLiteral("\r\n期刊逾期罚款参数保存失败!");
            if (!gKeyValue2->SetBool(TKeyValue2::kLendChecks, chkLendChecks_->isChecked()))
                message += QStringLiteral("\r\n借出检查参数保存失败!");
            if (!gKeyValue2->SetBool(TKeyValue2::kOpacRenew, chkOpacRenew_->isChecked()))
                message += QStringLiteral("\r\n网上续借参数保存失败!");
        } catch (...) {
            // The local rows may mirror a write that is being rolled back: read them again later.
            gKeyValue2->Close();
            throw;
        }
        // Commit runs only when all four writes succeeded. For example, if only the web-renew
        // switch fails, message is "\r\n网上续借参数保存失败!", the transaction is left uncommitted and the
        // local rows are closed.
        if (message.isEmpty()) {
            transaction.Commit();
        } else {
            gKeyValue2->Close();
        }
    }
    // The message box appears only after the transaction scope has ended, so the box is not open
    // while the transaction is still alive.
    if (!message.isEmpty()) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return;
    }
    ShowInfo(QStringLiteral("保存操作成功!"));
}

// The dialog lives on the stack: exec blocks until it closes, and the window is destroyed when
// Open returns.
void TSysEditFrm::Open() {
    TSysEditFrm frm;
    frm.exec();
}
