/*
 * Checks and normalizes typed, pasted or imported money amounts, dates and single-line texts into
 * the form they are stored in, handing back either the value or a Chinese message that names the
 * field. Every money check, typed or numeric, ends in bounded, which rounds to the fen and then
 * applies one of three sign rules under an upper bound. Typed amounts first pass parsed, which
 * admits only plain decimal notation. Dates are read by a regular expression into QDate and QTime
 * and then held to CheckDate's fixed range. Text widths come from a table built from TSchema on
 * the first call of Width; CleanTexts rewrites each field in place and throws one TDbError that
 * lists every field too long for its column.
 */
#include "core/TInputRules.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

#include "core/TDbError.h"
#include "core/TSchema.h"

namespace inputrules {

namespace {

// "充值金额:" names the field as "充值金额".
QString fieldName(const QString& caption) {
    QString name = caption.trimmed();
    // The loop takes off a whole run of trailing colons, ASCII or full-width. A blank between two
    // colons stops it, because trimming happens only before and after the loop: "a : :" gives "a
    // :".
    while (name.endsWith(u':') || name.endsWith(u'：'))
        name.chop(1);
    return name.trimmed();
}

// Gives a readable text for values that have no typed form. Fifteen significant digits hide binary
// noise, so 0.1 + 0.2 shows as "0.3" rather than "0.30000000000000004".
QString amountText(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(value, 'g', 15);
}

// Which amounts a field takes besides the upper bound on their size.
enum class TSign { Positive, NonNegative, NonZero };

TAmount bounded(double value, const QString& caption, TSign sign, double max, const QString& typed) {
    TAmount a;
    const QString shown = typed.isNull() ? amountText(value) : typed;
    // A value that is not finite is refused before rounding, and the value stays at its default of
    // 0.
    if (!std::isfinite(value)) {
        a.error = QStringLiteral("%1 \"%2\" 不是有效的金额.").arg(fieldName(caption), shown);
        return a;
    }
    a.value = RoundFen(value);
    bool inRange = false;
    QString rule;
    switch (sign) {
        case TSign::Positive:
            inRange = a.value > 0 && a.value <= max;
            rule = QStringLiteral("必须大于 0 元, 且不超过 %1 元").arg(QString::number(max));
            break;
        case TSign::NonNegative:
            inRange = a.value >= 0 && a.value <= max;
            rule = QStringLiteral("必须在 0 到 %1 元之间").arg(QString::number(max));
            break;
        case TSign::NonZero:
            // NonZero compares the magnitude with max, so -50 (a deposit handed back) passes,
            // while 0 and -100000.01 are refused.
            inRange = a.value != 0 && std::abs(a.value) <= max;
            rule =
                QStringLiteral("不能为 0, 且在 -%1 到 %1 元之间 (退还押金填负数)").arg(QString::number(max));
            break;
    }
    // On a range failure the value is reset to 0, so the out-of-range amount is not handed back
    // beside the error.
    if (!inRange) {
        a.error = QStringLiteral("%1 \"%2\" 超出范围: %3.").arg(fieldName(caption), shown, rule);
        a.value = 0;
    }
    return a;
}

TAmount parsed(const QString& text, const QString& caption, TSign sign, double max) {
    // The pattern takes an optional sign, then digits with an optional fraction, or a leading dot:
    // "12.", ".5" and "-3" match, while "1e3", "nan" and "1,000" do not.
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    const QString t = text.trimmed();
    // An empty text is run through the same bounds as 0, shown as "0". A payment is therefore
    // refused for not being above 0, while a daily rate accepts it.
    if (t.isEmpty()) return bounded(0, caption, sign, max, QStringLiteral("0"));
    bool ok = false;
    const double v = plain.match(t).hasMatch() ? t.toDouble(&ok) : 0;
    if (!ok) {
        TAmount a;
        a.error = QStringLiteral("%1 \"%2\" 不是有效的金额.").arg(fieldName(caption), text);
        return a;
    }
    return bounded(v, caption, sign, max, t);
}

}  // namespace

double RoundFen(double value) {
    if (!std::isfinite(value)) return value;
    // The nudge (far below a fen, far above the error of the multiplication for any sane amount)
    // takes a half typed in decimal, stored just below it, to the side it was typed on.
    const double cents = value * 100.0;
    return std::round(cents + std::copysign(1e-6, cents)) / 100.0;
}

TAmount Payment(double value, const QString& caption) {
    return bounded(value, caption, TSign::Positive, kMaxPayment, QString());
}

// A deposit movement uses the payment bound on both sides of zero.
TAmount DepositChange(double value, const QString& caption) {
    return bounded(value, caption, TSign::NonZero, kMaxPayment, QString());
}

TAmount Price(double value, const QString& caption) {
    return bounded(value, caption, TSign::NonNegative, kMaxPayment, QString());
}

TAmount DailyRate(double value, const QString& caption) {
    return bounded(value, caption, TSign::NonNegative, kMaxDailyRate, QString());
}

TAmount ParsePayment(const QString& text, const QString& caption) {
    return parsed(text, caption, TSign::Positive, kMaxPayment);
}

TAmount ParseDepositChange(const QString& text, const QString& caption) {
    return parsed(text, caption, TSign::NonZero, kMaxPayment);
}

TAmount ParseDailyRate(const QString& text, const QString& caption) {
    return parsed(text, caption, TSign::NonNegative, kMaxDailyRate);
}

QDate MinDate() {
    return QDate(1900, 1, 1);
}

QDate MaxDate() {
    return QDate(2100, 12, 31);
}

// Validity is tested before the range, so a null QDate gets the "not a valid date" message. Both
// range ends are inclusive.
QString CheckDate(const QDate& date, const QString& caption) {
    if (!date.isValid()) return QStringLiteral("%1 不是有效的日期.").arg(fieldName(caption));
    if (date < MinDate() || date > MaxDate())
        return QStringLiteral("%1 %2 超出范围: 日期必须在 %3 到 %4 之间.")
            .arg(fieldName(caption), date.toString(QStringLiteral("yyyy-MM-dd")),
                 MinDate().toString(QStringLiteral("yyyy-MM-dd")),
                 MaxDate().toString(QStringLiteral("yyyy-MM-dd")));
    return {};
}

TDateValue ParseDate(const QString& text, const QString& caption) {
    // The pattern takes a four-digit year, a month and a day of one or two digits, and optionally
    // a time after a blank or a 'T' with optional seconds. "2024-3-5 9:07" gives 2024-03-05
    // 09:07:00.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    TDateValue d;
    const QString t = text.trimmed();
    // An empty text returns the default TDateValue: no error and an invalid value.
    if (t.isEmpty()) return d;
    const QRegularExpressionMatch m = form.match(t);
    const QDate date =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    // With no time the value is midnight. Missing seconds read as 0, because the empty capture
    // converts to 0, and an hour such as 25 makes the time invalid.
    const QTime time = !m.hasMatch() || m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // QDate refuses February 30th rather than moving it: an impossible date stays an error.
    if (!date.isValid() || !time.isValid()) {
        d.error =
            QStringLiteral("%1 \"%2\" 不是有效的日期, 请按 yyyy-mm-dd 输入.").arg(fieldName(caption), text);
        return d;
    }
    // The range check comes only after the shape check. The value is filled in only when the date
    // is in range, so a refused date leaves it invalid.
    d.error = CheckDate(date, caption);
    if (d.Ok()) d.value = QDateTime(date, time);
    return d;
}

// Every character of the control, format, line-separator and paragraph-separator categories is
// dropped, not replaced. A tab is a control character, so "a\tb" becomes "ab". Ordinary spaces are
// kept.
QString SingleLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format) continue;
        // Line and paragraph separators end a line as much as a line feed does.
        if (cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph) continue;
        out += c;
    }
    return out;
}

// Trimming comes after SingleLine, so blanks that were inside removed control characters are
// trimmed too: "\t ABC \n" gives "ABC".
QString Code(const QString& text) {
    return SingleLine(text).trimmed();
}

// The map is keyed "table.column" in lower case and is filled once, on the first call, from
// TSchema::Tables(). Only Text columns enter it, so memo and other kinds, and unknown names, give
// 0. Look-ups ignore case.
int Width(const QString& table, const QString& column) {
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> w;
        for (const TTableDef& t : TSchema::Tables())
            for (const TColumnDef& c : t.columns)
                if (c.kind == TColumnKind::Text)
                    w.insert(t.name.toLower() + u'.' + c.name.toLower(), c.size > 0 ? c.size : kUnsizedWidth);
        return w;
    }();
    return widths.value(table.toLower() + u'.' + column.toLower(), 0);
}

// Lengths are counted in UTF-16 units, so a character outside the Basic Multilingual Plane counts
// as two. A width of 0 means no check.
QString CheckWidth(const QString& table, const QString& column, const QString& text, const QString& caption) {
    const int width = Width(table, column);
    if (width <= 0 || text.size() <= width) return {};
    return QStringLiteral("%1 太长: 最多 %2 个字符, 现在是 %3 个.")
        .arg(fieldName(caption))
        .arg(width)
        .arg(text.size());
}

// *cut is written on every call that passes a pointer, false when nothing was cut.
QString FitWidth(const QString& table, const QString& column, const QString& text, bool* cut) {
    const int width = Width(table, column);
    const bool tooLong = width > 0 && text.size() > width;
    if (cut) *cut = tooLong;
    if (!tooLong) return text;
    // A surrogate pair is never split in two.
    int n = width;
    // If the last kept unit is a high surrogate, it is dropped with its partner. The result may
    // then be one unit shorter than the width: with width 5 and a pair at units 4 and 5, four
    // units are kept.
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

// Each text is rewritten in place before any error is raised, including texts whose own check
// passes. The throw comes only after every field has been checked, so one message lists every
// field that is too long, one per line. Fields whose column has no width are skipped, and an empty
// caption falls back to the column name.
void CleanTexts(const QString& table, const std::vector<TTextField>& fields) {
    QStringList errors;
    for (const TTextField& f : fields) {
        if (Width(table, f.column) <= 0) continue;
        *f.text = f.code ? Code(*f.text) : SingleLine(*f.text);
        const QString error =
            CheckWidth(table, f.column, *f.text, f.caption.isEmpty() ? f.column : f.caption);
        if (!error.isEmpty()) errors << error;
    }
    if (!errors.isEmpty()) throw TDbError(TDbError::Kind::Field, errors.join(QStringLiteral("\r\n")));
}

}  // namespace inputrules
