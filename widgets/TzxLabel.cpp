/*
 * Writes dates as yyyy-MM-dd and numbers with up to 15 significant digits, and reads them back in
 * the same form; text that does not parse reads as null.
 */
#include "widgets/TzxLabel.h"

#include <QDate>

TzxLabel::TzxLabel(QWidget* parent) : QLabel(parent) {}

void TzxLabel::SetAsDate(const QVariant& date) {
    setText(date.isNull() || !date.isValid() ? QString()
                                             : date.toDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TzxLabel::SetAsFloat(double value) {
    // With 15 digits, 0.1 shows as 0.1 rather than with a binary tail.
    setText(QString::number(value, 'g', 15));
}

QVariant TzxLabel::AsDate() const {
    const QDate d = QDate::fromString(text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant TzxLabel::AsFloat() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}
