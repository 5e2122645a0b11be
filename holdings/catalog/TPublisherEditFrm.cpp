/*
 * Builds the modal publisher dialog with three edit boxes filled from the record and closes it
 * only after the save callback accepts the edited record. Record gathers the box texts together
 * with the kept Id. Confirm passes that record to save_, keeps the Id that save may have assigned,
 * then accepts. Edit runs one dialog on the stack and reports whether it closed with OK.
 */
#include "holdings/catalog/TPublisherEditFrm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "holdings/common/TDialogRows.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TPublisherEditFrm::TPublisherEditFrm(const RPublisher& p, holdingseditors::TPublisherSave save,
                                     QWidget* parent)
    : TaFrm(parent), save_(std::move(save)), id_(p.Id) {
    setObjectName(QStringLiteral("PublisherEditFrm"));
    setWindowTitle(QStringLiteral("出版社"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* form = new QFormLayout;
    name_ = dialogrows::AddEdit(form, this, QStringLiteral("出版社名称"), QStringLiteral("edtName"));
    isbn_ = dialogrows::AddEdit(form, this, QStringLiteral("ISBN号"), QStringLiteral("edtISBN"));
    addr_ = dialogrows::AddEdit(form, this, QStringLiteral("出版地址"), QStringLiteral("edtAddr"));
    name_->setText(p.Name);
    isbn_->setText(p.ISBN);
    addr_->setText(p.Addr);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // OK runs Confirm through the button row's guard, and Cancel rejects, so a failed save leaves
    // the dialog open with the typed values.
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    name_->setMinimumWidth(260);
    name_->setFocus();
}

RPublisher TPublisherEditFrm::Record() const {
    return RPublisher{id_, name_->text(), isbn_->text(), addr_->text()};
}

void TPublisherEditFrm::Confirm() {
    RPublisher p = Record();
    if (!save_(p)) return;
    // Save gives a new record its Id, so a Record call after a successful save carries the stored
    // Id.
    id_ = p.Id;
    accept();
}

bool TPublisherEditFrm::Edit(const RPublisher& p, const holdingseditors::TPublisherSave& save) {
    TPublisherEditFrm frm(p, save);
    return frm.exec() == QDialog::Accepted;
}
