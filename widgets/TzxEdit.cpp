/*
 * A line edit that filters typed characters by EditType and turns Enter into focus movement when
 * TabOnEnter is set. It converts its text to and from numbers, dates and variants. Getters throw
 * TConvertError on text that does not parse, and an empty text reads as 0 for numbers. Setters
 * write zero and null as an empty text.
 */
#include "widgets/TzxEdit.h"

#include <QKeyEvent>

#include "core/TInputRules.h"
#include "core/TMessages.h"
#include "widgets/TzxFocus.h"

namespace {

// The process-wide formats: "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss".
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString numberText(double value) {
    // Uses 15 significant digits, so 0.1 shows as "0.1" rather than a longer binary expansion.
    return QString::number(value, 'g', 15);
}

}  // namespace

TzxEdit::TzxEdit(QWidget* parent) : QLineEdit(parent) {
    FollowFocusColour();
}

bool TzxEdit::AcceptsChar(TEditType type, const QString& text, QChar c) {
    switch (type) {
        case etFree:
            return true;
        case etInteger:
            return c.isDigit();
        case etNumber:
            // A point is accepted only after some text and only once. A zero is refused when the
            // text starts with '0' and has no point. Example: text "0" plus '0' is refused, while
            // "0." plus '0' is accepted.
            if (c == u'.') return !text.isEmpty() && !text.contains(u'.');
            if (c == u'0') return text.contains(u'.') || !text.startsWith(u'0');
            return c.isDigit();
    }
    return true;
}

void TzxEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Shift or the keypad flag may accompany Enter; Ctrl or Alt with Enter falls through to
    // QLineEdit.
    if (enter && TabOnEnter && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    // Only typed characters are filtered; editing and navigation keys and shortcuts pass.
    const QString typed = event->text();
    // Keys with Ctrl pass through, so shortcuts keep working.
    if (EditType != etFree && typed.size() == 1 && typed[0].isPrint() &&
        !(event->modifiers() & Qt::ControlModifier) && !AcceptsChar(EditType, text(), typed[0])) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TzxEdit::Accepts(const QString& error) {
    if (error.isEmpty()) return true;
    MessageBox(TMsgKind::Error, TMsgButtons::Ok, QStringLiteral("\r\n%1\t").arg(error));
    // Selecting all lets the operator retype the refused value at once.
    setFocus();
    selectAll();
    return false;
}

double TzxEdit::AsDouble() const {
    const QString t = text().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw TConvertError(QStringLiteral("\"%1\" 不是有效的数字.").arg(text()));
    return v;
}

int TzxEdit::AsInteger() const {
    const QString t = text().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw TConvertError(QStringLiteral("\"%1\" 不是有效的整数.").arg(text()));
    return v;
}

QVariant TzxEdit::AsDate() const {
    const QVariant dt = AsDateTime();
    return dt.isNull() ? QVariant() : QVariant(dt.toDateTime().date());
}

QVariant TzxEdit::AsDateTime() const {
    // Impossible dates are refused, never moved; only 1900-2100 is stored.
    const inputrules::TDateValue d = inputrules::ParseDate(text(), QStringLiteral("日期"));
    if (!d.Ok()) throw TConvertError(d.error);
    // A parse that succeeds without a valid value reads as null.
    return d.value.isValid() ? QVariant(d.value) : QVariant();
}

QVariant TzxEdit::AsVariant() const {
    // An empty text is null whatever the type, although AsDouble and AsInteger give 0 for it.
    if (text().isEmpty()) return {};
    if (EditType == etNumber) return AsDouble();
    if (EditType == etInteger) return AsInteger();
    return text();
}

void TzxEdit::SetAsDouble(double value) {
    setText(value == 0 ? QString() : numberText(value));
}
void TzxEdit::SetAsInteger(int value) {
    setText(value == 0 ? QString() : QString::number(value));
}

void TzxEdit::SetAsDate(const QVariant& value) {
    setText(value.isNull() || !value.isValid() ? QString() : value.toDate().toString(kDate));
}

void TzxEdit::SetAsDateTime(const QVariant& value) {
    setText(value.isNull() || !value.isValid() ? QString() : value.toDateTime().toString(kDateTime));
}

void TzxEdit::SetAsVariant(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        clear();
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            SetAsDouble(value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            // A LongLong value goes through toInt, since SetAsInteger takes an int.
            SetAsInteger(value.toInt());
            break;
        case QMetaType::QDate:
            SetAsDate(value);
            break;
        case QMetaType::QDateTime:
            SetAsDateTime(value);
            break;
        // Any other type, strings included, is shown as QVariant::toString renders it.
        default:
            setText(value.toString());
    }
}
