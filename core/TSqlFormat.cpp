/*
 * Turns typed criteria into SQL text: escaping helpers for literals and LIKE patterns, a
 * printf-like filler, and TSqlWhere, which grows a condition one criterion at a time. Each
 * TSqlWhere method formats its value and hands it to Raw, which passes the condition so far as the
 * first value so that the format's leading %s takes it. A criterion whose value is absent leaves
 * the condition unchanged. Date criteria take their literals from gDatabase, so the global
 * database must be set before they are added.
 */
#include "core/TSqlFormat.h"

#include "core/TDataSet.h"
#include "core/TDatabase.h"

QString SqlEscape(const QString& text) {
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return s;
}

// The backslash goes before the character and an apostrophe is doubled after it: "5%_a'b" becomes
// "5\%\_a''b".
QString SqlLikeEscape(const QString& text) {
    QString s;
    s.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') s += u'\\';
        s += c;
        if (c == u'\'') s += u'\'';
    }
    return s;
}

// Nothing is doubled here, since the result is bound rather than written into the statement: "a_b"
// becomes "%a\_b%".
QString LikeContainsPattern(const QString& text) {
    QString s(u'%');
    s.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') s += u'\\';
        s += c;
    }
    return s + u'%';
}

QString SqlQuote(const QString& text) {
    return u'\'' + SqlEscape(text) + u'\'';
}

// QString::number ignores the locale, so 3.456 always gives "3.46" with a point.
QString SqlFloat(double value) {
    return QString::number(value, 'f', 2);
}

// "%%" gives "%", and each %s, %d or %f takes the next value. A "%" followed by anything else, or
// standing last, is copied as it is: FormatSql("%s and a=%d", {"x", "5"}) gives "x and a=5".
QString FormatSql(const QString& format, const QStringList& values) {
    QString out;
    out.reserve(format.size() + 64);
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'%' && i + 1 < format.size()) {
            const QChar t = format[i + 1];
            if (t == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (t == u's' || t == u'd' || t == u'f') {
                // A placeholder with no value left gets empty text, and values beyond the
                // placeholders are ignored.
                out += next < values.size() ? values[next] : QString();
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TSqlWhere::TSqlWhere(const QString& start) : cond_(start), startedEmpty_(start.isEmpty()) {}

void TSqlWhere::Raw(const QString& format, const QStringList& values) {
    // With cond_ " where x=1 ", the format "%s and y=%d" and the value "7", the condition becomes
    // " where x=1  and y=7".
    cond_ = FormatSql(format, QStringList{cond_} + values);
}

void TSqlWhere::Fixed(const QString& format) {
    Raw(format, {});
}

void TSqlWhere::Integer(const QString& format, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return;
    Raw(format, {QString::number(value.toLongLong())});
}

void TSqlWhere::Float(const QString& format, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return;
    Raw(format, {SqlFloat(value.toDouble())});
}

void TSqlWhere::Text(const QString& format, const QString& value) {
    if (value.isEmpty()) return;
    Raw(format, {SqlEscape(value)});
}

void TSqlWhere::Contains(const QString& column, const QString& value) {
    if (value.isEmpty()) return;
    // Each "%%" becomes "%", so the value "ab" appends " and <column> like '%ab%' escape '\'".
    Raw(QStringLiteral("%s and ") + column + QStringLiteral(" like '%%%s%%' escape '\\'"),
        {SqlLikeEscape(value)});
}

void TSqlWhere::Date(const QString& format, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return;
    // A QDate is taken at midnight.
    const QDateTime dt =
        value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
    const QString literal = gDatabase->DateLiteral(dt);
    // A format naming the date more than once takes it each time.
    const int count = int(format.count(QStringLiteral("%s"))) - 1;
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << literal;
    Raw(format, values);
}

void TSqlWhere::DateUntil(const QString& format, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return;
    const QDate day = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    // The day after is computed by QDate::addDays, so the last day of a month or year rolls over
    // to the next.
    Date(format, QVariant(day.addDays(1)));
}

void TSqlWhere::Day(const QString& format, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return;
    const QDate day = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    const QString literals[] = {gDatabase->DateLiteral(QDateTime(day, QTime(0, 0))),
                                gDatabase->DateLiteral(QDateTime(day.addDays(1), QTime(0, 0)))};
    const int count = int(format.count(QStringLiteral("%s"))) - 1;
    QStringList values;
    // The literals alternate: the first, third and later odd placeholders get the day, the even
    // ones the day after, as the ">=" then "<" pairs need.
    for (int i = 0; i < count; ++i)
        values << literals[i % 2];
    Raw(format, values);
}

void TSqlWhere::Integer(const QString& format, const TField* field) {
    if (!field->IsNull()) Integer(format, QVariant(field->AsLargeInt()));
}
void TSqlWhere::Float(const QString& format, const TField* field) {
    if (!field->IsNull()) Float(format, QVariant(field->AsFloat()));
}
// There is no null test here: a null field's text is empty, and Text skips it.
void TSqlWhere::Text(const QString& format, const TField* field) {
    Text(format, field->AsString());
}
void TSqlWhere::Contains(const QString& column, const TField* field) {
    Contains(column, field->AsString());
}
void TSqlWhere::Date(const QString& format, const TField* field) {
    if (!field->IsNull()) Date(format, QVariant(field->AsDateTime()));
}
void TSqlWhere::DateUntil(const QString& format, const TField* field) {
    if (!field->IsNull()) DateUntil(format, QVariant(field->AsDateTime()));
}
void TSqlWhere::Day(const QString& format, const TField* field) {
    if (!field->IsNull()) Day(format, QVariant(field->AsDateTime()));
}

// The builder's start is kept as given. From an empty start, " and a=1 and b=2" becomes " where
// a=1 and b=2", and with no criteria the condition stays empty.
QString TSqlWhere::Condition() const {
    if (!startedEmpty_) return cond_;
    QString c = cond_;
    const int at = c.indexOf(QStringLiteral(" and "));
    if (at >= 0) c.replace(at, 5, QStringLiteral(" where "));
    return c;
}
