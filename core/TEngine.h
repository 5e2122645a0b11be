#pragma once

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/TDBParameter.h"
#include "core/TDbError.h"

class TDataSet;

// The settings of one connection, read from the "key=value;" connection string
// (TConnectionString).
struct TConnectionParams {
    QString provider;
    QString dataSource;  // SQLite: the file; PostgreSQL: the host
    int port = 0;
    QString user;
    QString password;
    QString database;
    QString searchPath;  // PostgreSQL: schemas searched first (tests use a schema per test)
    int connectTimeout = 15;
    int busyTimeoutMs = 5000;  // SQLite: how long a statement waits for another writer's lock

    static TConnectionParams Parse(const QString& connectionString);
    // The embedded file engine ("SQLite" in any case); anything else is the server engine.
    bool IsSqlite() const;
};

// Column kinds of the schema, mapped to engine types by each adapter.
enum class TColumnKind { Integer, Float, DateTime, Boolean, Text, Memo, Blob, Identity };

// Everything SQLite and PostgreSQL spell or do differently lives behind this interface: opening,
// quoting of bracketed names, "top N", date literals, the current time and day arithmetic, DDL
// types, and the statement and result-set calls on the engine's own API.
class TEngine {
public:
    virtual ~TEngine();

    virtual QString Name() const = 0;
    virtual bool IsServer() const = 0;

    virtual void Open(const TConnectionParams& params) = 0;  // raises TDbError(Connection)
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Called once the database is known to be this system's (or empty, about to become so).
    // Opening and reading leave a database as it was; here the file engine switches the file to
    // its write-ahead log, which rewrites the file's header.
    virtual void Claim() {}
    // Inside a transaction: waits until no other connection is preparing or upgrading the schema
    // of this database, and keeps them waiting until the transaction ends. Workstations started
    // at the same moment on a new server database would otherwise both create the same objects.
    // The file engine needs nothing: its first write takes the whole file.
    virtual void LockSchemaChanges() {}
    // Inside a transaction: waits until no other connection is taking new keys (max + 1) of the
    // table, and keeps them waiting until the transaction ends, so that two desks saving at the
    // same moment never take the same key. The file engine needs nothing: its transactions take
    // the whole file for writing from their start.
    virtual void LockKeys(const QString& table) { Q_UNUSED(table); }

    // The common statement dialect (bracketed names, a leading "top N") in this engine's SQL.
    QString Translate(const QString& sql) const;
    virtual QString QuoteName(const QString& name) const = 0;
    // Written after the pattern of every "like" that names no escape character, so that a
    // backslash in the pattern is an ordinary character on every engine (empty: already so).
    virtual QString NoLikeEscape() const { return QString(); }
    virtual QString DateLiteral(const QDate& date) const = 0;
    virtual QString NowFunction() const = 0;
    // Days from earlier to later, fractional, as an SQL expression.
    virtual QString DayDiff(const QString& later, const QString& earlier) const = 0;
    virtual QString ColumnType(TColumnKind kind, int size) const = 0;
    virtual bool TableExists(const QString& table) = 0;
    // Every table of the database (SQLite) or of the schema tables are created in (PostgreSQL),
    // the engine's own catalogue tables aside.
    virtual QStringList TableNames() = 0;

    virtual qint64 Execute(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs) = 0;
    // Reads the whole result into the dataset. With declaredFields the dataset's own fields are
    // filled by name (each must be in the result unless calculated); otherwise the fields are made
    // from the result's columns.
    virtual void Fetch(const QString& sql, const TDBParameters& values, TDataSet& into,
                       bool declaredFields) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    // Backups with the engine's own means. BackupTo writes a consistent copy of the open database
    // to the file while the program keeps working, and replaces the file only once the copy is
    // complete and on disk. ReadBackup reads a backup file through and tells what it holds and
    // what it would create; a file that is no backup of this engine, or is damaged, raises
    // TDbError(Kind::Backup) saying why. RestoreFrom replaces the open database with the file's
    // contents. The database it replaces is kept first (the file renamed, on the server a dump in
    // the data folder), under a name with date and time that no later restore reuses, until
    // `opened` has run on the restored one without raising; on any failure the kept database is
    // put back and opened. Returns where the replaced database is kept. All raise
    // TDbError(Kind::Backup) with the reason and the state the database is in.
    virtual void BackupTo(const QString& file) = 0;
    struct TBackupColumn {
        QString name;
        QString type;          // spelt as StoredType spells the declared kinds
        QString defaultValue;  // the default's SQL text, empty when there is none
    };
    struct TBackupContents {
        QStringList tables;  // names as stored (the server folds them to lower case)
        int version = 0;     // the stored schema version; 0 when the file has none
        // The columns of each table, keyed by the table's name in lower case.
        QMap<QString, QList<TBackupColumn>> columns;
        // Everything else the file would create, as "kind name" ("index ix_books_code", "trigger
        // t1", "view v", "function f()"); the engine's own bookkeeping (automatic key indexes,
        // statistics, the key constraints and numbering of declared tables) is left out.
        QStringList objects;
        // Indexes named in objects, for the caller to tell ours from others.
        QStringList indexes;
    };
    virtual TBackupContents ReadBackup(const QString& file) = 0;
    virtual QString RestoreFrom(const QString& file, const std::function<void()>& opened) = 0;
    // The type of a declared column as ReadBackup reports it (ColumnType without key, collation or
    // numbering clauses, as the engine's catalogue spells it).
    virtual QString StoredType(TColumnKind kind, int size) const = 0;

    // Test hook for the file steps of backups and restores: called with the step's name before
    // each ("copy", "sync", "aside", "swap", "open", "putback", "wal-off"); a true answer makes
    // the step fail as an I/O error would.
    static std::function<bool(const QString& step)>& FileFault();

protected:
    // prefix + "yyyyMMdd-hhmmss" + suffix, with "-2", "-3"... before the suffix when taken.
    static QString KeptName(const QString& prefix, const QString& suffix);

public:
    // Appends every row of the dataset to the table, each field going to the column of its name:
    // COPY on the server, one statement per row on the file. Runs inside the caller's transaction.
    virtual void BulkInsert(const QString& table, TDataSet& rows) = 0;
    // After rows with their own keys were copied into a table with a numbering column: the
    // numbering continues after the largest key.
    virtual void ResetIdentity(const QString& table, const QString& column) = 0;

    // Texts of stored date-times and of parameters: "yyyy-MM-dd hh:mm:ss" (milliseconds when set).
    static QString DateTimeText(const QDateTime& value);

protected:
    // The spelling of a result column: the way the statement or the schema writes it (PostgreSQL
    // folds unquoted names to lower case).
    static QString CanonicalName(const QString& resultName, const QString& sql);
    TDbError statementError(TDbError::Kind kind, const QString& providerMessage, const QString& sql) const;
    // Maps a result column to a declared field (-1: not declared), and checks every declared,
    // non-calculated field has its column.
    static std::vector<int> MapDeclaredFields(TDataSet& into, const QStringList& resultNames);
    // The fields no result column fills (calculated ones): each gets a null per loaded row.
    static std::vector<int> UnmappedFields(const TDataSet& into, const std::vector<int>& map);
};

// Names of schema columns, so that a result column read back in lower case gets its usual spelling.
void RegisterCanonicalNames(const QStringList& names);
