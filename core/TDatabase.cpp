#include "core/TDatabase.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>
#include <functional>

#include "core/TConnectionString.h"
#include "core/TDataSet.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TPgEngine.h"
#include "core/TSqliteEngine.h"
#include "core/TStatementFault.h"

TDatabase* gDatabase = nullptr;

const QString TDatabase::kSqliteProvider = QStringLiteral("SQLite");
const QString TDatabase::kPgProvider = QStringLiteral("PostgreSQL");

void CreateDatabaseGlobals() {
    if (!gDatabase) gDatabase = new TDatabase;
}

void FreeDatabaseGlobals() {
    delete gDatabase;
    gDatabase = nullptr;
}

TDatabase::TDatabase() = default;
TDatabase::~TDatabase() = default;

QString TDatabase::GetDataSource() const {
    return TConnectionString::Value(connectionString_, QStringLiteral("Data Source"));
}
QString TDatabase::GetProvider() const {
    return TConnectionString::Value(connectionString_, QStringLiteral("Provider"));
}
bool TDatabase::IsSqlServer() const {
    return !IsSqliteProvider(GetProvider());
}

QString TDatabase::DisplayName() const {
    if (!IsSqlServer()) return GetDataSource();
    const TConnectionParams p = TConnectionParams::Parse(connectionString_);
    QString name = QStringLiteral("数据库 %1 (服务器 %2").arg(p.database, p.dataSource);
    if (p.port > 0) name += QStringLiteral(":%1").arg(p.port);
    if (!p.searchPath.isEmpty()) name += QStringLiteral(", 模式 %1").arg(p.searchPath);
    return name + u')';
}

void TDatabase::Open(const QString& connectionString) {
    if (engine_) engine_->Close();
    inTransaction_ = false;
    connectionString_ = connectionString;
    const TConnectionParams params = TConnectionParams::Parse(connectionString);
    if (IsSqlServer())
        engine_ = std::make_unique<TPgEngine>();
    else
        engine_ = std::make_unique<TSqliteEngine>();
    engine_->Open(params);
}

bool TDatabase::Connect(const QString& connectionString) {
    try {
        Open(connectionString);
    } catch (const TDbError& e) {
        ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.message()));
    }
    return Connected();
}

bool TDatabase::Connected() const {
    return engine_ && engine_->IsOpen();
}

void TDatabase::SetConnected(bool connected) {
    if (connected) {
        if (!Connected()) Open(connectionString_);
    } else if (engine_) {
        engine_->Close();
        inTransaction_ = false;
    }
}

namespace {

// What a transaction whose session the server ended raises: nothing of it was saved.
const QString kConnectionLost = QStringLiteral("与数据库服务器的连接已断开, 本次操作没有保存, 请重试.");

// Opens a new session with the stored connection string on the same engine object (so that
// whoever holds Engine() keeps a valid one). A server that is restarting refuses new sessions, or
// says it is starting, for a moment: the workstation waits for it a few seconds.
void reopen(TDatabase& db) {
    TEngine* e = db.Engine();
    if (!e) {
        db.SetConnected(true);
        return;
    }
    const TConnectionParams params = TConnectionParams::Parse(db.ConnectionString());
    QDeadlineTimer deadline(5000);
    for (;;) {
        try {
            e->Open(params);
            return;
        } catch (const TDbError& error) {
            if (deadline.hasExpired() || !TPgEngine::ServerMayBeRestarting(error.message())) throw;
        }
        QThread::msleep(250);
    }
}

// The engine with an open session: a session lost outside a transaction is opened anew; one lost
// inside a transaction ends the transaction, unsaved (a new session would run the rest of its
// statements on their own, and its commit would report the lost ones as saved).
TEngine& session(TDatabase& db) {
    if (!db.Connected()) {
        if (db.ConnectionString().isEmpty())
            throw TDbError(TDbError::Kind::Connection, QStringLiteral("没有打开的数据库连接"));
        if (db.InTransaction()) {
            db.RollbackTrans();
            throw TDbError(TDbError::Kind::Connection, kConnectionLost);
        }
        reopen(db);
    }
    return *db.Engine();
}

// Runs one call on the engine. Only a session the server ended (a restart, an administrator, the
// network) is mended here; every other failure is the caller's. Outside a transaction nothing was
// lost, and the call runs once more on a new session; inside one the server has rolled the
// transaction back with the session, so it fails whole and the next call opens a new session.
void withSession(TDatabase& db, const std::function<void(TEngine&)>& step) {
    for (int attempt = 0;; ++attempt) {
        TEngine& e = session(db);
        try {
            step(e);
            return;
        } catch (const TDbError& error) {
            if (error.kind() != TDbError::Kind::Connection || e.IsOpen()) throw;
            e.Close();
            if (db.InTransaction() || attempt > 0) {
                db.RollbackTrans();
                throw TDbError(TDbError::Kind::Connection, kConnectionLost);
            }
        }
    }
}

}  // namespace

void TDatabase::ensureOpen() {
    session(*this);
}

TEngine& TDatabase::engine() {
    ensureOpen();
    return *engine_;
}

namespace {
int gFailAt = 0;

void injectFault(const QString& sql) {
    if (gFailAt > 0 && --gFailAt == 0)
        throw TDbError(TDbError::Kind::Statement, QStringLiteral("测试中止的语句"), sql);
}
}  // namespace

void FailStatement(int n) {
    gFailAt = n;
}

bool FaultPending() {
    return gFailAt > 0;
}

qint64 TDatabase::ExecuteSql(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs) {
    injectFault(sql);
    qint64 rows = 0;
    withSession(*this, [&](TEngine& e) { rows = e.Execute(sql, values, blobs); });
    return rows;
}

void TDatabase::ExecuteSqlCommand(const QString& sql, const TDBParameters& values,
                                  const TxDBParameters& blobs) {
    injectFault(sql);
    withSession(*this, [&](TEngine& e) { e.Execute(sql, values, blobs); });
}

void TDatabase::Fetch(const QString& sql, const TDBParameters& values, TDataSet& into, bool declaredFields) {
    injectFault(sql);
    withSession(*this, [&](TEngine& e) { e.Fetch(sql, values, into, declaredFields); });
}

void TDatabase::BeginTrans() {
    if (inTransaction_) throw TDbError(TDbError::Kind::Statement, QStringLiteral("一个事务已经在进行中."));
    withSession(*this, [](TEngine& e) { e.Begin(); });
    inTransaction_ = true;
}

void TDatabase::CommitTrans() {
    TEngine& e = engine();
    try {
        e.Commit();
    } catch (const TDbError& error) {
        // Whatever the engine left behind (the file engine keeps a refused transaction open) is
        // undone, so that nothing of it is saved later by accident.
        inTransaction_ = false;
        if (error.kind() == TDbError::Kind::Connection && !e.IsOpen()) {
            e.Close();
            throw TDbError(TDbError::Kind::Connection, kConnectionLost);
        }
        try {
            if (e.IsOpen()) e.Rollback();
        } catch (const TDbError&) {
        }
        throw;
    }
    inTransaction_ = false;
}

void TDatabase::RollbackTrans() {
    inTransaction_ = false;
    if (engine_ && engine_->IsOpen()) engine_->Rollback();
}

namespace {
// The engine decides the spelling; before any connection the file engine's is used.
const TEngine& dialect(const TEngine* e) {
    static const TSqliteEngine fallback;
    return e ? *e : fallback;
}
}  // namespace

QString TDatabase::DateLiteral(const QDateTime& value) const {
    return DateLiteral(value.date());
}
QString TDatabase::DateLiteral(const QDate& value) const {
    return dialect(engine_.get()).DateLiteral(value);
}
QString TDatabase::NowFunction() const {
    return dialect(engine_.get()).NowFunction();
}
QString TDatabase::DayDiff(const QString& later, const QString& earlier) const {
    return dialect(engine_.get()).DayDiff(later, earlier);
}

QVariant TDatabase::Value(const QString& sql, const TDBParameters& values) {
    TDataSet ds;
    Fetch(sql, values, ds, false);
    if (ds.IsEmpty() || ds.FieldCount() == 0) return QVariant();
    ds.First();
    return ds.Field(0)->Value();
}

bool TDatabase::Exists(const QString& sql, const TDBParameters& values) {
    TDataSet ds;
    Fetch(sql, values, ds, false);
    return !ds.IsEmpty();
}

qint64 TDatabase::UpdateOrInsert(const QString& updateSql, const QString& insertSql,
                                 const TDBParameters& values, const TxDBParameters& blobs) {
    TTransaction transaction(*this);
    qint64 rows = ExecuteSql(updateSql, values, blobs);
    if (rows == 0) rows = ExecuteSql(insertSql, values, blobs);
    transaction.Commit();
    return rows;
}

bool TDatabase::SaveKeyed(const QString& table, const QString& updateSql, const QString& insertSql,
                          TDBParameters values, int* id) {
    if (*id > 0) {
        values.push_back(DBParam(QStringLiteral("Id"), *id));
        return ExecuteSql(updateSql, values) == 1;
    }
    TTransaction transaction(*this);
    const int newId = NewKey(table);
    values.push_back(DBParam(QStringLiteral("Id"), newId));
    if (ExecuteSql(insertSql, values) != 1) return false;
    transaction.Commit();
    *id = newId;
    return true;
}

int TDatabase::NewKey(const QString& table, const QString& keyColumn) {
    // Within a transaction the key stays this connection's until it commits.
    if (InTransaction()) withSession(*this, [&](TEngine& e) { e.LockKeys(table); });
    TDataSet ds;
    Fetch(QStringLiteral("select max(%1) from %2").arg(keyColumn, table), {}, ds, false);
    if (ds.IsEmpty() || ds.Field(0)->IsNull()) return 1;
    return ds.Field(0)->AsInteger() + 1;
}

TTransaction::TTransaction(TDatabase& db) : db_(db), own_(!db.InTransaction()) {
    if (own_) db_.BeginTrans();
}

TTransaction::~TTransaction() {
    if (own_ && open_) {
        try {
            db_.RollbackTrans();
        } catch (...) {
        }
    }
}

void TTransaction::Commit() {
    if (own_) db_.CommitTrans();
    open_ = false;
}

bool RunTransaction(TDatabase& db, const std::function<bool()>& body) {
    constexpr int kAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        try {
            TTransaction transaction(db);
            if (!body()) return false;
            transaction.Commit();
            return true;
        } catch (const TDbError& e) {
            if (e.kind() != TDbError::Kind::DuplicateKey || attempt >= kAttempts || db.InTransaction()) throw;
            // Workstations that collided once tend to collide again when they retry in step: each
            // waits a short random while, longer after every collision.
            QThread::msleep(QRandomGenerator::global()->bounded(2, 12) * attempt);
        }
    }
}
