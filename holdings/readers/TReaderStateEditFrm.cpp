/*
 * Builds the reader-state dialog: a reader picker, read-only labels describing the picked reader,
 * a count of open loans, and a combo of the four state operations. Picking a reader calls
 * ShowReader, which fills the labels and queries the open loans from the database. Confirm passes
 * the combo's index straight to TReaderSet::ChangeState as the operation, so the item order here
 * must match the StateOp values.
 */
#include "holdings/readers/TReaderStateEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/TMessages.h"
#include "holdings/common/TDialogRows.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/readers/TReaderSet.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"

TReaderStateEditFrm::TReaderStateEditFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("ReaderStateEditFrm"));
    setWindowTitle(QStringLiteral("读者状态设置"));

    auto* grid = new QGridLayout;
    // The callback refreshes every label each time a reader is picked.
    reader_ = dialogrows::AddReaderPick(grid, this, &pickBtn_, [this](const RReader& r) { ShowReader(r); });
    const char* plain = "color: navy;";
    const char* marked = "color: red; font-weight: bold;";
    code_ = dialogrows::AddShown(grid, this, "读者编号:", plain, 1, 0);
    sex_ = dialogrows::AddShown(grid, this, "性    别:", plain, 1, 2);
    name_ = dialogrows::AddShown(grid, this, "姓    名:", plain, 2, 0);
    state_ = dialogrows::AddShown(grid, this, "状    态:", marked, 2, 2);
    dept_ = dialogrows::AddShown(grid, this, "部    门:", plain, 3, 0);
    deposit_ = dialogrows::AddShown(grid, this, "押金余额:", marked, 3, 2);
    loans_ = new QLabel(this);
    loans_->setStyleSheet(QStringLiteral("color: red; font-size: 14pt;"));
    grid->addWidget(new QLabel(QStringLiteral("当前借书:"), this), 4, 0);
    grid->addWidget(loans_, 4, 1, 1, 3);

    auto* opLabel = new QLabel(QStringLiteral("设置状态:"), this);
    auto* op = new TzxComboBox(this);
    op->setObjectName(QStringLiteral("cbxState"));
    // The order 挂失, 解除挂失, 停用, 启用 maps indexes 0 to 3 onto opReportLoss, opCancelLoss, opSuspend
    // and opEnable.
    op->addItems(
        {QStringLiteral("挂失"), QStringLiteral("解除挂失"), QStringLiteral("停用"), QStringLiteral("启用")});
    // No operation is chosen at the start. Confirming with index -1 gets ChangeState's
    // invalid-operation message.
    op->setCurrentIndex(-1);
    op_ = op;
    opLabel->setBuddy(op_);
    grid->addWidget(opLabel, 5, 0);
    grid->addWidget(op_, 5, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));

    reader_->ClearRecord();
    // ShowReader also runs CountOpenLoans for the blank reader, so opening the dialog already
    // queries the database.
    ShowReader(RReader::New());
    reader_->setFocus();
}

QString TReaderStateEditFrm::Summary() const {
    return loans_->text();
}

void TReaderStateEditFrm::ShowReader(const RReader& r) {
    code_->setText(r.Code);
    sex_->setText(r.Sex);
    name_->setText(r.Name);
    state_->setText(r.StateName);
    dept_->setText(r.Dept);
    // The deposit is shown with two decimals, so 10 reads as 10.00. A reader with no deposit shows
    // a blank.
    deposit_->setText(r.Deposit ? QString::number(*r.Deposit, 'f', 2) : QString());
    int books = 0;
    int journals = 0;
    TReaderSet::CountOpenLoans(r.Id, &books, &journals);
    loans_->setText(QStringLiteral("未还图书 %1 本, 未还期刊 %2 本").arg(books).arg(journals));
}

void TReaderStateEditFrm::Confirm() {
    const int op = op_->currentIndex();
    const RReader r = reader_->GetReader();
    QString message;
    if (!TReaderSet::ChangeState(r.Id, op, &message)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return;
    }
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n操作成功, %1 的读者状态已%2").arg(r.Name, op_->currentText()));
    accept();
}

void TReaderStateEditFrm::Open() {
    TReaderStateEditFrm frm;
    frm.exec();
}
