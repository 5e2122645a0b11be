/*
 * Reads and writes one grid layout text per layout id in table syscols, passing the id and text as
 * named parameters to the database object.
 */
#include "grid/TLayoutStore.h"

namespace layoutstore {

QString Load(int id, TDatabase& db) {
    return db.Value(QStringLiteral("select F06 from syscols where F02=:KeyId"), {DBParam("KeyId", id)})
        .toString();
}

// Success means the store call returned exactly 1; any other count gives false.
bool Save(int id, const QString& text, TDatabase& db) {
    return db.UpdateOrInsert(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                             QStringLiteral("insert into syscols (F02,F06) values (:KeyId, :Value)"),
                             {DBParam("Value", text), DBParam("KeyId", id)}) == 1;
}

}  // namespace layoutstore
