/*
 * Builds a modal form on one fine: a two-column grid of labels for the reader, the item, the loan
 * dates and the amounts, then edits for the amount taken, the pay type and a note, and an
 * OK/Cancel row. Confirm copies the stored record, stamps today's date and the logged-in operator,
 * and reads the edits into the copy. It then passes the copy to the save callback, and only when
 * that returns true does fine_ take the copy and the dialog accept. Collect wraps construction and
 * exec for callers.
 */
#include "circulation/money/TFineEditFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "core/TInputRules.h"
#include "holdings/common/TDialogRows.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "widgets/TzxEdit.h"

namespace {

// An invalid date, such as the return date of a loan not yet returned, gives an empty label.
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Two decimals, so 12.5 shows as "12.50"; an absent amount shows as an empty label.
QString moneyText(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', 2) : QString();
}

}  // namespace

TFineEditFrm::TFineEditFrm(const RFine& fine, TSave save, QWidget* parent)
    : TaFrm(parent), fine_(fine), save_(std::move(save)) {
    setObjectName(QStringLiteral("FineEditFrm"));
    setWindowTitle(QStringLiteral("罚款"));

    auto* group = new QGroupBox(QStringLiteral("罚款信息"), this);
    auto* grid = new QGridLayout(group);
    int cell = 0;
    // Places each caption and value side by side, two pairs per grid row: cell 0 goes to row 0,
    // columns 0 and 1; cell 1 to row 0, columns 2 and 3; cell 2 to row 1, columns 0 and 1. The
    // value is navy unless a style is given.
    auto pair = [&](const char* caption, const QString& text, const char* style = "color: navy;") {
        auto* value = new QLabel(text, group);
        value->setStyleSheet(QString::fromLatin1(style));
        value->setMinimumWidth(130);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), cell / 2, (cell % 2) * 2);
        grid->addWidget(value, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    };
    pair("读者姓名:", fine.ReaderName);
    pair("读者编号:", fine.ReaderCode);
    pair("部    门:", fine.ReaderDept);
    pair("读者类别:", fine.ReaderKindName);
    pair("性    别:", fine.ReaderSex);
    pair("读者状态:", fine.ReaderState);
    pair("登记日期:", dateText(fine.ReaderAdddate));
    pair("押金余额:", moneyText(fine.ReaderDeposit), "color: red; font-weight: bold;");
    pair("书刊类别:", fine.Booktype);
    pair("书刊名称:", fine.BookName);
    pair("书刊编号:", fine.BookCode);
    pair("价    格:", moneyText(fine.BookPrice));
    pair("借出日期:", dateText(fine.LoanDate));
    pair("应还日期:", dateText(fine.ShldretDate));
    pair("实还日期:", dateText(fine.ReturnDate));
    pair("罚款类别:", fine.Finetype);
    // The fine date shown is today, the date Confirm will stamp, not the stored Finedate.
    pair("罚款日期:", dateText(QDate::currentDate()));
    pair("应收罚金:", QString::number(fine.Shldfund, 'f', 2), "color: red; font-weight: bold;");

    auto* inputs = new QGridLayout;
    auto* amountLabel = new QLabel(QStringLiteral("实收金额:"), this);
    amount_ = new TzxEdit(this);
    amount_->setObjectName(QStringLiteral("edtFinefund1"));
    amount_->EditType = etNumber;
    amount_->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The amount starts from the stored Finefund, so the stored amount is offered as the default.
    amount_->SetAsDouble(fine.Finefund);
    amountLabel->setBuddy(amount_);
    auto* payLabel = new QLabel(QStringLiteral("支付方式:"), this);
    payType_ = new TzxRecordComboBox(this);
    payType_->setObjectName(QStringLiteral("cbxPaytype1"));
    payType_->FillPaymentModes(false);
    // Preselects the stored pay type so an unchanged box keeps it.
    payType_->SelectCode(fine.PaytypeId);
    payLabel->setBuddy(payType_);
    auto* noteLabel = new QLabel(QStringLiteral("备    注:"), this);
    note_ = new TzxEdit(this);
    note_->setObjectName(QStringLiteral("edtFinenote1"));
    note_->setText(fine.Finenote);
    noteLabel->setBuddy(note_);
    inputs->addWidget(amountLabel, 0, 0);
    inputs->addWidget(amount_, 0, 1);
    inputs->addWidget(payLabel, 0, 2);
    inputs->addWidget(payType_, 0, 3);
    inputs->addWidget(noteLabel, 1, 0);
    inputs->addWidget(note_, 1, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(inputs);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    // The OK button is looked up by its object name so the paid case below can disable it with the
    // inputs.
    ok_ = findChild<QPushButton*>(QStringLiteral("OkBtn1"));

    // A paid fine is shown only.
    if (fine.Finedate.isValid()) {
        for (QWidget* w : {static_cast<QWidget*>(amount_), static_cast<QWidget*>(payType_),
                           static_cast<QWidget*>(note_), static_cast<QWidget*>(ok_)})
            w->setEnabled(false);
    } else {
        amount_->setFocus();
    }
}

void TFineEditFrm::Confirm() {
    // Confirm is public, so the paid case is refused here as well, not only through the disabled
    // button.
    if (fine_.Finedate.isValid()) return;
    // Works on a copy, so a refused or failed save leaves fine_ exactly as it was read.
    RFine fine = fine_;
    fine.Finedate = QDate::currentDate();
    // Without a logged-in operator the operator stays empty.
    fine.Fineman = gOperator ? gOperator->LoginId : QString();
    const inputrules::TAmount amount = inputrules::ParsePayment(amount_->text(), QStringLiteral("罚款金额"));
    // When Accepts refuses the parse error, nothing is saved and the dialog stays open.
    if (!amount_->Accepts(amount.error)) return;
    fine.Finefund = amount.value;
    const QVariant code = payType_->SelectedId();
    // With no pay type selected, the id 0 and an empty name are stored.
    fine.PaytypeId = code.isNull() ? 0 : code.toInt();
    fine.Paytype = code.isNull() ? QString() : payType_->currentText();
    fine.Finenote = note_->text();
    // A refused save, for instance a fine collected at another desk meanwhile, keeps the dialog
    // open with the edits.
    if (!save_(fine)) return;
    fine_ = fine;
    accept();
}

bool TFineEditFrm::Collect(const RFine& fine, TSave save, QWidget* parent) {
    TFineEditFrm frm(fine, std::move(save), parent);
    // True only when Confirm reached accept, that is, after a successful save.
    return frm.exec() == QDialog::Accepted;
}
