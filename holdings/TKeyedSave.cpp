#include "holdings/TKeyedSave.h"

#include <optional>

#include "core/TDatabase.h"

bool SaveKeyed(TDatabase& db, const QString& table, const QString& updateSql, const QString& insertSql,
               TDBParameters values, int* id) {
    if (*id > 0) {
        values.push_back(DBParam(QStringLiteral("Id"), *id));
        return db.ExecuteSql(updateSql, values) == 1;
    }
    std::optional<TTransaction> transaction;
    if (!db.InTransaction()) transaction.emplace(db);
    const int newId = db.NewKey(table);
    values.push_back(DBParam(QStringLiteral("Id"), newId));
    if (db.ExecuteSql(insertSql, values) != 1) return false;
    if (transaction) transaction->Commit();
    *id = newId;
    return true;
}
