#pragma once

#include <QString>
#include <QVariant>

class QGridLayout;
class QLabel;
class QToolButton;
class QWidget;
class TzxDateTimePicker;
class TzxEdit;
class TzxLookupEdit;

// The fields the circulation query windows build their filter bars from, so that every bar reads
// its criteria the same way.
namespace queryfields {

// A date picker with its tick box, unticked (no limit).
TzxDateTimePicker* DatePicker(QWidget* parent, const QString& name);
// A text field; number fields take digits only.
TzxEdit* TextEdit(QWidget* parent, const QString& name);
TzxEdit* NumberEdit(QWidget* parent, const QString& name, bool integer = false);
// The read-only reader field of a filter bar and its "..." button, which opens the reader picker.
TzxLookupEdit* ReaderEdit(QWidget* parent, const QString& name, QToolButton** pick);
// A caption whose buddy is the field.
QLabel* Caption(const QString& text, QWidget* field, QWidget* parent);

// A field's criterion: null when empty (or not a number for a number field).
QVariant TextValue(const TzxEdit* edit);
QVariant NumberValue(const TzxEdit* edit);

}  // namespace queryfields
