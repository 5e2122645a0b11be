/*
 * Builds the edit dialog of a book or journal from the kind's box description, fills each box from
 * the record's values and reads the boxes back on "确定". The constructor lays the left and right
 * box lists out as two columns above the bottom list. addBoxes creates each box by its kind and
 * records the box, its "..." button and its kind under the column name. Values walks those maps to
 * turn the boxes back into a value map laid over the opened record. Confirm warns about the ISBN
 * or ISSN, hands the values to the save callback and keeps the Id it returns. EditBook and
 * EditJournal convert a typed record to values and back around the kind's save callback.
 */
#include "holdings/items/THoldingEditFrm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/TIsbn.h"
#include "core/TMessages.h"
#include "holdings/common/TDialogRows.h"
#include "holdings/common/TPinyin.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxMemo.h"

using holdingforms::TBox;

namespace {

// A box with its "..." button in one row; the row hands the focus to the box.
QWidget* withButton(QWidget* parent, QWidget* box, QPushButton** button) {
    // The box is reparented into the row, so the row's layout holds it. The button is handed back
    // through the out parameter so the caller can connect it.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    box->setParent(row);
    h->addWidget(box, 1);
    *button = new QPushButton(QStringLiteral("..."), row);
    (*button)->setFixedWidth(28);
    (*button)->setAutoDefault(false);
    h->addWidget(*button);
    // Focus given to the row, for example by the tab order, goes on to the box.
    row->setFocusProxy(box);
    return row;
}

// The save callback works on the typed record: the values are converted to R and saved. The saved
// record's values, such as an Id the save assigned, are then written back into the map so Confirm
// can keep them.
template <class Set, class R>
bool editRecord(const holdingforms::TForms& forms, const R& r, const std::function<bool(R&)>& save) {
    THoldingEditFrm frm(forms, Set::ToValues(r), [&save](QVariantMap& values) {
        R record = Set::FromValues(values);
        // A failed save leaves the map as it was, and Confirm keeps the dialog open.
        if (!save(record)) return false;
        values = Set::ToValues(record);
        return true;
    });
    // True only when Confirm accepted, which needs a successful save. Cancelling after a failed
    // save returns false.
    return frm.exec() == QDialog::Accepted;
}

}  // namespace

// pingTyped_ starts true when the record already has a pinyin code, so opening an existing record
// never rewrites that code from the name.
THoldingEditFrm::THoldingEditFrm(const holdingforms::TForms& forms, const QVariantMap& values, TSave save,
                                 QWidget* parent)
    : TaFrm(parent),
      forms_(forms),
      values_(values),
      save_(std::move(save)),
      pingTyped_(!values.value(QStringLiteral("Ping")).toString().isEmpty()) {
    setObjectName(forms.Name + QStringLiteral("EditFrm"));
    setWindowTitle(forms.EditTitle);
    SetPosition(poScreenCenter);

    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    auto* bottom = new QFormLayout;
    addBoxes(left, forms.EditLeft);
    addBoxes(right, forms.EditRight);
    addBoxes(bottom, forms.EditBottom);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    setMinimumWidth(640);

    // While the pinyin box has not been typed into, each edit of the name rewrites it with the
    // name's initials. textEdited fires only on user edits, so the setText here does not reach the
    // pinyin box's own handler or change pingTyped_.
    if (auto* name = qobject_cast<TzxEdit*>(Box(QStringLiteral("Name"))))
        connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!pingTyped_)
                if (auto* ping = qobject_cast<TzxEdit*>(Box(QStringLiteral("Ping"))))
                    ping->setText(pinyin::HanInitials(text));
        });
    // Clearing the pinyin box by hand sets pingTyped_ back to false, so the box follows the name
    // again.
    if (auto* ping = qobject_cast<TzxEdit*>(Box(QStringLiteral("Ping"))))
        connect(ping, &QLineEdit::textEdited, this,
                [this](const QString& text) { pingTyped_ = !text.isEmpty(); });
    Box(QStringLiteral("Code"))->setFocus();
}

// Each box is created by its kind and filled from its column's value in values_. It is added under
// its caption and recorded in boxes_, buttons_ and kinds_ under the column. A later box with the
// same column replaces the earlier one in these maps.
void THoldingEditFrm::addBoxes(QFormLayout* form, const std::vector<holdingforms::TEditBox>& boxes) {
    for (const holdingforms::TEditBox& b : boxes) {
        const QString field = QString::fromLatin1(b.Field);
        const QVariant value = values_.value(field);
        QWidget* box = nullptr;
        QWidget* row = nullptr;
        QPushButton* button = nullptr;
        switch (b.Kind) {
            case TBox::Text:
            case TBox::Price:
            case TBox::Quantity:
            case TBox::Counter: {
                auto* e = new TzxEdit(this);
                if (b.Kind == TBox::Price) {
                    e->EditType = etNumber;
                    // A null price shows an empty box rather than 0.00. Any other price shows two
                    // decimals, so 12.5 shows as "12.50".
                    e->setText(value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 2));
                } else if (b.Kind == TBox::Text) {
                    e->setText(value.toString());
                } else {
                    e->EditType = etInteger;
                    // Quantity and counter boxes show 0 for a null value, because toInt of a null
                    // variant gives 0.
                    e->setText(QString::number(value.toInt()));
                    e->setReadOnly(b.Kind == TBox::Counter);
                }
                box = e;
                break;
            }
            case TBox::PickList:
            case TBox::Publisher:
            case TBox::PublisherFree: {
                auto* c = new TzxRecordComboBox(this);
                c->SetEditable(true);
                if (b.Kind == TBox::PickList)
                    c->FillPickList(b.PickList);
                else if (b.Kind == TBox::Publisher)
                    c->FillPublishers();
                // The text is set after the list is filled. The combo is editable, so the current
                // text can be set even when the value is not in the list.
                c->setCurrentText(value.toString());
                row = withButton(this, c, &button);
                // The key is copied so the click handler does not refer to the loop's element.
                // PublisherFree fills no list, but its button picks a publisher just as
                // Publisher's does.
                const int key = b.PickList;
                if (b.Kind == TBox::PickList)
                    GuardedConnect(button, &QPushButton::clicked, this,
                                   [c, key](bool) { c->EditPickList(key); });
                else
                    GuardedConnect(button, &QPushButton::clicked, this, [c](bool) { c->PickPublisher(); });
                box = c;
                break;
            }
            case TBox::Catalog: {
                auto* e = new TzxLookupEdit(this);
                e->setReadOnly(true);
                // A null catalogue id leaves the box empty. Otherwise the node's mark and name
                // come from the CataMark and CataName values, not from the CataId column.
                if (!value.isNull())
                    e->SetCatalog(value, values_.value(QStringLiteral("CataMark")).toString(),
                                  values_.value(QStringLiteral("CataName")).toString());
                row = withButton(this, e, &button);
                GuardedConnect(button, &QPushButton::clicked, this, [e](bool) { e->PickCatalog(); });
                box = e;
                break;
            }
            case TBox::Date: {
                auto* d = new TzxDateTimePicker(this);
                // A record without a date opens on today's date. A stored date-time keeps only its
                // date part.
                d->SetAsDate(value.isNull() ? QVariant(QDate::currentDate())
                                            : QVariant(value.toDateTime().date()));
                box = d;
                break;
            }
            case TBox::Memo: {
                auto* m = new TzxMemo(this);
                m->setPlainText(value.toString());
                m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                m->setFixedHeight(72);
                box = m;
                break;
            }
        }
        // The object name is "edt" plus the column, for example "edtCode".
        box->setObjectName(QStringLiteral("edt") + field);
        dialogrows::AddRow(form, QString::fromUtf8(b.Caption), row ? row : box);
        // When the box sits in a row with a button, the form's label belongs to the row. Its buddy
        // is set to the box itself so the label's shortcut reaches the box.
        if (row) static_cast<QLabel*>(form->labelForField(row))->setBuddy(box);
        boxes_.insert(field, box);
        if (button) buttons_.insert(field, button);
        // kinds_ lets Values cast each box back to the widget type created here.
        kinds_.insert(field, b.Kind);
    }
}

QVariantMap THoldingEditFrm::Values() const {
    // The map starts from values_, so columns without a box and Counter boxes keep the values the
    // dialog opened with, along with any Id a save returned.
    QVariantMap v = values_;
    for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it) {
        const QString& field = it.key();
        QWidget* box = it.value();
        switch (kinds_.value(field)) {
            case TBox::Text:
                v[field] = static_cast<TzxEdit*>(box)->text();
                break;
            case TBox::Price: {
                auto* e = static_cast<TzxEdit*>(box);
                // A blank or all-space price becomes null, matching the empty box shown for a null
                // price.
                v[field] = e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->AsDouble());
                break;
            }
            case TBox::Quantity:
                v[field] = static_cast<TzxEdit*>(box)->AsInteger();
                break;
            case TBox::Counter:
                break;
            case TBox::PickList:
            case TBox::Publisher:
            case TBox::PublisherFree:
                v[field] = static_cast<TzxRecordComboBox*>(box)->currentText();
                break;
            case TBox::Catalog: {
                auto* e = static_cast<TzxLookupEdit*>(box);
                const QVariant id = e->SelectedId();
                // An id of 0 counts as no node, so both null and 0 are stored as null.
                v[field] = id.isNull() || id.toInt() == 0 ? QVariant() : id;
                // The catalogue box also writes CataMark and CataName, the values it was opened
                // with in addBoxes.
                v[QStringLiteral("CataMark")] = e->CatalogMark();
                v[QStringLiteral("CataName")] = e->text();
                break;
            }
            case TBox::Date: {
                const QVariant date = static_cast<TzxDateTimePicker*>(box)->AsDate();
                // The picked day is stored as a date-time at 00:00, and a null date stays null.
                v[field] = date.isNull() ? QVariant() : QVariant(QDateTime(date.toDate(), QTime(0, 0)));
                break;
            }
            case TBox::Memo:
                v[field] = static_cast<TzxMemo*>(box)->toPlainText();
                break;
        }
    }
    // However the box was left, an empty pinyin value is derived here from the name's initials.
    if (v.value(QStringLiteral("Ping")).toString().isEmpty())
        v[QStringLiteral("Ping")] = pinyin::HanInitials(v.value(QStringLiteral("Name")).toString());
    return v;
}

// Warnings come before the save and never stop it. If the save fails, the dialog stays open with
// what was typed.
void THoldingEditFrm::Confirm() {
    QVariantMap v = Values();
    // A number with a wrong check digit or shape is worth a second look, but it is saved as typed.
    for (const auto& [field, warning] : {std::pair{QStringLiteral("ISBN"), &isbn::IsbnWarning},
                                         std::pair{QStringLiteral("ISSN"), &isbn::IssnWarning}})
        if (Box(field)) {
            // Only a dialog that has the box is checked: the book description has an ISBN box and
            // the journal description an ISSN box.
            const QString text = warning(v.value(field).toString());
            if (!text.isEmpty()) MessageBox(TMsgKind::Warning, TMsgButtons::Ok, text);
        }
    // On failure values_ keeps its old Id.
    if (!save_(v)) return;
    // A second "确定" updates this title instead of adding another.
    values_[QStringLiteral("Id")] = v.value(QStringLiteral("Id"));
    accept();
}

// Books use TBookSet's conversions and the Books description. EditJournal does the same with the
// journal types.
bool THoldingEditFrm::EditBook(const RBook& r, const holdingseditors::TBookSave& save) {
    return editRecord<TBookSet>(holdingforms::Books(), r, save);
}

bool THoldingEditFrm::EditJournal(const RJournal& r, const holdingseditors::TJournalSave& save) {
    return editRecord<TJournalSet>(holdingforms::Journals(), r, save);
}
