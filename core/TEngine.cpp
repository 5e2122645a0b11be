/*
 * Holds the engine-independent parts of TEngine and the parsing of connection strings into
 * TConnectionParams. Translate walks a statement once: it copies text literals whole, quotes
 * bracketed names through the engine's QuoteName, and appends NoLikeEscape after like patterns. It
 * then rewrites a leading "top N" as a trailing limit. CanonicalName uses a process-wide name
 * table that RegisterCanonicalNames fills. Adapters filling a dataset's declared fields use
 * MapDeclaredFields, then UnmappedFields on the map it returned.
 */
#include "core/TEngine.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "core/TConnectionString.h"
#include "core/TDataSet.h"
#include "core/TDbError.h"

TEngine::~TEngine() = default;

QString TEngine::KeptName(const QString& prefix, const QString& suffix) {
    const QString stamp = prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = stamp + suffix;
    // When the stamped name exists, "-2", "-3" and so on are tried in turn, so several kept files
    // in the same second get distinct names. A relative prefix is checked against the working
    // directory.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1-%2%3").arg(stamp).arg(n).arg(suffix);
    return name;
}

std::function<bool(const QString&)>& TEngine::FileFault() {
    // A function-local static: one hook shared by every engine, empty until something assigns it.
    static std::function<bool(const QString&)> fault;
    return fault;
}

namespace {

QHash<QString, QString>& canonicalNames() {
    // Keyed by the lower-case spelling. A later registration of a name differing only in case
    // replaces the earlier spelling.
    static QHash<QString, QString> names;
    return names;
}

}  // namespace

void RegisterCanonicalNames(const QStringList& names) {
    for (const QString& n : names)
        canonicalNames().insert(n.toLower(), n);
}

TConnectionParams TConnectionParams::Parse(const QString& connectionString) {
    const TConnectionString c(connectionString);
    TConnectionParams p;
    p.provider = c.Value(QStringLiteral("Provider"));
    p.dataSource = c.Value(QStringLiteral("Data Source"));
    // A missing or non-numeric Port gives 0. The timeouts keep their defaults only when the key is
    // absent; a present but non-numeric value gives 0.
    p.port = c.Value(QStringLiteral("Port")).toInt();
    p.user = c.Value(QStringLiteral("User ID"));
    p.password = c.Value(QStringLiteral("Password"));
    p.database = c.Value(QStringLiteral("Initial Catalog"));
    p.searchPath = c.Value(QStringLiteral("Search Path"));
    if (c.Has(QStringLiteral("Connect Timeout")))
        p.connectTimeout = c.Value(QStringLiteral("Connect Timeout")).toInt();
    if (c.Has(QStringLiteral("Busy Timeout")))
        p.busyTimeoutMs = c.Value(QStringLiteral("Busy Timeout")).toInt();
    return p;
}

bool TConnectionParams::IsSqlite() const {
    return IsSqliteProvider(provider);
}

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// True when the text so far ends with the word "like" (blanks after it allowed).
bool endsWithLike(const QString& out) {
    int e = int(out.size());
    while (e > 0 && out[e - 1].isSpace())
        --e;
    if (e < 4 || out.mid(e - 4, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) != 0) return false;
    // Trailing blanks are skipped first, and the character before "like" must not be a word
    // character. So "Name like  " matches, while "unlike" does not.
    return e == 4 || !isWordChar(out[e - 5]);
}

// True when the statement names an escape character at position i (blanks first allowed).
bool escapeFollows(const QString& sql, int i) {
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    // "escape" must end at a word boundary or at the end of the statement, so "escaped" does not
    // count.
    return sql.mid(i, 6).compare(QLatin1String("escape"), Qt::CaseInsensitive) == 0 &&
           (i + 6 >= sql.size() || !isWordChar(sql[i + 6]));
}

}  // namespace

QString TEngine::Translate(const QString& sql) const {
    QString out;
    out.reserve(sql.size() + 16);
    const int n = int(sql.size());
    const QString noEscape = NoLikeEscape();
    int i = 0;
    // Without a bracket there are no names to quote, and without "like" no pattern to mark.
    if (!sql.contains(u'[') &&
        (noEscape.isEmpty() || !sql.contains(QLatin1String("like"), Qt::CaseInsensitive))) {
        out = sql;
        i = n;
    }
    while (i < n) {
        const QChar c = sql[i];
        // A "like" pattern given as a parameter.
        if (c == u':' && !noEscape.isEmpty() && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_') &&
            (i == 0 || sql[i - 1] != u':') && endsWithLike(out)) {
            const int start = i++;
            while (i < n && isWordChar(sql[i]))
                ++i;
            out += QStringView(sql).mid(start, i - start);
            if (!escapeFollows(sql, i)) out += noEscape;
            continue;
        }
        if (c == u'\'') {
            const bool likePattern = !noEscape.isEmpty() && endsWithLike(out);
            // Copy a text literal as it is, '' included.
            const int start = i++;
            // A doubled quote stays inside the literal. An unterminated literal runs to the end of
            // the statement, so brackets inside any literal are never quoted.
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
            if (likePattern && !escapeFollows(sql, i)) out += noEscape;
            continue;
        }
        if (c == u'[') {
            const int end = sql.indexOf(u']', i + 1);
            // A "[" without a closing "]" is copied as an ordinary character.
            if (end > i) {
                out += QuoteName(sql.mid(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    // "select top N ..." becomes "select ... limit N" on both engines.
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Most statements have no "top": the pattern runs only on those that might.
    if (!out.contains(QLatin1String("top"), Qt::CaseInsensitive)) return out;
    const QRegularExpressionMatch m = top.match(out);
    if (m.hasMatch()) {
        // For example, "select top 5 * from t;" becomes "select * from t limit 5". Trailing
        // semicolons and spaces are chopped so that the limit is not placed after them.
        QString rest = out.mid(m.capturedEnd());
        while (rest.endsWith(u';') || rest.endsWith(u' '))
            rest.chop(1);
        out = m.captured(1) + rest + QStringLiteral(" limit ") + m.captured(2);
    }
    return out;
}

QString TEngine::DateTimeText(const QDateTime& value) {
    if (value.time().msec() != 0) return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString TEngine::CanonicalName(const QString& resultName, const QString& sql) {
    // A name with any upper-case letter is kept as the engine returned it. Only all-lower-case
    // names are looked up.
    if (resultName != resultName.toLower()) return resultName;
    // The statement's own spelling (an alias such as "CataMark"), found as a whole word.
    qsizetype from = 0;
    while (true) {
        const qsizetype at = sql.indexOf(resultName, from, Qt::CaseInsensitive);
        if (at < 0) break;
        const qsizetype end = at + resultName.size();
        const bool wordStart = at == 0 || !(sql[at - 1].isLetterOrNumber() || sql[at - 1] == u'_');
        const bool wordEnd = end >= sql.size() || !(sql[end].isLetterOrNumber() || sql[end] == u'_');
        // For example, the result name "catamark" with "select x as CataMark" gives "CataMark".
        // Failing a whole-word match in the statement, the registry is tried, then the name
        // itself.
        if (wordStart && wordEnd) return sql.mid(at, resultName.size());
        from = at + 1;
    }
    return canonicalNames().value(resultName, resultName);
}

TDbError TEngine::statementError(TDbError::Kind kind, const QString& providerMessage,
                                 const QString& sql) const {
    // Whitespace around the provider's message is trimmed; the SQL is kept apart for TDbError.
    return TDbError(kind, providerMessage.trimmed(), sql);
}

std::vector<int> TEngine::MapDeclaredFields(TDataSet& into, const QStringList& resultNames) {
    std::vector<int> map(size_t(resultNames.size()), -1);
    std::vector<bool> found(size_t(into.FieldCount()), false);
    for (int i = 0; i < resultNames.size(); ++i) {
        const int f = into.FieldIndex(resultNames[i]);
        // The first result column matching a field wins; a later duplicate column stays -1.
        // Calculated fields are never mapped.
        if (f >= 0 && !found[size_t(f)] && !into.Field(f)->Calculated) {
            map[size_t(i)] = f;
            found[size_t(f)] = true;
        }
    }
    // Raises for the first declared, non-calculated field left without a column.
    for (int f = 0; f < into.FieldCount(); ++f)
        if (!found[size_t(f)] && !into.Field(f)->Calculated)
            throw TDbError(TDbError::Kind::Field,
                           QStringLiteral("Field '%1' not found").arg(into.Field(f)->FieldName()));
    return map;
}

std::vector<int> TEngine::UnmappedFields(const TDataSet& into, const std::vector<int>& map) {
    std::vector<int> unmapped;
    // Every field index absent from the map. After MapDeclaredFields has succeeded, these are only
    // calculated fields.
    for (int f = 0; f < into.FieldCount(); ++f)
        if (std::find(map.begin(), map.end(), f) == map.end()) unmapped.push_back(f);
    return unmapped;
}
