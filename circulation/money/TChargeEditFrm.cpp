/*
 * Shows a deposit top-up dialog: the reader picker fills read-only labels through ShowReader, and
 * Confirm checks the amount, builds an RCharge from the picked reader's id and the shown texts,
 * and has TChargeSet::SaveCharge write it. The dialog closes with OK only after a successful save,
 * having reported the new balance.
 */
#include "circulation/money/TChargeEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "circulation/money/TChargeSet.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "core/TMessages.h"
#include "holdings/common/TDialogRows.h"
#include "holdings/common/TzxLookupEdit.h"
#include "widgets/TGuard.h"

TChargeEditFrm::TChargeEditFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("ChargeEditFrm"));
    setWindowTitle(QStringLiteral("读者押金充值"));

    auto* grid = new QGridLayout;
    // Picking a reader calls ShowReader, which refills the labels below.
    reader_ = dialogrows::AddReaderPick(grid, this, &pickBtn_, [this](const RReader& r) { ShowReader(r); });
    const char* plain = "color: navy;";
    const char* marked = "color: red; font-weight: bold;";
    code_ = dialogrows::AddShown(grid, this, "读者编号:", plain, 1, 0);
    name_ = dialogrows::AddShown(grid, this, "姓    名:", plain, 1, 2);
    sex_ = dialogrows::AddShown(grid, this, "性    别:", plain, 2, 0);
    dept_ = dialogrows::AddShown(grid, this, "部    门:", plain, 2, 2);
    kind_ = dialogrows::AddShown(grid, this, "读者类别:", plain, 3, 0);
    state_ = dialogrows::AddShown(grid, this, "状    态:", marked, 3, 2);
    deposit_ = dialogrows::AddShown(grid, this, "押金余额:", marked, 4, 0);

    auto* amountLabel = new QLabel(QStringLiteral("充值金额:"), this);
    amount_ = new TzxEdit(this);
    amount_->setObjectName(QStringLiteral("edtCharfund1"));
    amount_->EditType = etNumber;
    amount_->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountLabel->setBuddy(amount_);
    grid->addWidget(amountLabel, 5, 0);
    grid->addWidget(amount_, 5, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));

    // The picker is cleared and the labels are blanked with an empty reader, so the dialog starts
    // with no reader chosen.
    reader_->ClearRecord();
    ShowReader(RReader::New());
    reader_->setFocus();
}

void TChargeEditFrm::ShowReader(const RReader& r) {
    code_->setText(r.Code);
    name_->setText(r.Name);
    sex_->setText(r.Sex);
    dept_->setText(r.Dept);
    kind_->setText(r.KindName);
    state_->setText(r.StateName);
    // A reader without a deposit value leaves the balance blank rather than showing 0.00.
    deposit_->setText(r.Deposit ? QString::number(*r.Deposit, 'f', 2) : QString());
}

void TChargeEditFrm::Confirm() {
    RCharge charge;
    charge.Chardate = QDate::currentDate();
    const inputrules::TAmount amount =
        inputrules::ParseDepositChange(amount_->text(), QStringLiteral("充值金额"));
    // A rejected amount returns here, and the dialog stays open with the field's message.
    if (!amount_->Accepts(amount.error)) return;
    charge.Charfund = amount.value;
    // With no logged-in operator, the top-up is saved without a handler name.
    charge.Charman = gOperator ? gOperator->LoginId : QString();
    const QVariant readerId = reader_->SelectedId();
    // No selection leaves ReaderId empty, which SaveCharge refuses with its own reason.
    if (!readerId.isNull()) charge.ReaderId = readerId.toInt();
    const RReader reader = reader_->GetReader();
    // The reader texts are copied from the labels; only the phone number, which has no label,
    // comes from the picker's reader.
    charge.ReaderCode = code_->text();
    charge.ReaderName = name_->text();
    charge.ReaderSex = sex_->text();
    charge.ReaderDept = dept_->text();
    charge.ReaderKindName = kind_->text();
    charge.ReaderState = state_->text();
    charge.ReaderTel = reader.Tel;
    double balance = 0;
    QString message;
    if (!TChargeSet::SaveCharge(charge, &balance, &message, *gDatabase)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok,
                   QStringLiteral("\r\n充值失败, 没有返回成功标志\r\n") + message);
        return;
    }
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n充值成功, %1 的押金余额为【%2】")
                   .arg(charge.ReaderName, QString::number(balance, 'f', 2)));
    // accept closes the dialog with OK, and only this path reaches it.
    accept();
}

void TChargeEditFrm::Open() {
    TChargeEditFrm frm;
    frm.exec();
}
