/*
 * Saves a record keyed by an integer Id, either updating the existing row or inserting a row under
 * a newly taken key.
 */
#include "holdings/TKeyedSave.h"

#include "core/TDatabase.h"

bool SaveKeyed(TDatabase& db, const QString& table, const QString& updateSql, const QString& insertSql,
               TDBParameters values, int* id) {
    // A positive Id means the row exists. An Id of 0 or less takes the insert path.
    if (*id > 0) {
        values.push_back(DBParam(QStringLiteral("Id"), *id));
        return db.ExecuteSql(updateSql, values) == 1;
    }
    // The key is taken and used inside one transaction, which is committed only after exactly one
    // row is inserted. Otherwise *id stays unchanged.
    TTransaction transaction(db);
    const int newId = db.NewKey(table);
    values.push_back(DBParam(QStringLiteral("Id"), newId));
    if (db.ExecuteSql(insertSql, values) != 1) return false;
    transaction.Commit();
    *id = newId;
    return true;
}
