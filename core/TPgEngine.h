#pragma once

#include <QByteArray>
#include <QHash>

#include "core/TBatch.h"
#include "core/TEngine.h"

struct pg_conn;
struct pg_result;

// PostgreSQL, the server engine shared by several workstations: opened through Qt SQL's QPSQL
// driver, whose libpq connection then runs statements and reads results directly. Text columns
// are citext, so comparisons and LIKE ignore letter case as the system expects.
class TPgEngine : public TEngine, public TBatchEngine {
public:
    TPgEngine();
    ~TPgEngine() override;

    QString Name() const override { return QStringLiteral("PostgreSQL"); }
    bool IsServer() const override { return true; }
    void Open(const TConnectionParams& params) override;
    void Close() override;
    bool IsOpen() const override;
    void LockSchemaChanges() override;
    void LockKeys(const QString& table) override;

    QString QuoteName(const QString& name) const override;
    // PostgreSQL's "like" takes the backslash as its escape character unless told otherwise.
    QString NoLikeEscape() const override { return QStringLiteral(" escape ''"); }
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

    pg_conn* Handle() const { return conn_; }

    // The operator's text for a session that could not be opened: a first line naming the cause
    // (密码错误, 数据库不存在, 找不到服务器, 服务器没有响应 ...), then the words of the client
    // library or the server.
    static QString ConnectionFailureText(const TConnectionParams& params, const QString& serverText);
    // True when the words say the server is not there or not ready yet, as while it restarts; the
    // database layer then waits a little before it gives up opening a new session.
    static bool ServerMayBeRestarting(const QString& serverText);

private:
    // Runs the statement and returns its result; raises TDbError on failure. rowByRow: the rows
    // come one result each (single-row mode); the first is returned and the caller reads the rest
    // with PQgetResult until there is none.
    pg_result* run(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs,
                   bool rowByRow = false);
    // Reads and frees whatever results of the statement sent last are still to come.
    void drain();
    // The statement with $1, $2... for its placeholders (their names in order); raises when a
    // value names no placeholder.
    QByteArray positionalText(const QString& sql, const QStringList& known, QStringList* order) const;
    void exec(const QString& sql);
    // The server-side name of a prepared statement for the text, prepared on its second use;
    // empty for a statement run only once so far or one that is not worth preparing. With now,
    // a statement worth preparing is prepared on its first use.
    QByteArray preparedName(const QString& sql, const QByteArray& text, int paramCount, bool now = false);
    // The server's message with the database and the cause in front for a lock that was not
    // released in time and a full disk.
    QString describe(const char* sqlState, const QString& providerMessage) const;
    // Runs "before" (may be empty) and reads citext's type number in one round trip.
    QByteArray typeStamp(const QByteArray& before = QByteArray());
    // Forgets every prepared statement of the session.
    void forgetPrepared();
    QString connectionName_;
    TConnectionParams params_;
    QString name_;  // "数据库 x (服务器 host:port)"
    int lockTimeoutMs_ = 5000;
    QSqlDatabase qdb_;
    pg_conn* conn_ = nullptr;
    // Prepared statements of this session by statement text; a new session starts empty.
    QHash<QByteArray, QByteArray> prepared_;
    QHash<QByteArray, bool> seenOnce_;
    int preparedCount_ = 0;
    // citext's type number when the prepared statements were made.
    QByteArray typeStamp_;
};
