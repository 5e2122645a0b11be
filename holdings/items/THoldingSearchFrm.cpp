/*
 * Lays out the advanced search from the kind's criterion descriptions, one grid row per criterion;
 * a range puts its "from" and "to" boxes on the same row. boxes_ maps each criterion name to its
 * widget, and a range is stored under both of its field names. Confirm reads every box before
 * touching the criteria, then replaces them all and accepts. Search runs the dialog modally and
 * reports whether it closed with OK.
 */
#include "holdings/items/THoldingSearchFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "holdings/common/TDialogRows.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "holdings/items/THoldingWhere.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

using holdingforms::TCriterionBox;

namespace {

// Empty text gives null; otherwise the box's number (its error when it is not one).
QVariant numberOf(const TzxEdit* e) {
    // Text that is only blanks also counts as empty, which leaves the criterion unset.
    if (e->text().trimmed().isEmpty()) return {};
    return e->EditType == etInteger ? QVariant(e->AsInteger()) : QVariant(e->AsDouble());
}

}  // namespace

THoldingSearchFrm::THoldingSearchFrm(const holdingforms::TForms& forms, THoldingWhere* where, QWidget* parent)
    : TaFrm(parent), forms_(forms), where_(where) {
    setObjectName(forms.Name + QStringLiteral("SearchFrm"));
    setWindowTitle(forms.SearchTitle);
    auto* grid = new QGridLayout;
    int row = 0;
    // The lambda captures row by reference, so each label lands on whatever row is current when it
    // is called.
    auto label = [&](const QString& caption, QWidget* box, int column) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(box);
        grid->addWidget(l, row, column);
    };
    for (const holdingforms::TSearchBox& b : forms.Search) {
        const QString field = QString::fromLatin1(b.Field);
        const QString caption = QString::fromUtf8(b.Caption);
        QWidget* box = nullptr;
        switch (b.Kind) {
            case TCriterionBox::Text:
                box = new TzxEdit(this);
                break;
            case TCriterionBox::PickList:
            case TCriterionBox::Publisher: {
                auto* c = new TzxRecordComboBox(this);
                c->SetEditable(true);
                // Editable, so the operator can type a value that is not in the list.
                if (b.Kind == TCriterionBox::PickList)
                    c->FillPickList(b.PickList);
                else
                    c->FillPublishers();
                // Index -1 and empty text make the box open empty instead of on its first entry.
                c->setCurrentIndex(-1);
                c->setCurrentText(QString());
                box = c;
                break;
            }
            case TCriterionBox::NumberRange:
            case TCriterionBox::IntegerRange: {
                auto* from = new TzxEdit(this);
                auto* to = new TzxEdit(this);
                // Both ends share one type: etInteger for an integer range, etNumber otherwise.
                from->EditType = to->EditType = b.Kind == TCriterionBox::IntegerRange ? etInteger : etNumber;
                from->setObjectName(QStringLiteral("edt") + field);
                to->setObjectName(QStringLiteral("edt") + QString::fromLatin1(b.Field2));
                label(caption, from, 0);
                grid->addWidget(from, row, 1);
                label(QStringLiteral("至"), to, 2);
                // row advances only after the "to" box, so one range takes a single row across
                // four columns.
                grid->addWidget(to, row++, 3);
                boxes_.insert(field, from);
                boxes_.insert(QString::fromLatin1(b.Field2), to);
                // continue skips the common placement below, since both boxes are already placed
                // and registered under Field and Field2.
                continue;
            }
            case TCriterionBox::Date: {
                auto* d = new TzxDateTimePicker(this);
                // A date with a checkbox and a null value opens unticked, giving no date
                // criterion.
                d->SetShowCheckbox(true);
                d->SetAsDate(QVariant());
                box = d;
                break;
            }
        }
        box->setObjectName(QStringLiteral("edt") + field);
        label(caption, box, 0);
        // A single box spans columns 1 to 3, level with a range's two boxes.
        grid->addWidget(box, row++, 1, 1, 3);
        boxes_.insert(field, box);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    // front() needs at least one criterion in forms.Search; focus starts on the first box.
    boxes_.value(QString::fromLatin1(forms.Search.front().Field))->setFocus();
}

void THoldingSearchFrm::Confirm() {
    QList<QPair<QString, QVariant>> values;
    // Every value is read first, so a number error raised by numberOf leaves where_ untouched.
    for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it) {
        QVariant value;
        // Pickers are tested first, then combos, then edits; a free-text edit gives its text as
        // typed, and any other edit gives numberOf's result.
        if (auto* d = qobject_cast<TzxDateTimePicker*>(it.value()))
            value = d->AsDate();
        else if (auto* c = qobject_cast<TzxRecordComboBox*>(it.value()))
            value = c->currentText();
        else if (auto* e = qobject_cast<TzxEdit*>(it.value()))
            value = e->EditType == etFree ? QVariant(e->text()) : numberOf(e);
        values.append({it.key(), value});
    }
    // After the reset every box is set, empty ones included, so criteria from before (the keyword
    // and the tree's node) are gone.
    where_->Reset();
    for (const auto& [name, value] : values)
        where_->Set(name, value.typeId() == QMetaType::QDate
                              ? QVariant(QDateTime(value.toDate(), QTime(0, 0)))
                              : value);
    accept();
}

bool THoldingSearchFrm::Search(const holdingforms::TForms& forms, THoldingWhere* where, QWidget* parent) {
    THoldingSearchFrm frm(forms, where, parent);
    return frm.exec() == QDialog::Accepted;
}
