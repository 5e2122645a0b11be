#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class TDatabase;

// The mark a database file keeps once its library was moved to a server: where it went and when.
// Opening the file later warns before anyone works on data that are no longer the library's.
struct TMoveMark {
    // The server's connection string without its password.
    QString server;
    QDateTime when;

    // "数据库 lib (服务器 host:5432)".
    QString ServerName() const;

    // Marks the database (the file that was moved) as moved to the server of the connection string.
    static void Write(TDatabase& db, const QString& serverConnectionString, const QDateTime& when);
    // The mark of the database; none when it was never moved.
    static std::optional<TMoveMark> Read(TDatabase& db);
};
