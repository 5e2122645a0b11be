#include "core/TSearchKeys.h"

#include <optional>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TIsbn.h"
#include "core/TSqlFormat.h"

namespace searchkeys {

namespace {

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
                       QString (*key)(const QString&), QStringList (*forms)(const QString&)) {
    TSearchKeyDef d;
    d.Table = QString::fromLatin1(table);
    d.NumberColumn = QString::fromLatin1(number);
    d.Columns = {QStringLiteral("Code"), QStringLiteral("Name"), d.NumberColumn, QStringLiteral("Ping"),
                 QString::fromLatin1(other)};
    d.NumberTable = QString::fromLatin1(numberTable);
    d.NumberKey = key;
    d.NumberForms = forms;
    return d;
}

}  // namespace

const TSearchKeyDef& Books() {
    static const TSearchKeyDef d =
        describe("books", "Author", "ISBN", "bookisbns", &isbn::IsbnKey, &isbnForms);
    return d;
}

const TSearchKeyDef& Journals() {
    static const TSearchKeyDef d =
        describe("journals", "Editor", "ISSN", "journalissns", &isbn::Compact, &issnForms);
    return d;
}

void Store(TDatabase& db, const TSearchKeyDef& def, int id, const QVariantMap& values) {
    const QString key = def.NumberKey(values.value(def.NumberColumn).toString());
    db.UpdateOrInsert(QStringLiteral("update %1 set Number=:Number where Id=:Id").arg(def.NumberTable),
                      QStringLiteral("insert into %1(Number, Id) values (:Number, :Id)").arg(def.NumberTable),
                      {DBParam(QStringLiteral("Number"), key), DBParam(QStringLiteral("Id"), id)});
}

void Drop(TDatabase& db, const TSearchKeyDef& def, int id) {
    db.ExecuteSql(QStringLiteral("delete from %1 where Id=:Id").arg(def.NumberTable),
                  {DBParam(QStringLiteral("Id"), id)});
}

void Rebuild(TDatabase& db, const TSearchKeyDef& def) {
    TDataSet rows;
    db.Fetch(QStringLiteral("select Id, %1 from %2").arg(def.NumberColumn, def.Table), {}, rows, false);
    TDataSet keys;
    TField* keyId = keys.AddField(TFieldKind::Integer, QStringLiteral("Id"));
    TField* keyNumber = keys.AddField(TFieldKind::Text, QStringLiteral("Number"), 50);
    keys.CreateDataSet();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        keys.Append();
        keyId->SetValue(rows.Field(0)->AsInteger());
        keyNumber->SetValue(def.NumberKey(rows.Field(1)->AsString()));
        keys.Post();
    }
    std::optional<TTransaction> tx;
    if (!db.InTransaction()) tx.emplace(db);
    db.ExecuteSql(QStringLiteral("delete from %1").arg(def.NumberTable));
    db.Engine()->BulkInsert(def.NumberTable, keys);
    if (tx) tx->Commit();
}

void RebuildAll(TDatabase& db) {
    Rebuild(db, Books());
    Rebuild(db, Journals());
}

QString NumberCondition(const TSearchKeyDef& def, const QString& typed) {
    QStringList forms;
    for (const QString& f : def.NumberForms(typed))
        forms << SqlQuote(f);
    return QStringLiteral(
               "b.Id in (select k.Id from %1 k where k.Number=%2 union select x.Id from %3 x where x.%4 in "
               "(%5))")
        .arg(def.NumberTable, SqlQuote(def.NumberKey(typed)), def.Table, def.NumberColumn,
             forms.join(QStringLiteral(", ")));
}

}  // namespace searchkeys
