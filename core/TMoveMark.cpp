/*
 * Stores and reads, in setting 30 of table keyvalue, the record that a database was moved to a
 * server. The record is the server's connection string with its password emptied and an added
 * "Moved At" key holding the time. Write updates the row or inserts it, and Read gives nothing for
 * a missing or blank value. Otherwise Read keeps the whole stored text as server and reads the
 * time back in the same format.
 */
#include "core/TMoveMark.h"

#include "core/TConnectionString.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"

namespace {

// The setting number of table keyvalue that holds the mark (0-2, 20 and 21 are the other
// settings in use).
const int kMovedToServerSetting = 30;
const QString kWhenKey = QStringLiteral("Moved At");

}  // namespace

// The stored text is parsed afresh on each call; a port is shown only when it is positive.
QString TMoveMark::ServerName() const {
    const TConnectionParams p = TConnectionParams::Parse(server);
    QString name = QStringLiteral("数据库 %1 (服务器 %2").arg(p.database, p.dataSource);
    if (p.port > 0) name += QStringLiteral(":%1").arg(p.port);
    return name + u')';
}

void TMoveMark::Write(TDatabase& db, const QString& serverConnectionString, const QDateTime& when) {
    TConnectionString mark(serverConnectionString);
    // The password stays in cfg.ini only.
    mark.Set(QStringLiteral("Password"), QString());
    mark.Set(kWhenKey, when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    db.UpdateOrInsert(QStringLiteral("update keyvalue set Vstr=:Vstr where KeyId=:KeyId"),
                      QStringLiteral("insert into keyvalue(KeyId, Vstr) values (:KeyId, :Vstr)"),
                      {DBParam(QStringLiteral("KeyId"), kMovedToServerSetting),
                       DBParam(QStringLiteral("Vstr"), mark.Text())});
}

std::optional<TMoveMark> TMoveMark::Read(TDatabase& db) {
    const QString text = db.Value(QStringLiteral("select Vstr from keyvalue where KeyId=:KeyId"),
                                  {DBParam(QStringLiteral("KeyId"), kMovedToServerSetting)})
                             .toString();
    if (text.trimmed().isEmpty()) return std::nullopt;
    TMoveMark mark;
    TConnectionString s(text);
    // A missing or unreadable "Moved At" leaves when invalid, and the mark is still returned.
    mark.when = QDateTime::fromString(s.Value(kWhenKey), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // server keeps the whole stored text, the "Moved At" key included.
    mark.server = text;
    return mark;
}
