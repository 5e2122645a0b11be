/*
 * Creates the named fields and captions of the circulation filter bars and turns a field's text
 * back into a query criterion, where a null QVariant means the field sets no limit. Reader fields
 * are read-only and get their value only through the picker button built beside them.
 */
#include "circulation/queries/TQueryFields.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QToolButton>

#include "holdings/common/TzxLookupEdit.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace queryfields {

TzxDateTimePicker* DatePicker(QWidget* parent, const QString& name) {
    auto* picker = new TzxDateTimePicker(parent);
    picker->setObjectName(name);
    picker->SetShowCheckbox(true);
    // Passing a null QVariant starts the picker with no date, so a fresh bar sets no date limit.
    picker->SetAsDate(QVariant());
    return picker;
}

TzxEdit* TextEdit(QWidget* parent, const QString& name) {
    auto* edit = new TzxEdit(parent);
    edit->setObjectName(name);
    return edit;
}

TzxEdit* NumberEdit(QWidget* parent, const QString& name, bool integer) {
    TzxEdit* edit = TextEdit(parent, name);
    edit->EditType = integer ? etInteger : etNumber;
    edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// pick must point at a writable pointer; it receives the new button, which the caller places in
// its layout. The click uses edit as its context, so the connection ends when the edit is
// destroyed.
TzxLookupEdit* ReaderEdit(QWidget* parent, const QString& name, QToolButton** pick) {
    auto* edit = new TzxLookupEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    auto* button = new QToolButton(parent);
    button->setObjectName(name + QStringLiteral("Pick"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("选择读者"));
    QObject::connect(button, &QToolButton::clicked, edit,
                     [edit] { Guarded([edit] { edit->PickReader(); }); });
    *pick = button;
    return edit;
}

QLabel* Caption(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A date picker's own field is its editor; the tick box beside it is no field.
    if (auto* picker = qobject_cast<TzxDateTimePicker*>(field))
        label->setBuddy(picker->Editor());
    else
        label->setBuddy(field);
    return label;
}

QVariant TextValue(const TzxEdit* edit) {
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant NumberValue(const TzxEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

}  // namespace queryfields
