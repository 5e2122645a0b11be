/*
 * Builds the advanced reader search dialog and, when it is confirmed, copies its boxes into the
 * TReaderWhere it was given. The constructor lays out a grid with small helper lambdas that share
 * one running row counter. Each text box, combo box or range pair takes one row. Confirm finds the
 * boxes again by object name through Edit. It collects every value into a list before touching the
 * criteria, then resets the criteria and sets each one by name, so the names used here must match
 * the fields that TReaderWhere defines. Search builds the dialog on the stack and runs it modally.
 */
#include "holdings/readers/TReaderSearchFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "admin/TPickListSet.h"
#include "holdings/common/TDialogRows.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "holdings/readers/TReaderWhere.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

// Empty text gives null; otherwise the box's number (its error when it is not one).
QVariant numberOf(const TzxEdit* e) {
    // Whitespace-only text counts as empty. An etInteger box gives an integer and any other type
    // gives a double, so the etNumber deposit range yields doubles.
    if (e->text().trimmed().isEmpty()) return {};
    return e->EditType == etInteger ? QVariant(e->AsInteger()) : QVariant(e->AsDouble());
}

}  // namespace

TReaderSearchFrm::TReaderSearchFrm(TReaderWhere* where, QWidget* parent) : TaFrm(parent), where_(where) {
    setObjectName(QStringLiteral("ReaderSearchFrm"));
    setWindowTitle(QStringLiteral("高级查找"));
    auto* grid = new QGridLayout;
    int row = 0;
    // The helpers capture row by reference. label places its caption at the current row without
    // advancing it, while text, combo and range advance row after placing their box, so each call
    // fills exactly one grid row.
    auto label = [&](const QString& caption, QWidget* box, int column = 0) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(box);
        grid->addWidget(l, row, column);
    };
    auto text = [&](const QString& caption, const char* name) {
        auto* e = new TzxEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        label(caption, e);
        // The box spans columns 1 to 3 so that it lines up with the range rows, which use those
        // three columns for from-box, 至 and to-box.
        grid->addWidget(e, row++, 1, 1, 3);
        return e;
    };
    auto combo = [&](const QString& caption, TzxRecordComboBox* box) {
        label(caption, box);
        grid->addWidget(box, row++, 1, 1, 3);
    };
    // Both boxes of a range share the edit type, and numberOf later reads that type to choose
    // between an integer and a double.
    auto range = [&](const QString& caption, const char* from, const char* to, TEditType type) {
        auto* a = new TzxEdit(this);
        auto* b = new TzxEdit(this);
        a->setObjectName(QString::fromLatin1(from));
        b->setObjectName(QString::fromLatin1(to));
        a->EditType = type;
        b->EditType = type;
        label(caption, a);
        grid->addWidget(a, row, 1);
        auto* l = new QLabel(QStringLiteral("至"), this);
        l->setBuddy(b);
        grid->addWidget(l, row, 2);
        grid->addWidget(b, row++, 3);
    };

    text(QStringLiteral("读者编号"), "edtCode");
    text(QStringLiteral("读者姓名"), "edtName");
    text(QStringLiteral("读者首拼"), "edtPing");
    auto* sex = new TzxRecordComboBox(this);
    sex->setObjectName(QStringLiteral("cbxSex"));
    sex->SetEditable(true);
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Index -1 leaves the box blank, so an untouched sex gives empty text in Confirm. Because the
    // box is editable, typed text is passed through as well.
    sex->setCurrentIndex(-1);
    sex_ = sex;
    combo(QStringLiteral("性    别"), sex);
    state_ = new TzxRecordComboBox(this);
    state_->setObjectName(QStringLiteral("cbxState"));
    state_->FillStates();
    combo(QStringLiteral("读者状态"), state_);
    kind_ = new TzxRecordComboBox(this);
    kind_->setObjectName(QStringLiteral("cbxKind"));
    kind_->FillKinds();
    combo(QStringLiteral("读者类别"), kind_);
    dept_ = new TzxRecordComboBox(this);
    dept_->setObjectName(QStringLiteral("cbxDept"));
    dept_->SetEditable(true);
    dept_->FillPickList(TPickListSet::kDepartments);
    // The department box is also editable and starts blank, so Confirm reads whatever text is
    // showing, whether picked or typed.
    dept_->setCurrentIndex(-1);
    combo(QStringLiteral("部    门"), dept_);
    text(QStringLiteral("联系电话"), "edtTel");
    text(QStringLiteral("联系地址"), "edtAddress");
    text(QStringLiteral("身份证号"), "edtIdCode");
    range(QStringLiteral("剩余押金"), "edtDeposit1", "edtDeposit2", etNumber);
    range(QStringLiteral("本次借书"), "edtLoaning1", "edtLoaning2", etInteger);
    range(QStringLiteral("累计借书"), "edtLoanall1", "edtLoanall2", etInteger);
    range(QStringLiteral("超期次数"), "edtLoanover1", "edtLoanover2", etInteger);
    const QString dateCaptions[2] = {QStringLiteral("登记日期"), QStringLiteral("截止日期")};
    for (int i = 0; i < 2; ++i) {
        dates_[i] = new TzxDateTimePicker(this);
        dates_[i]->setObjectName(i == 0 ? QStringLiteral("dtpAdddate1") : QStringLiteral("dtpAdddate2"));
        dates_[i]->SetShowCheckbox(true);
        // Each picker starts with a null date and shows a checkbox. AsDate is what Confirm reads
        // back.
        dates_[i]->SetAsDate(QVariant());
        label(dateCaptions[i], dates_[i]);
        grid->addWidget(dates_[i], row++, 1, 1, 3);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    // Edit finds this box only because text() gave it the object name edtCode above.
    Edit(QStringLiteral("edtCode"))->setFocus();
}

TzxEdit* TReaderSearchFrm::Edit(const QString& objectName) const {
    // Searches all descendants by object name and returns null when no TzxEdit has that name, so
    // every name Confirm builds must match one given in the constructor.
    return findChild<TzxEdit*>(objectName);
}

void TReaderSearchFrm::Confirm() {
    // Read every box first, so a bad number leaves the criteria as they were.
    QList<QPair<QString, QVariant>> values;
    // Each box name is "edt" followed by the criterion name; for example, criterion IdCode reads
    // box edtIdCode.
    for (const char* name : {"Code", "Name", "Ping", "Tel", "Address", "IdCode"})
        values.append(
            {QString::fromLatin1(name), Edit(QStringLiteral("edt") + QString::fromLatin1(name))->text()});
    values.append({QStringLiteral("Sex"), sex_->currentText()});
    values.append({QStringLiteral("Dept"), dept_->currentText()});
    values.append({QStringLiteral("StateId"), state_->SelectedId()});
    // The kind is read only when a row is selected. With index -1 the criterion is set to null
    // instead of whatever SelectedId would return.
    values.append({QStringLiteral("KindId"), kind_->currentIndex() >= 0 ? kind_->SelectedId() : QVariant()});
    for (const char* name :
         {"Deposit1", "Deposit2", "Loaning1", "Loaning2", "Loanall1", "Loanall2", "Loanover1", "Loanover2"})
        values.append(
            {QString::fromLatin1(name), numberOf(Edit(QStringLiteral("edt") + QString::fromLatin1(name)))});
    values.append({QStringLiteral("Adddate1"), dates_[0]->AsDate()});
    values.append({QStringLiteral("Adddate2"), dates_[1]->AsDate()});

    // Resetting before setting clears the criteria that no box here fills, such as Keyword and Id.
    where_->Reset();
    for (const auto& [name, value] : values)
        where_->Set(name, value);
    // Closing with accept makes exec return QDialog::Accepted, which Search turns into true.
    accept();
}

bool TReaderSearchFrm::Search(TReaderWhere* where, QWidget* parent) {
    TReaderSearchFrm frm(where, parent);
    return frm.exec() == QDialog::Accepted;
}
