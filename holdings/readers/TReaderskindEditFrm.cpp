/*
 * Builds the reader-kind dialog: a name box followed by six integer boxes. Record reads these back
 * by the same index order, 0 to 5 for BookTop, BookDays, BookRelet, JourTop, JourDays, JourRelet.
 * OK runs Confirm, which hands the record to the save callback and closes the dialog only when the
 * callback succeeds. Edit runs the dialog modally.
 */
#include "holdings/readers/TReaderskindEditFrm.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "holdings/common/TDialogRows.h"
#include "widgets/TzxEdit.h"

TReaderskindEditFrm::TReaderskindEditFrm(const RReaderskind& kind, holdingseditors::TReaderskindSave save,
                                         QWidget* parent)
    : TaFrm(parent), save_(std::move(save)), id_(kind.Id) {
    setObjectName(QStringLiteral("ReaderskindEditFrm"));
    setWindowTitle(QStringLiteral("读者类别"));
    auto* form = new QFormLayout;
    name_ = dialogrows::AddEdit(form, this, QStringLiteral("类别名称"), QStringLiteral("edtName"));
    name_->setText(kind.Name);
    // The three arrays are parallel: index i ties a caption, an object name and a starting value,
    // and Record depends on the same order.
    const char* captions[6] = {"限借图书本数", "图书限制天数", "图书续借天数",
                               "限借期刊本数", "期刊限借天数", "期刊续借天数"};
    const char* names[6] = {"edtBookTop", "edtBookDays", "edtBookRelet",
                            "edtJourTop", "edtJourDays", "edtJourRelet"};
    const int values[6] = {kind.BookTop, kind.BookDays, kind.BookRelet,
                           kind.JourTop, kind.JourDays, kind.JourRelet};
    for (int i = 0; i < 6; ++i) {
        limits_[i] =
            dialogrows::AddEdit(form, this, QString::fromUtf8(captions[i]), QString::fromLatin1(names[i]));
        limits_[i]->EditType = etInteger;
        limits_[i]->setText(QString::number(values[i]));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // OK calls Confirm rather than accept, so the dialog stays open until the save succeeds.
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    name_->setMinimumWidth(200);
    name_->setFocus();
}

RReaderskind TReaderskindEditFrm::Record() const {
    RReaderskind r;
    // The Id is the one the dialog was opened with, so the save callback can tell an existing kind
    // from a new one.
    r.Id = id_;
    r.Name = name_->text();
    r.BookTop = limits_[0]->AsInteger();
    r.BookDays = limits_[1]->AsInteger();
    r.BookRelet = limits_[2]->AsInteger();
    r.JourTop = limits_[3]->AsInteger();
    r.JourDays = limits_[4]->AsInteger();
    r.JourRelet = limits_[5]->AsInteger();
    return r;
}

void TReaderskindEditFrm::Confirm() {
    RReaderskind r = Record();
    // A failed save returns with the dialog still open and its boxes unchanged.
    if (!save_(r)) return;
    // Whatever Id the callback left in r is kept, so a later Record carries it.
    id_ = r.Id;
    accept();
}

bool TReaderskindEditFrm::Edit(const RReaderskind& kind, const holdingseditors::TReaderskindSave& save) {
    TReaderskindEditFrm frm(kind, save);
    return frm.exec() == QDialog::Accepted;
}
