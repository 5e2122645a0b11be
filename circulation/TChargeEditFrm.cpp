/*
 * A modal dialog that tops up a reader's deposit. The operator picks a reader with the "..."
 * button, and the labels then show that reader's details and current deposit balance. OK runs
 * Confirm, which builds an RCharge from the amount, the labels and the logged-in operator, then
 * saves it with TChargeSet::SaveCharge. On success it shows the new balance and closes the dialog.
 * On failure it shows the returned message and stays open.
 */
#include "circulation/TChargeEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "circulation/TChargeSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "holdings/TDialogRows.h"
#include "holdings/TzxLookupEdit.h"
#include "widgets/TGuard.h"

TChargeEditFrm::TChargeEditFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("ChargeEditFrm"));
    setWindowTitle(QStringLiteral("读者押金充值"));

    auto* grid = new QGridLayout;
    auto* readerLabel = new QLabel(QStringLiteral("读者编号/首拼"), this);
    reader_ = new TzxLookupEdit(this);
    reader_->setObjectName(QStringLiteral("edtReader1"));
    // The field is read-only, so a reader can only come from the picker, and the labels always
    // match the picked record.
    reader_->setReadOnly(true);
    readerLabel->setBuddy(reader_);
    pickBtn_ = new QPushButton(QStringLiteral("..."), this);
    pickBtn_->setObjectName(QStringLiteral("btnPickReader"));
    pickBtn_->setFixedWidth(28);
    pickBtn_->setAutoDefault(false);
    auto* readerRow = new QHBoxLayout;
    readerRow->addWidget(reader_, 1);
    readerRow->addWidget(pickBtn_);
    grid->addWidget(readerLabel, 0, 0);
    grid->addLayout(readerRow, 0, 1, 1, 3);

    // Makes one value label with the given style sheet and a minimum width of 120, so values line
    // up.
    auto value = [this](const char* style) {
        auto* l = new QLabel(this);
        l->setStyleSheet(QString::fromLatin1(style));
        l->setMinimumWidth(120);
        return l;
    };
    // Puts a caption in the given column and its value in the next one, so each grid row holds two
    // pairs, at columns 0 and 2.
    auto pair = [&](const char* caption, QLabel* shown, int row, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column);
        grid->addWidget(shown, row, column + 1);
    };
    code_ = value("color: navy;");
    name_ = value("color: navy;");
    sex_ = value("color: navy;");
    dept_ = value("color: navy;");
    kind_ = value("color: navy;");
    state_ = value("color: red; font-weight: bold;");
    deposit_ = value("color: red; font-weight: bold;");
    pair("读者编号:", code_, 1, 0);
    pair("姓    名:", name_, 1, 2);
    pair("性    别:", sex_, 2, 0);
    pair("部    门:", dept_, 2, 2);
    pair("读者类别:", kind_, 3, 0);
    pair("状    态:", state_, 3, 2);
    pair("押金余额:", deposit_, 4, 0);

    auto* amountLabel = new QLabel(QStringLiteral("充值金额:"), this);
    amount_ = new TzxEdit(this);
    amount_->setObjectName(QStringLiteral("edtCharfund1"));
    // etNumber makes this a numeric field; Confirm reads it back with AsDouble.
    amount_->EditType = etNumber;
    amount_->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountLabel->setBuddy(amount_);
    grid->addWidget(amountLabel, 5, 0);
    grid->addWidget(amount_, 5, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // OK only calls Confirm, and Confirm calls accept only after a successful save. A failed save
    // therefore leaves the dialog and the typed amount in place.
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));

    GuardedConnect(pickBtn_, &QPushButton::clicked, this, [this](bool) {
        // The labels change only when PickReader returns true. Cancelling the picker keeps the
        // reader that was shown before.
        if (reader_->PickReader()) ShowReader(reader_->GetReader());
    });
    reader_->ClearRecord();
    // The dialog starts from a cleared lookup and the fields of RReader::New().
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
    // An unknown deposit shows as blank rather than 0.00. A known one shows two decimals, so 12.5
    // becomes "12.50".
    deposit_->setText(r.Deposit ? QString::number(*r.Deposit, 'f', 2) : QString());
}

void TChargeEditFrm::Confirm() {
    RCharge charge;
    charge.Chardate = QDate::currentDate();
    charge.Charfund = amount_->AsDouble();
    // With no operator logged in, Charman is left empty.
    charge.Charman = gOperator ? gOperator->LoginId : QString();
    const QVariant readerId = reader_->SelectedId();
    // ReaderId is set only when a reader is selected; otherwise RCharge keeps its default and
    // SaveCharge decides.
    if (!readerId.isNull()) charge.ReaderId = readerId.toInt();
    const RReader reader = reader_->GetReader();
    // The reader fields are copied from the labels, so the record holds what the operator saw. The
    // phone number is not on screen, so it comes from the lookup's record.
    charge.ReaderCode = code_->text();
    charge.ReaderName = name_->text();
    charge.ReaderSex = sex_->text();
    charge.ReaderDept = dept_->text();
    charge.ReaderKindName = kind_->text();
    charge.ReaderState = state_->text();
    charge.ReaderTel = reader.Tel;
    double balance = 0;
    QString message;
    // SaveCharge fills balance, and the success message shows it to two decimals.
    if (!TChargeSet::SaveCharge(charge, &balance, &message, *gDatabase)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok,
                   QStringLiteral("\r\n充值失败, 没有返回成功标志\r\n") + message);
        return;
    }
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n充值成功, %1 的押金余额为【%2】")
                   .arg(charge.ReaderName, QString::number(balance, 'f', 2)));
    accept();
}

void TChargeEditFrm::Open() {
    // The dialog lives on the stack, and exec blocks until it is closed.
    TChargeEditFrm frm;
    frm.exec();
}
