/*
 * Parses and writes "key=value;" connection strings, keeping the entries in their original order
 * in entries_. The constructor splits the text into entries and uses readQuoted for values that
 * start with a quote. Text writes each value through Quote, so a value written by Text parses back
 * to the same value. Value, Has and Set match keys without regard to case and act on the first
 * matching entry.
 */
#include "core/TConnectionString.h"

#include <optional>

namespace {

// A value needs quotes when the unquoted reader would change it: leading or trailing spaces would
// be trimmed and ";" would end it. "=" and both quote marks are quoted too. An empty value is
// written bare and reads back empty.
bool needsQuotes(const QString& value) {
    if (value.isEmpty()) return false;
    if (value.front().isSpace() || value.back().isSpace()) return true;
    for (const QChar c : value)
        if (c == u';' || c == u'=' || c == u'"' || c == u'\'') return true;
    return false;
}

// Reads a quoted value that starts at text[at] (the quote). On success returns the value and
// sets *end just past the entry's ";" (or the end); nothing when the text is not a quoted value.
std::optional<QString> readQuoted(const QString& text, qsizetype at, qsizetype* end) {
    const QChar quote = text[at];
    QString value;
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    for (;;) {
        if (i >= n) return std::nullopt;  // never closed: not a quoted value
        if (text[i] == quote) {
            // A doubled quote stands for one quote character: for example "a""b" reads as a"b.
            if (i + 1 < n && text[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        value += text[i++];
    }
    while (i < n && text[i].isSpace())
        ++i;
    // Text after the closing quote makes the caller fall back to the unquoted reading, which takes
    // the text up to the next ";".
    if (i < n && text[i] != u';') return std::nullopt;  // text after the closing quote
    *end = i < n ? i + 1 : n;
    return value;
}

}  // namespace

TConnectionString::TConnectionString(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An entry without "=" carries nothing.
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        qsizetype v = eq + 1;
        // Leading spaces are skipped here only to find an opening quote; the unquoted path trims
        // them anyway.
        while (v < n && text[v].isSpace() && text[v] != u';')
            ++v;
        std::optional<QString> quoted;
        qsizetype next = n;
        if (v < n && (text[v] == u'"' || text[v] == u'\'')) quoted = readQuoted(text, v, &next);
        QString value;
        if (quoted) {
            value = *quoted;
        } else {
            const qsizetype stop = text.indexOf(u';', v);
            value = text.mid(v, (stop < 0 ? n : stop) - v).trimmed();
            next = stop < 0 ? n : stop + 1;
        }
        // An entry with an empty key is dropped. A repeated key is kept twice, but Value finds
        // only the first.
        if (!key.isEmpty()) entries_.append({key, value});
        i = next;
    }
}

QString TConnectionString::Value(const QString& key) const {
    for (const auto& [k, v] : entries_)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    return QString();
}

bool TConnectionString::Has(const QString& key) const {
    for (const auto& entry : entries_)
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

TConnectionString& TConnectionString::Set(const QString& key, const QString& value) {
    for (auto& entry : entries_) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return *this;
        }
    }
    entries_.append({key, value});
    return *this;
}

QString TConnectionString::Quote(const QString& value) {
    if (!needsQuotes(value)) return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString TConnectionString::Text() const {
    QString text;
    for (const auto& [k, v] : entries_)
        text += k + u'=' + Quote(v) + u';';
    return text;
}

QString TConnectionString::Value(const QString& text, const QString& key) {
    return TConnectionString(text).Value(key);
}

bool IsSqliteProvider(const QString& provider) {
    return provider.trimmed().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}
