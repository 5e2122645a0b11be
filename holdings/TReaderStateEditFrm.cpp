/*
 * A modal dialog that changes a reader's state. The user picks a reader with the "..." button and
 * sees the reader's code, name, sex, department, state, deposit and open loans, then chooses one
 * of four operations and confirms. Confirm passes the reader's Id and the chosen index to
 * TReaderSet::ChangeState. It shows the returned message on failure, or a success note before
 * closing.
 */
#include "holdings/TReaderStateEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/TMessages.h"
#include "holdings/TDialogRows.h"
#include "holdings/TReaderSet.h"
#include "holdings/TzxLookupEdit.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"

TReaderStateEditFrm::TReaderStateEditFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("ReaderStateEditFrm"));
    setWindowTitle(QStringLiteral("读者状态设置"));

    auto* grid = new QGridLayout;
    auto* readerLabel = new QLabel(QStringLiteral("读者编号/首拼"), this);
    reader_ = new TzxLookupEdit(this);
    reader_->setObjectName(QStringLiteral("edtReader1"));
    reader_->setReadOnly(true);
    readerLabel->setBuddy(reader_);
    pickBtn_ = new QPushButton(QStringLiteral("..."), this);
    pickBtn_->setFixedWidth(28);
    pickBtn_->setAutoDefault(false);
    auto* readerRow = new QHBoxLayout;
    readerRow->addWidget(reader_, 1);
    readerRow->addWidget(pickBtn_);
    grid->addWidget(readerLabel, 0, 0);
    grid->addLayout(readerRow, 0, 1, 1, 3);

    // value makes a styled value label at least 110 pixels wide. pair puts a caption in one column
    // and its value in the next.
    auto value = [this](const char* style) {
        auto* l = new QLabel(this);
        l->setStyleSheet(QString::fromLatin1(style));
        l->setMinimumWidth(110);
        return l;
    };
    auto pair = [&](const char* caption, QLabel* shown, int row, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column);
        grid->addWidget(shown, row, column + 1);
    };
    code_ = value("color: navy;");
    sex_ = value("color: navy;");
    name_ = value("color: navy;");
    state_ = value("color: red; font-weight: bold;");
    dept_ = value("color: navy;");
    deposit_ = value("color: red; font-weight: bold;");
    loans_ = value("color: red; font-size: 14pt;");
    // Each grid row holds two caption/value pairs, in columns 0-1 and 2-3; the loans line spans
    // columns 1 to 3 of row 4.
    pair("读者编号:", code_, 1, 0);
    pair("性    别:", sex_, 1, 2);
    pair("姓    名:", name_, 2, 0);
    pair("状    态:", state_, 2, 2);
    pair("部    门:", dept_, 3, 0);
    pair("押金余额:", deposit_, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("当前借书:"), this), 4, 0);
    grid->addWidget(loans_, 4, 1, 1, 3);

    auto* opLabel = new QLabel(QStringLiteral("设置状态:"), this);
    auto* op = new TzxComboBox(this);
    op->setObjectName(QStringLiteral("cbxState"));
    // The position in this list is the operation code passed to ChangeState: 0 挂失, 1 解除挂失, 2 停用, 3
    // 启用.
    op->addItems(
        {QStringLiteral("挂失"), QStringLiteral("解除挂失"), QStringLiteral("停用"), QStringLiteral("启用")});
    // No operation is selected at the start, so currentIndex is -1 until the user picks one.
    op->setCurrentIndex(-1);
    op_ = op;
    opLabel->setBuddy(op_);
    grid->addWidget(opLabel, 5, 0);
    grid->addWidget(op_, 5, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // OK runs Confirm, and the dialog closes only when Confirm calls accept.
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));

    GuardedConnect(pickBtn_, &QPushButton::clicked, this, [this](bool) {
        if (reader_->PickReader()) ShowReader(reader_->GetReader());
    });
    // Starts with an empty lookup and a blank reader, so every value label begins cleared.
    reader_->ClearRecord();
    ShowReader(RReader::New());
    reader_->setFocus();
}

QString TReaderStateEditFrm::Summary() const {
    // Returns the loans line as ShowReader last wrote it.
    return loans_->text();
}

void TReaderStateEditFrm::ShowReader(const RReader& r) {
    code_->setText(r.Code);
    sex_->setText(r.Sex);
    name_->setText(r.Name);
    state_->setText(r.StateName);
    dept_->setText(r.Dept);
    // The deposit is optional. When present it is shown with two decimals, so 50 becomes "50.00";
    // when absent the label is blank.
    deposit_->setText(r.Deposit ? QString::number(*r.Deposit, 'f', 2) : QString());
    int books = 0;
    int journals = 0;
    // Open loan counts are looked up by the reader's Id and fill the loans line.
    TReaderSet::CountOpenLoans(r.Id, &books, &journals);
    loans_->setText(QStringLiteral("未还图书 %1 本, 未还期刊 %2 本").arg(books).arg(journals));
}

void TReaderStateEditFrm::Confirm() {
    const int op = op_->currentIndex();
    const RReader r = reader_->GetReader();
    QString message;
    // ChangeState receives the looked-up reader's Id and the operation index. On failure its
    // message is shown and the dialog stays open.
    if (!TReaderSet::ChangeState(r.Id, op, &message)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return;
    }
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n操作成功, %1 的读者状态已%2").arg(r.Name, op_->currentText()));
    accept();
}

void TReaderStateEditFrm::Open() {
    // The dialog runs modally on the stack and is destroyed when exec returns.
    TReaderStateEditFrm frm;
    frm.exec();
}
