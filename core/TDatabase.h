#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "core/TDBParameter.h"
#include "core/TEngine.h"

class TDataSet;

// The one connection of the program (gDatabase). Which engine sits behind it follows only from
// the connection string's Provider: "SQLite" (in any case) is the embedded file engine, anything
// else the server engine (PostgreSQL). Statements are written in one dialect (bracketed names, a
// leading "top N"); the engine adapter translates them for its engine.
class TDatabase {
public:
    TDatabase();
    ~TDatabase();

    // Opens the connection; on failure shows "连接时失败,提示如下:\r\n%s" and returns false.
    bool Connect(const QString& connectionString);
    // Opens the connection or raises TDbError(Connection) with the provider's message.
    void Open(const QString& connectionString);
    bool Connected() const;
    // true opens with the stored connection string (raising on failure); false closes.
    void SetConnected(bool connected);
    const QString& ConnectionString() const { return connectionString_; }

    // Runs a statement and returns the rows it affected. Raises TDbError whose text is the
    // provider's message, "\r\n" and the SQL.
    qint64 ExecuteSql(const QString& sql, const TDBParameters& values = {}, const TxDBParameters& blobs = {});
    void ExecuteSqlCommand(const QString& sql, const TDBParameters& values = {},
                           const TxDBParameters& blobs = {});
    // Reads a result into a dataset (the result sets call this).
    void Fetch(const QString& sql, const TDBParameters& values, TDataSet& into, bool declaredFields);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return inTransaction_; }

    QString GetDataSource() const;
    QString GetProvider() const;
    // True for the server engine: any provider other than "SQLite".
    bool IsSqlServer() const;
    // The database as the operator knows it, for messages: the file of the file engine,
    // "数据库 <name> (服务器 <host>)" on the server engine.
    QString DisplayName() const;

    // SQL literal of the date part; the time of day is dropped.
    QString DateLiteral(const QDateTime& value) const;
    QString DateLiteral(const QDate& value) const;
    QString NowFunction() const;
    // Days between two date-time expressions (later minus earlier), as an SQL expression; the
    // loan queries' "now - l.ShldretDate >= n" is DayDiff(NowFunction(), "l.ShldretDate") + ">=n".
    QString DayDiff(const QString& later, const QString& earlier) const;
    // The first column of the first row of a query; a null QVariant when it returns no row.
    QVariant Value(const QString& sql, const TDBParameters& values = {});
    // True when the query returns at least one row.
    bool Exists(const QString& sql, const TDBParameters& values = {});
    // The one save of a row that may or may not exist yet: runs the update and, when it touched
    // no row, the insert, inside a transaction (its own unless one is open already). Returns the
    // rows the writing statement affected.
    qint64 UpdateOrInsert(const QString& updateSql, const QString& insertSql,
                          const TDBParameters& values = {}, const TxDBParameters& blobs = {});
    // The save of a record keyed by an integer Id: with *id > 0 the update runs; otherwise the new
    // Id is the largest Id of the table plus one, read in the same transaction as the insert (the
    // caller's when one is open). The statements take the values given and ":Id". True when
    // exactly one row was written; only then is *id set to the Id used. A failing statement
    // raises its error.
    bool SaveKeyed(const QString& table, const QString& updateSql, const QString& insertSql,
                   TDBParameters values, int* id);
    // The largest value of a key column plus one (1 for an empty table). Inside a transaction the
    // table's new keys stay this connection's until it ends: another desk taking one waits.
    int NewKey(const QString& table, const QString& keyColumn = QStringLiteral("Id"));

    TEngine* Engine() const { return engine_.get(); }

    static const QString kSqliteProvider;
    static const QString kPgProvider;

private:
    TEngine& engine();
    void ensureOpen();
    std::unique_ptr<TEngine> engine_;
    QString connectionString_;
    bool inTransaction_ = false;
};

// Begins a transaction and rolls it back unless committed, so that an exception never leaves a
// transaction open. Where the database has a transaction open already, it joins that one: its
// Commit and its end leave the commit or the rollback to the one that began it, so a save can run
// alone or as one step of a larger save.
class TTransaction {
public:
    explicit TTransaction(TDatabase& db);
    ~TTransaction();
    void Commit();
    // True when it joined a transaction that was open already.
    bool Joined() const { return !own_; }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

private:
    TDatabase& db_;
    bool own_;
    bool open_ = true;
};

// Runs one save in a transaction: commits when the body returns true, rolls back when it returns
// false or raises, and returns what the body returned. A new key that another workstation took at
// the same moment (a duplicate max+1 key) starts the body again in a new transaction, a few times
// with a short random wait, before the error is raised. Inside an open transaction the body joins
// it and runs once: whoever began that transaction decides.
bool RunTransaction(TDatabase& db, const std::function<bool()>& body);

extern TDatabase* gDatabase;

// Creates gDatabase and frees it.
void CreateDatabaseGlobals();
void FreeDatabaseGlobals();
