#include "widgets/TzxDateTimePicker.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <functional>

#include "core/TInputRules.h"
#include "core/TMessages.h"
#include "widgets/TzxEdit.h"

#include "widgets/TzxFocus.h"

namespace {

// The date edit of the picker. Qt moves a day past the end of the month to the month's last day
// when the month or year is changed (January 31st, month typed as 02: February 28th) without a
// word; here that edit is refused with a message and the date stays as it was.
class TStrictDateEdit : public QDateTimeEdit {
public:
    TStrictDateEdit(const QDateTime& value, TzxDateTimePicker* picker) : QDateTimeEdit(value, picker) {}
    std::function<QString()> caption;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        refuseMovedDay([&] { QDateTimeEdit::keyPressEvent(event); });
    }
    void stepBy(int steps) override {
        refuseMovedDay([&] { QDateTimeEdit::stepBy(steps); });
    }

private:
    void refuseMovedDay(const std::function<void()>& edit) {
        const QDateTime before = dateTime();
        edit();
        QString typed;
        // A whole date typed that does not exist (the month typed as 02 over a 30th): Qt keeps the
        // text and waits for more keys while the box still holds the old date.
        static const QRegularExpression whole(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
        const QRegularExpressionMatch m = whole.match(text());
        if (m.hasMatch() &&
            !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid()) {
            typed = m.captured(0);
        } else {
            // Or Qt moved the day to the month's last one.
            const QDate after = date();
            if (currentSection() == DaySection || after.day() >= before.date().day() ||
                after.day() != after.daysInMonth())
                return;
            typed = QStringLiteral("%1-%2-%3")
                        .arg(after.year(), 4, 10, QLatin1Char('0'))
                        .arg(after.month(), 2, 10, QLatin1Char('0'))
                        .arg(before.date().day(), 2, 10, QLatin1Char('0'));
        }
        setDateTime(before);
        MessageBox(TMsgKind::Error, TMsgButtons::Ok,
                   QStringLiteral("\r\n%1\t").arg(inputrules::ParseDate(typed, caption()).error));
    }
};

}  // namespace

TzxDateTimePicker::TzxDateTimePicker(QWidget* parent)
    : QWidget(parent),
      check_(new QCheckBox(this)),
      edit_(new TStrictDateEdit(QDateTime::currentDateTime(), this)) {
    static_cast<TStrictDateEdit*>(edit_)->caption = [this] { return Caption(); };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(check_);
    layout->addWidget(edit_, 1);
    check_->setVisible(false);
    edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The dates the system stores; a loan dated 9999-12-31 would fall due in a year 10000.
    edit_->setDateTimeRange(QDateTime(inputrules::MinDate(), QTime(0, 0)),
                            QDateTime(inputrules::MaxDate(), QTime(23, 59, 59)));
    edit_->setCalendarPopup(true);
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    SetBaseColor(edit_, Qt::white);
    FollowFocusColour();
    connect(check_, &QCheckBox::toggled, this, &TzxDateTimePicker::Changed);
    connect(edit_, &QDateTimeEdit::dateTimeChanged, this, &TzxDateTimePicker::Changed);
}

void TzxDateTimePicker::SetShowCheckbox(bool show) {
    showCheckbox_ = show;
    check_->setVisible(show);
}

bool TzxDateTimePicker::Checked() const {
    return check_->isChecked();
}
void TzxDateTimePicker::SetChecked(bool checked) {
    check_->setChecked(checked);
}

QString TzxDateTimePicker::Caption() const {
    // The label that names the box (its buddy), for messages.
    if (parentWidget())
        for (const QLabel* label : parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == edit_ || label->buddy() == this) return label->text().remove(u'&');
    return QStringLiteral("日期");
}

QVariant TzxDateTimePicker::AsDateTime() const {
    if (showCheckbox_ && !check_->isChecked()) return {};
    // While a typed date is impossible (2026-02-30) or out of range the box still holds its
    // previous date: that date is never used in place of what the box shows.
    const QString shown = edit_->text();
    if (shown != edit_->dateTime().toString(edit_->displayFormat())) {
        const inputrules::TDateValue typed = inputrules::ParseDate(shown, Caption());
        if (!typed.Ok()) throw TConvertError(typed.error);
        if (!typed.value.isValid())
            throw TConvertError(QStringLiteral("%1 不是有效的日期.").arg(Caption().remove(u':')));
        return QDateTime(typed.value.date(), edit_->time());
    }
    return edit_->dateTime();
}

QVariant TzxDateTimePicker::AsDate() const {
    const QVariant v = AsDateTime();
    return v.isNull() ? QVariant() : QVariant(v.toDateTime().date());
}

QVariant TzxDateTimePicker::AsTime() const {
    const QVariant v = AsDateTime();
    return v.isNull() ? QVariant() : QVariant(v.toDateTime().time());
}

void TzxDateTimePicker::SetAsDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        edit_->setDateTime(QDateTime(QDate::currentDate(), edit_->time()));
        check_->setChecked(false);
        return;
    }
    edit_->setDateTime(value.toDateTime());
    check_->setChecked(true);
}

void TzxDateTimePicker::SetAsDate(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        SetAsDateTime(QVariant());
        return;
    }
    SetAsDateTime(QDateTime(value.toDate(), QTime(0, 0)));
}

bool TzxDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
                MoveFocusFrom(edit_, key->modifiers() & Qt::ShiftModifier);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
