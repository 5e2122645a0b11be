#include "core/TSearchKeys.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TIsbn.h"
#include "core/TSqlFormat.h"

namespace searchkeys {

namespace {

// Titles read and written per round of a rebuild: bounded memory at any library size.
constexpr int kRebuildBatch = 20000;
// A keyword's pairs the condition intersects at most: more would narrow little and cost reads.
constexpr int kKeywordGrams = 4;
// Titles of a pair counted at most when the keyword's rarest pair is chosen.
constexpr int kCountedTitles = 1000;

QStringList isbnForms(const QString& typed) {
    QStringList forms = isbn::IsbnForms(typed);
    if (!forms.contains(typed)) forms << typed;
    return forms;
}

QStringList issnForms(const QString& typed) {
    QStringList forms{isbn::Compact(typed)};
    for (const QString& f : {isbn::FormatIssn(typed), typed})
        if (!forms.contains(f)) forms << f;
    return forms;
}

TSearchKeyDef describe(const char* table, const char* other, const char* number, const char* numberTable,
                       const char* gramTable, QString (*key)(const QString&),
                       QStringList (*forms)(const QString&)) {
    TSearchKeyDef d;
    d.Table = QString::fromLatin1(table);
    d.NumberColumn = QString::fromLatin1(number);
    d.Columns = {QStringLiteral("Code"), QStringLiteral("Name"), d.NumberColumn, QStringLiteral("Ping"),
                 QString::fromLatin1(other)};
    d.NumberTable = QString::fromLatin1(numberTable);
    d.GramTable = QString::fromLatin1(gramTable);
    d.NumberKey = key;
    d.NumberForms = forms;
    return d;
}

quint32 folded(QChar c) {
    return c.toLower().unicode();
}

void addGrams(const QString& text, QSet<int>& out) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        out.insert(int((folded(text[i]) << 16) | folded(text[i + 1])));
}

QString numberList(const QList<int>& numbers) {
    QStringList texts;
    texts.reserve(numbers.size());
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(u',');
}

// The pairs of a title from its row (Id first, then def.Columns).
QList<int> rowGrams(const TDataSet& rows, int firstColumn, int columns) {
    QSet<int> grams;
    for (int c = 0; c < columns; ++c)
        addGrams(rows.Field(firstColumn + c)->AsString(), grams);
    return QList<int>(grams.begin(), grams.end());
}

QString selectColumns(const TSearchKeyDef& def) {
    return QStringLiteral("select Id, %1 from %2").arg(def.Columns.join(QStringLiteral(", ")), def.Table);
}

// The key rows of titles, gathered to be written in one statement per table.
class TKeyRows {
public:
    TKeyRows() {
        keys_.AddField(TFieldKind::Integer, QStringLiteral("Id"));
        keys_.AddField(TFieldKind::Text, QStringLiteral("Number"), 50);
        grams_.AddField(TFieldKind::Integer, QStringLiteral("Gram"));
        grams_.AddField(TFieldKind::Integer, QStringLiteral("Id"));
        keys_.BeginLoad();
        grams_.BeginLoad();
    }
    void Add(const TSearchKeyDef& def, int id, const QString& number, const QList<int>& grams) {
        keys_.LoadInteger(0, id);
        const QByteArray key = def.NumberKey(number).toUtf8();
        keys_.LoadText(1, key.constData(), size_t(key.size()));
        keys_.EndLoadRow();
        for (int g : grams) {
            grams_.LoadInteger(0, g);
            grams_.LoadInteger(1, id);
            grams_.EndLoadRow();
        }
    }
    void Write(TDatabase& db, const TSearchKeyDef& def) {
        keys_.EndLoad();
        grams_.EndLoad();
        db.Engine()->BulkInsert(def.NumberTable, keys_);
        db.Engine()->BulkInsert(def.GramTable, grams_);
    }

private:
    TDataSet keys_;
    TDataSet grams_;
};

void deleteGrams(TDatabase& db, const TSearchKeyDef& def, int id, const QList<int>& grams) {
    if (grams.isEmpty()) return;
    db.ExecuteSql(
        QStringLiteral("delete from %1 where Id=:Id and Gram in (%2)").arg(def.GramTable, numberList(grams)),
        {DBParam(QStringLiteral("Id"), id)});
}

}  // namespace

const TSearchKeyDef& Books() {
    static const TSearchKeyDef d =
        describe("books", "Author", "ISBN", "bookisbns", "bookgrams", &isbn::IsbnKey, &isbnForms);
    return d;
}

const TSearchKeyDef& Journals() {
    static const TSearchKeyDef d =
        describe("journals", "Editor", "ISSN", "journalissns", "journalgrams", &isbn::Compact, &issnForms);
    return d;
}

QList<int> Grams(const QStringList& texts) {
    QSet<int> grams;
    for (const QString& t : texts)
        addGrams(t, grams);
    return QList<int>(grams.begin(), grams.end());
}

void Forget(TDatabase& db, const TSearchKeyDef& def, int id) {
    TDataSet row;
    db.Fetch(selectColumns(def) + QStringLiteral(" where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}, row,
             false);
    if (!row.IsEmpty()) deleteGrams(db, def, id, rowGrams(row, 1, int(def.Columns.size())));
}

void Store(TDatabase& db, const TSearchKeyDef& def, int id, const QVariantMap& values) {
    const QString key = def.NumberKey(values.value(def.NumberColumn).toString());
    db.UpdateOrInsert(QStringLiteral("update %1 set Number=:Number where Id=:Id").arg(def.NumberTable),
                      QStringLiteral("insert into %1(Number, Id) values (:Number, :Id)").arg(def.NumberTable),
                      {DBParam(QStringLiteral("Number"), key), DBParam(QStringLiteral("Id"), id)});
    QStringList texts;
    for (const QString& c : def.Columns)
        texts << values.value(c).toString();
    const QList<int> grams = Grams(texts);
    if (grams.isEmpty()) return;
    // Pairs a path around the saves may have left are taken out first, so none is held twice.
    deleteGrams(db, def, id, grams);
    QStringList rows;
    rows.reserve(grams.size());
    const QString tail = u',' + QString::number(id) + u')';
    for (int g : grams)
        rows << u'(' + QString::number(g) + tail;
    db.ExecuteSql(QStringLiteral("insert into %1(Gram, Id) values %2").arg(def.GramTable, rows.join(u',')));
}

void StoreNew(TDatabase& db, const TSearchKeyDef& def, int firstId, const std::vector<QVariantMap>& values) {
    if (values.empty()) return;
    // Keys a path around the saves may have left under these Ids are taken out first, as Store does.
    const TDBParameters range{DBParam(QStringLiteral("A"), firstId),
                              DBParam(QStringLiteral("B"), firstId + int(values.size()) - 1)};
    for (const QString& table : {def.NumberTable, def.GramTable})
        db.ExecuteSql(QStringLiteral("delete from %1 where Id>=:A and Id<=:B").arg(table), range);
    TKeyRows keys;
    QStringList texts;
    for (size_t i = 0; i < values.size(); ++i) {
        texts.clear();
        for (const QString& c : def.Columns)
            texts << values[i].value(c).toString();
        keys.Add(def, firstId + int(i), values[i].value(def.NumberColumn).toString(), Grams(texts));
    }
    keys.Write(db, def);
}

void Drop(TDatabase& db, const TSearchKeyDef& def, int id) {
    Forget(db, def, id);
    db.ExecuteSql(QStringLiteral("delete from %1 where Id=:Id").arg(def.NumberTable),
                  {DBParam(QStringLiteral("Id"), id)});
}

void Rebuild(TDatabase& db, const TSearchKeyDef& def) {
    TTransaction tx(db);
    db.ExecuteSql(QStringLiteral("delete from %1").arg(def.NumberTable));
    db.ExecuteSql(QStringLiteral("delete from %1").arg(def.GramTable));
    TDataSet range;
    db.Fetch(QStringLiteral("select min(Id), max(Id) from %1").arg(def.Table), {}, range, false);
    const qint64 first = range.Field(0)->AsLargeInt(), last = range.Field(1)->AsLargeInt();
    const int columns = int(def.Columns.size());
    for (qint64 from = first; !range.Field(0)->IsNull() && from <= last; from += kRebuildBatch) {
        TDataSet rows;
        db.Fetch(selectColumns(def) + QStringLiteral(" where Id>=:A and Id<:B"),
                 {DBParam(QStringLiteral("A"), from), DBParam(QStringLiteral("B"), from + kRebuildBatch)},
                 rows, false);
        TKeyRows keys;
        const int number = int(def.Columns.indexOf(def.NumberColumn)) + 1;
        for (rows.First(); !rows.Eof(); rows.Next())
            keys.Add(def, rows.Field(0)->AsInteger(), rows.Field(number)->AsString(),
                     rowGrams(rows, 1, columns));
        keys.Write(db, def);
    }
    tx.Commit();
}

void RebuildAll(TDatabase& db) {
    Rebuild(db, Books());
    Rebuild(db, Journals());
}

QString NumberCondition(const TSearchKeyDef& def, const QString& typed) {
    // One statement text: the bound form with each placeholder replaced by its quoted value, in
    // one pass over the template, so that no value is ever read as a placeholder.
    TDBParameters values;
    const QString bound = NumberCondition(def, typed, QStringLiteral("n"), &values);
    QString sql;
    qsizetype at = 0;
    static const QRegularExpression placeholder(QStringLiteral(":n\\d+"));
    for (auto it = placeholder.globalMatch(bound); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sql += QStringView(bound).mid(at, m.capturedStart() - at);
        for (const TDBParameter& v : values)
            if (u':' + v.Name == m.captured()) sql += SqlQuote(v.Value.toString());
        at = m.capturedEnd();
    }
    return sql + bound.mid(at);
}

QString NumberCondition(const TSearchKeyDef& def, const QString& typed, const QString& prefix,
                        TDBParameters* values) {
    QStringList forms;
    const QStringList typedForms = def.NumberForms(typed);
    for (qsizetype i = 0; i < typedForms.size(); ++i) {
        const QString name = prefix + QString::number(i + 1);
        forms << u':' + name;
        values->push_back(DBParam(name, typedForms[i]));
    }
    values->push_back(DBParam(prefix + u'0', def.NumberKey(typed)));
    return QStringLiteral(
               "b.Id in (select k.Id from %1 k where k.Number=:%2 union select x.Id from %3 x where x.%4 in "
               "(%5))")
        .arg(def.NumberTable, prefix + u'0', def.Table, def.NumberColumn, forms.join(QStringLiteral(", ")));
}

QString KeywordCondition(const TSearchKeyDef& def, const QString& keyword) {
    // Pairs of digits are in nearly every title's code and ISBN: narrowing by them reads more
    // index entries than the scan reads titles (measured), so a keyword with a digit scans.
    for (QChar c : keyword)
        if (c >= u'0' && c <= u'9') return {};
    // The pairs in the keyword's order; a few spread over it (the first and last among them).
    QList<int> ordered;
    for (qsizetype i = 0; i + 1 < keyword.size(); ++i) {
        const int g = int((folded(keyword[i]) << 16) | folded(keyword[i + 1]));
        if (!ordered.contains(g)) ordered << g;
    }
    if (ordered.isEmpty()) return {};
    QList<int> chosen;
    const int n = int(ordered.size());
    const int take = std::min(n, kKeywordGrams);
    for (int i = 0; i < take; ++i) {
        const int g = ordered[take == 1 ? 0 : qsizetype(i) * (n - 1) / (take - 1)];
        if (!chosen.contains(g)) chosen << g;
    }
    if (chosen.size() == 1)
        return QStringLiteral("b.Id in (select g.Id from %1 g where g.Gram=%2)")
            .arg(def.GramTable)
            .arg(chosen[0]);
    // The titles of the rarest pair are read and each is looked up under the other pairs through
    // the (Gram, Id) index: a name or a longer title part often holds a rare pair beside pairs
    // found in thousands of titles, and intersecting the long lists read them all (13 ms instead
    // of 0.4 ms at 200,000 titles). Neither engine knows how many titles a pair has before it runs,
    // so the statement counts each pair's titles, up to a bound (a pair past it is common anyway).
    QStringList pairs, held;
    for (int g : chosen) {
        pairs << QStringLiteral("select %1 as G").arg(g);
        held << QStringLiteral("exists (select 1 from %1 h where h.Gram=%2 and h.Id=g.Id)")
                    .arg(def.GramTable)
                    .arg(g);
    }
    return QStringLiteral(
               "b.Id in (select g.Id from %1 g where g.Gram=(select k.G from (%2) k order by (select "
               "count(*) "
               "from (select 1 from %1 c where c.Gram=k.G limit %3) n) limit 1) and %4)")
        .arg(def.GramTable, pairs.join(QStringLiteral(" union all ")), QString::number(kCountedTitles),
             held.join(QStringLiteral(" and ")));
}

}  // namespace searchkeys
