/*
 * Builds the reader dialog from an RReader: two form columns, a photo group and OK/Cancel. On "确定"
 * it gathers the controls back into a record. Confirm runs Record, the save callback and, when the
 * photo changed, TReadersPhotoSet::SavePhoto inside one transaction. The photo commands only
 * change the TzxPhoto widget and set its Changed flag, and Confirm reads that flag to decide
 * whether to store the photo. The pinyin box follows the name through nameEdited until the user
 * types into it, and id_ is shared by Confirm and the PIN button.
 */
#include "holdings/readers/TReaderEditFrm.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TPickListSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "holdings/common/TDialogRows.h"
#include "holdings/common/TPinyin.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "holdings/readers/TPicapFrm.h"
#include "holdings/readers/TReaderPinFrm.h"
#include "holdings/readers/TReadersPhotoSet.h"
#include "holdings/readers/TzxPhoto.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

// A drop-down with its "..." button in one row.
QWidget* withButton(QWidget* parent, QWidget* box, QPushButton** button) {
    // The box is moved into the new row widget; the row's focus proxy sends focus that reaches the
    // row on to the box.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    box->setParent(row);
    h->addWidget(box, 1);
    *button = new QPushButton(QStringLiteral("..."), row);
    (*button)->setFixedWidth(28);
    (*button)->setAutoDefault(false);
    h->addWidget(*button);
    row->setFocusProxy(box);
    return row;
}

}  // namespace

TReaderEditFrm::TReaderEditFrm(const RReader& r, holdingseditors::TReaderSave save, QWidget* parent)
    : TaFrm(parent), save_(std::move(save)), id_(r.Id), pingTyped_(!r.Ping.isEmpty()) {
    setObjectName(QStringLiteral("ReaderEditFrm"));
    setWindowTitle(QStringLiteral("读者资料"));

    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    code_ = dialogrows::AddEdit(left, this, QStringLiteral("读者编号"), QStringLiteral("edtCode"));
    name_ = dialogrows::AddEdit(left, this, QStringLiteral("姓名"), QStringLiteral("edtName"));
    ping_ = dialogrows::AddEdit(left, this, QStringLiteral("拼音简码"), QStringLiteral("edtPing"));
    auto* sex = new TzxComboBox(this);
    sex->setObjectName(QStringLiteral("cbxSex"));
    // Editable, so a stored value other than the two listed ones can still be shown and typed.
    sex->SetEditable(true);
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    sex_ = sex;
    dialogrows::AddRow(left, QStringLiteral("性别"), sex_);
    kind_ = new TzxRecordComboBox(this);
    kind_->setObjectName(QStringLiteral("cbxKind"));
    QWidget* kindRow = withButton(this, kind_, &kindBtn_);
    dialogrows::AddRow(left, QStringLiteral("读者类别"), kindRow);
    // The form's label would otherwise point at the row widget; pointing its buddy at the combo
    // box makes the label's shortcut focus the box itself.
    static_cast<QLabel*>(left->labelForField(kindRow))->setBuddy(kind_);
    dept_ = new TzxRecordComboBox(this);
    dept_->setObjectName(QStringLiteral("cbxDept"));
    dept_->SetEditable(true);
    QWidget* deptRow = withButton(this, dept_, &deptBtn_);
    dialogrows::AddRow(left, QStringLiteral("部门"), deptRow);
    static_cast<QLabel*>(left->labelForField(deptRow))->setBuddy(dept_);
    tel_ = dialogrows::AddEdit(left, this, QStringLiteral("联系电话"), QStringLiteral("edtTel"));
    address_ = dialogrows::AddEdit(left, this, QStringLiteral("联系地址"), QStringLiteral("edtAddress"));
    idCode_ = dialogrows::AddEdit(left, this, QStringLiteral("身份证号"), QStringLiteral("edtIdCode"));

    adddate_ = new TzxDateTimePicker(this);
    adddate_->setObjectName(QStringLiteral("dtpAdddate"));
    dialogrows::AddRow(right, QStringLiteral("登记日期"), adddate_);
    // Record reads these edits back with AsDouble and AsInteger, so each EditType has to match the
    // kind of value shown.
    auto readOnly = [&](const QString& caption, const char* name, TEditType type) {
        TzxEdit* e = dialogrows::AddEdit(right, this, caption, QString::fromLatin1(name));
        e->setReadOnly(true);
        e->EditType = type;
        return e;
    };
    state_ = readOnly(QStringLiteral("读者状态"), "edtState", etFree);
    deposit_ = readOnly(QStringLiteral("押金余额"), "edtDeposit", etNumber);
    loaning_ = readOnly(QStringLiteral("本次借书"), "edtLoaning", etInteger);
    loanall_ = readOnly(QStringLiteral("累计借书"), "edtLoanall", etInteger);
    loanover_ = readOnly(QStringLiteral("超期次数"), "edtLoanover", etInteger);
    // The PIN of the web catalogue's sign-in, stored at once for a reader already saved.
    pinBtn_ = new QPushButton(QStringLiteral("设置密码..."), this);
    pinBtn_->setObjectName(QStringLiteral("btnSetPin"));
    pinBtn_->setAutoDefault(false);
    // The empty label lines the button up with the field column.
    right->addRow(QString(), pinBtn_);

    // The photo panel: the stored photo, replaced from a file or the camera, or cleared; stored with
    // the reader on "确定" when it changed.
    auto* photo = new QGroupBox(QStringLiteral("照   片"), this);
    auto* photoLayout = new QVBoxLayout(photo);
    photo_ = new TzxPhoto(photo);
    photo_->setObjectName(QStringLiteral("imgPhoto"));
    photo_->setFixedSize(120, 150);
    photoLayout->addWidget(photo_, 0, Qt::AlignHCenter);
    auto* photoButtons = new QGridLayout;
    // Buttons go two to a row: at 0, 1, 2 and 3 they land in cells (0,0), (0,1), (1,0) and (1,1).
    auto button = [&](const char* caption, const char* name, int at) {
        auto* b = new QPushButton(QString::fromUtf8(caption), photo);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        photoButtons->addWidget(b, at / 2, at % 2);
        return b;
    };
    QPushButton* choose = button("选择...", "btnChoosePhoto", 0);
    QPushButton* clear = button("清除", "btnClearPhoto", 1);
    QPushButton* camera = button("照相...", "btnCamera", 2);
    QPushButton* large = button("大图", "btnLargePhoto", 3);
    photoLayout->addLayout(photoButtons);
    GuardedConnect(choose, &QPushButton::clicked, this, [this](bool) { ChoosePhoto(); });
    GuardedConnect(clear, &QPushButton::clicked, this, [this](bool) { ClearPhoto(); });
    GuardedConnect(camera, &QPushButton::clicked, this, [this](bool) { TakePhoto(); });
    // Showing the large photo leaves Changed untouched.
    GuardedConnect(large, &QPushButton::clicked, this, [this](bool) { photo_->ShowLarge(); });

    auto* columns = new QHBoxLayout;
    // The left column gets three parts of the width and the right column two.
    columns->addLayout(left, 3);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addLayout(right);
    rightColumn->addWidget(photo);
    columns->addLayout(rightColumn, 2);

    auto* notesForm = new QFormLayout;
    notes_ = dialogrows::AddEdit(notesForm, this, QStringLiteral("备注"), QStringLiteral("edtNotes"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(notesForm);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));

    // The record into the controls.
    kind_->FillKinds();
    dept_->FillPickList(TPickListSet::kDepartments);
    code_->setText(r.Code);
    name_->setText(r.Name);
    ping_->setText(r.Ping);
    sex_->setCurrentText(r.Sex);
    // A reader without a kind selects with a null value.
    kind_->SelectKindId(r.KindId ? QVariant(*r.KindId) : QVariant());
    dept_->setCurrentText(r.Dept);
    tel_->setText(r.Tel);
    address_->setText(r.Address);
    idCode_->setText(r.IdCode);
    // Only the date part is shown; Record hands it back at 00:00.
    adddate_->SetAsDate(r.Adddate.isValid() ? QVariant(r.Adddate.date()) : QVariant());
    state_->setText(r.StateName);
    // A missing deposit is shown as 0, and Record reads that 0 back.
    deposit_->SetAsDouble(r.Deposit.value_or(0.0));
    loaning_->setText(QString::number(r.Loaning));
    loanall_->setText(QString::number(r.Loanall));
    loanover_->setText(QString::number(r.Loanover));
    notes_->setText(r.Notes);
    // The photo comes from the database for r.Id, not from the record passed in.
    photo_->ShowReaderPhoto(*gDatabase, r.Id);

    // textEdited fires only on typing, so the setText calls above and in nameEdited never count as
    // the user typing a pinyin code.
    connect(name_, &QLineEdit::textEdited, this, &TReaderEditFrm::nameEdited);
    connect(ping_, &QLineEdit::textEdited, this,
            [this](const QString& text) { pingTyped_ = !text.isEmpty(); });
    GuardedConnect(kindBtn_, &QPushButton::clicked, this, [this](bool) { kind_->PickKind(); });
    GuardedConnect(pinBtn_, &QPushButton::clicked, this, [this](bool) {
        // For a reader not yet saved id_ is 0, and TReaderPinFrm::SetPin refuses it with a
        // message.
        TReaderPinFrm::SetPin(id_, QStringLiteral("%1 %2").arg(code_->text(), name_->text()), this);
    });
    GuardedConnect(deptBtn_, &QPushButton::clicked, this,
                   [this](bool) { dept_->EditPickList(TPickListSet::kDepartments); });
    code_->setFocus();
}

void TReaderEditFrm::nameEdited(const QString& name) {
    // While pingTyped_ is false, each keystroke in the name replaces the pinyin box with the
    // name's initials.
    if (!pingTyped_) ping_->setText(pinyin::HanInitials(name));
}

RReader TReaderEditFrm::Record() const {
    RReader r;
    r.Id = id_;
    r.Code = code_->text();
    r.Name = name_->text();
    r.Ping = ping_->text();
    // An empty pinyin code is filled from the name at save time, even when the user cleared it on
    // purpose.
    if (r.Ping.isEmpty()) r.Ping = pinyin::HanInitials(r.Name);
    r.Sex = sex_->currentText();
    const RReaderskind kind = kind_->SelectedKind();
    // A kind Id of 0 or less means no kind is chosen; KindId and KindName then stay unset.
    if (kind.Id > 0) {
        r.KindId = kind.Id;
        r.KindName = kind.Name;
    }
    r.Dept = dept_->currentText();
    r.Tel = tel_->text();
    r.Address = address_->text();
    r.IdCode = idCode_->text();
    const QVariant date = adddate_->AsDate();
    // A null date leaves Adddate at its default value.
    if (!date.isNull()) r.Adddate = QDateTime(date.toDate(), QTime(0, 0));
    r.Notes = notes_->text();
    r.StateName = state_->text();
    r.Deposit = deposit_->AsDouble();
    r.Loaning = loaning_->AsInteger();
    r.Loanall = loanall_->AsInteger();
    r.Loanover = loanover_->AsInteger();
    return r;
}

void TReaderEditFrm::Confirm() {
    // Record runs before the transaction starts, so collecting the record takes no database work.
    RReader r = Record();
    {
        // The reader and a changed photo are stored together or not at all.
        TTransaction transaction(*gDatabase);
        // A failed save returns before Commit, leaving the transaction uncommitted when the block
        // ends.
        if (!save_(r)) return;
        // The photo is stored under r.Id as it stands after the save callback ran.
        if (photo_->Changed && !TReadersPhotoSet::SavePhoto(*gDatabase, r.Id, photo_->Photo())) {
            MessageBox(TMsgKind::Error, TMsgButtons::Ok,
                       QStringLiteral("\r\n保存照片失败, 读者资料没有保存.\t"));
            return;
        }
        transaction.Commit();
    }
    // A second "确定" updates this reader instead of adding another.
    id_ = r.Id;
    // Clearing Changed keeps a second confirm from storing the same photo again.
    photo_->Changed = false;
    accept();
}

bool TReaderEditFrm::LoadPhotoFile(const QString& path) {
    RReaderPhoto photo;
    QString message;
    // On failure the message from FromFile is shown, and the current photo and its Changed flag
    // stay as they were.
    if (!TReadersPhotoSet::FromFile(path, &photo, &message)) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n") + message + u'\t');
        return false;
    }
    photo_->SetPhoto(photo);
    photo_->Changed = true;
    return true;
}

void TReaderEditFrm::ChoosePhoto() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择照片"), QString(),
                                                      QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp)"));
    // A cancelled file dialog gives an empty path and changes nothing; any failure has already
    // been shown by LoadPhotoFile.
    if (!path.isEmpty()) LoadPhotoFile(path);
}

void TReaderEditFrm::ClearPhoto() {
    photo_->Clear();
    // Changed is set even after clearing, so Confirm stores the empty photo.
    photo_->Changed = true;
}

void TReaderEditFrm::TakePhoto() {
    // The callback always reports success, so every frame handed over is accepted, and Take's
    // result is not used.
    TPicapFrm::Take(this, [this](const QImage& frame) {
        SetCameraPhoto(frame);
        return true;
    });
}

void TReaderEditFrm::SetCameraPhoto(const QImage& frame) {
    photo_->SetPhoto(TReadersPhotoSet::FromImage(frame));
    photo_->Changed = true;
}

bool TReaderEditFrm::Edit(const RReader& r, const holdingseditors::TReaderSave& save) {
    // The dialog has no parent; Edit returns true only when Confirm accepted it.
    TReaderEditFrm frm(r, save);
    return frm.exec() == QDialog::Accepted;
}
