/*
 * Builds a desk's reader area and keeps the chosen reader in the lookup edit. Enter in the field,
 * or the picker button, leads to ShowReader, which stores the reader in the edit, fills the detail
 * labels and the photo, and then calls OnReader. Reader and HasReader read back what the edit
 * holds, so a failed look-up leaves the earlier reader in place. labels_ keeps the labels in
 * caption order, and ShowReader fills them in that same order, so the two lists must stay in step.
 */
#include "circulation/desk/TDeskReaderPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "admin/TOperator.h"
#include "circulation/desk/TDeskLookup.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TzxPhoto.h"
#include "widgets/TGuard.h"

namespace {

// Two decimals, then trailing zeros and a bare point are dropped: 12.50 shows as 12.5, 20.00 as
// 20, 0.00 as 0. No value gives an empty text.
QString money(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) : QString();
}

}  // namespace

TDeskReaderPanel::TDeskReaderPanel(const QString& dateCaption, QWidget* dateWidget, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* dateLabel = new QLabel(dateCaption, this);
    dateLabel->setBuddy(dateWidget);
    // The date widget comes from the caller, and reparenting it ties its lifetime to the panel.
    dateWidget->setParent(this);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(dateWidget, 0, 1);
    auto* opCaption = new QLabel(QStringLiteral("操作员"), this);
    auto* op = new QLabel(gOperator ? gOperator->LoginId : QString(), this);
    op->setObjectName(QStringLiteral("txtOperator1"));
    opCaption->setBuddy(op);
    grid->addWidget(opCaption, 0, 2);
    grid->addWidget(op, 0, 3);

    auto* readerLabel = new QLabel(QStringLiteral("读者编号"), this);
    edtReader1_ = new TzxLookupEdit(this);
    edtReader1_->setObjectName(QStringLiteral("edtReader1"));
    edtReader1_->TabOnEnter = false;
    readerLabel->setBuddy(edtReader1_);
    button1_ = new QPushButton(QStringLiteral("..."), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setFixedWidth(28);
    button1_->setAutoDefault(false);
    auto* readerRow = new QHBoxLayout;
    readerRow->addWidget(edtReader1_, 1);
    readerRow->addWidget(button1_);
    grid->addWidget(readerLabel, 1, 0);
    grid->addLayout(readerRow, 1, 1, 1, 3);

    // These are the captions in the order ShowReader writes their values. Shown matches these
    // texts exactly, spaces and colon included.
    const char* captions[] = {"读者姓名", "读者类别", "性    别", "部    门",
                              "限借图书", "读者状态", "押金余额:"};
    for (int i = 0; i < 7; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(captions[i]), this);
        auto* value = new QLabel(this);
        value->setMinimumWidth(120);
        const bool red = i == 4 || i == 6;
        value->setStyleSheet(red ? QStringLiteral("color: red; font-weight: bold;")
                                 : QStringLiteral("color: navy;"));
        caption->setBuddy(value);
        // Two pairs go on each grid row, starting at row 2: item i goes to row 2 + i/2, with its
        // caption in column 0 or 2. The book limit (i=4) lands in row 4, column 0, and the deposit
        // (i=6) sits alone in row 5.
        grid->addWidget(caption, 2 + i / 2, (i % 2) * 2);
        grid->addWidget(value, 2 + i / 2, (i % 2) * 2 + 1);
        labels_.emplace_back(caption->text(), value);
    }
    auto* photoCaption = new QLabel(QStringLiteral("相  片"), this);
    photo_ = new TzxPhoto(this);
    photo_->setObjectName(QStringLiteral("imgPhoto1"));
    photo_->setFixedSize(96, 120);
    photoCaption->setBuddy(photo_);
    grid->addWidget(photoCaption, 0, 4);
    // The photo spans rows 1 to 5 of column 4, beside the reader field and the details.
    grid->addWidget(photo_, 1, 4, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Enter ends a typed or scanned code: the look-up runs at once, whatever follows is typed
    // into the next field.
    GuardedConnect(edtReader1_, &QLineEdit::returnPressed, this, [this] { FindTyped(); });
    GuardedConnect(button1_, &QPushButton::clicked, this, [this](bool) {
        // A cancelled pick leaves the held reader and the details as they were.
        if (edtReader1_->PickReader()) ShowReader(edtReader1_->GetReader());
    });
}

RReader TDeskReaderPanel::Reader() const {
    // With nothing selected the edit is not asked, so the caller gets an empty reader.
    if (!HasReader()) return RReader();
    return edtReader1_->GetReader();
}

bool TDeskReaderPanel::HasReader() const {
    return !edtReader1_->SelectedId().isNull();
}

bool TDeskReaderPanel::FindTyped() {
    const QString typed = edtReader1_->text();
    RReader r;
    if (!TReaderSet::FindByCodeOrPing(typed, &r)) {
        // OnNotReader gets the code first. When it takes the code, no refusal is shown and the
        // field goes back to the held reader's code, or is emptied, so the scanned item code does
        // not stay in it.
        if (OnNotReader && OnNotReader(typed)) {
            // The field shows the reader held (the item's holder, when it was taken as an item).
            edtReader1_->setText(HasReader() ? edtReader1_->GetReader().Code : QString());
            return false;
        }
        const QString message = QStringLiteral("\r\n没有找到编号或首拼为 %1 的读者记录!\t").arg(typed);
        if (OnRefusal)
            OnRefusal(message);
        else
            MessageBox(TMsgKind::Warning, TMsgButtons::Ok, message);
        // Selecting the text lets the next scan replace the refused code.
        edtReader1_->selectAll();
        return false;
    }
    ShowReader(r);
    // The found reader's code is selected too, so the next scanned code overwrites it instead of
    // being appended.
    edtReader1_->selectAll();
    return true;
}

void TDeskReaderPanel::ShowReader(const RReader& r) {
    edtReader1_->SetReader(r);
    edtReader1_->setText(r.Code);
    // The book limit is left blank when KindId is zero.
    const QString values[] = {
        r.Name,      r.KindName,      r.Sex, r.Dept, r.KindId ? QString::number(r.BookTop) : QString(),
        r.StateName, money(r.Deposit)};
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i].second->setText(values[i]);
    // The photo is loaded from the shared database by the reader's id.
    photo_->ShowReaderPhoto(*gDatabase, r.Id);
    if (OnReader) OnReader(r);
}

void TDeskReaderPanel::ClearReader() {
    edtReader1_->ClearRecord();
    for (auto& [caption, label] : labels_)
        label->clear();
    photo_->Clear();
}

QString TDeskReaderPanel::Shown(const QString& caption) const {
    // Returns the first label with that caption, or an empty text when no caption matches.
    for (const auto& [c, label] : labels_)
        if (c == caption) return label->text();
    return QString();
}
