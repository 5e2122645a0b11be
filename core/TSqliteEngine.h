#pragma once

#include "core/TBatch.h"
#include "core/TEngine.h"

struct sqlite3;
struct sqlite3_stmt;

// SQLite, the embedded default: a database file opened through Qt SQL's QSQLITE driver, whose
// handle then runs statements and reads results directly. Dates are stored as ISO text
// "yyyy-mm-dd hh:mm:ss", so text comparison with DateLiteral orders them correctly.
class TSqliteEngine : public TEngine, public TBatchEngine {
public:
    TSqliteEngine();
    ~TSqliteEngine() override;

    QString Name() const override { return QStringLiteral("SQLite"); }
    bool IsServer() const override { return false; }
    void Open(const TConnectionParams& params) override;
    void Close() override;
    bool IsOpen() const override;
    void Claim() override;

    QString QuoteName(const QString& name) const override;
    QString DateLiteral(const QDate& date) const override;
    QString NowFunction() const override;
    QString DayDiff(const QString& later, const QString& earlier) const override;
    QString ColumnType(TColumnKind kind, int size) const override;
    bool TableExists(const QString& table) override;
    QStringList TableNames() override;

    qint64 Execute(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs) override;
    std::vector<qint64> ExecuteBatch(const QString& sql, const std::vector<TDBParameters>& runs,
                                     int* failed) override;
    void Fetch(const QString& sql, const TDBParameters& values, TDataSet& into, bool declaredFields) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void BackupTo(const QString& file) override;
    TBackupContents ReadBackup(const QString& file) override;
    QString RestoreFrom(const QString& file, const std::function<void()>& opened) override;
    QString StoredType(TColumnKind kind, int size) const override;
    void ResetIdentity(const QString& table, const QString& column) override;
    void BulkInsert(const QString& table, TDataSet& rows) override;

    sqlite3* Handle() const { return db_; }

private:
    sqlite3_stmt* prepare(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs);
    // The parts of prepare, for a statement run many times: compiled once, bound for each run.
    sqlite3_stmt* compile(const QString& sql);
    void bind(sqlite3_stmt* stmt, const QString& sql, const TDBParameters& values,
              const TxDBParameters& blobs);
    // Runs a bound statement to its end; the rows it changed.
    qint64 step(sqlite3_stmt* stmt, const QString& sql);
    void exec(const char* sql);
    // The driver's message with the file and the cause in front where the code says what went
    // wrong with the file (locked, full, read-only, not openable, not a database).
    QString describe(int code, const QString& providerMessage) const;
    QString connectionName_;
    TConnectionParams params_;
    QString file_;
    int busyTimeoutMs_ = 5000;
    QSqlDatabase qdb_;
    sqlite3* db_ = nullptr;
};
