#include "core/TSqliteEngine.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <cstring>

#include "core/TDataSet.h"
#include "core/TDbError.h"
#include "core/TPrivateFiles.h"

namespace {

// Finalizes a statement however the caller leaves.
struct StmtGuard {
    sqlite3_stmt* s;
    ~StmtGuard() { sqlite3_finalize(s); }
};

// Whether the declared type contains the upper-case word, in any letter case (no allocation: it
// runs for every column of every result).
bool declHas(const char* decl, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = decl; *p; ++p)
        if (qstrnicmp(p, word, n) == 0) return true;
    return false;
}

TFieldKind kindOfDecl(const char* decl) {
    if (!decl) return TFieldKind::Variant;
    if (declHas(decl, "INT")) return TFieldKind::Integer;
    if (declHas(decl, "LONGTEXT")) return TFieldKind::Memo;
    if (declHas(decl, "CHAR") || declHas(decl, "TEXT") || declHas(decl, "CLOB")) return TFieldKind::Text;
    if (declHas(decl, "BLOB")) return TFieldKind::Blob;
    if (declHas(decl, "REAL") || declHas(decl, "FLOA") || declHas(decl, "DOUB")) return TFieldKind::Float;
    if (declHas(decl, "DATE") || declHas(decl, "TIME")) return TFieldKind::DateTime;
    if (declHas(decl, "BOOL")) return TFieldKind::Boolean;
    return TFieldKind::Variant;
}

}  // namespace

TSqliteEngine::TSqliteEngine()
    : connectionName_(QStringLiteral("lbsys-sqlite-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TSqliteEngine::~TSqliteEngine() {
    Close();
    QSqlDatabase::removeDatabase(connectionName_);
}

QString TSqliteEngine::describe(int code, const QString& providerMessage) const {
    const QFileInfo file(file_);
    const QFileInfo folder(file.absolutePath());
    QString cause;
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            cause = QStringLiteral(
                        "数据库文件 %1 正被其他程序或其他工作站锁定, 等待 %2 秒后仍未释放.\r\n请稍后再试.")
                        .arg(file_, QString::number(qMax(1, (busyTimeoutMs_ + 999) / 1000)));
            break;
        case SQLITE_FULL:
            cause = QStringLiteral(
                        "数据库文件 %1 无法写入: 磁盘已满 (或文件已达到允许的最大长度).\r\n"
                        "请腾出磁盘空间后再试.")
                        .arg(file_);
            break;
        case SQLITE_READONLY:
            if (file.exists() && !file.isWritable())
                cause = QStringLiteral("数据库文件 %1 是只读的, 不能写入.").arg(file_);
            else if (!folder.isWritable())
                cause = QStringLiteral("数据库文件 %1 不能写入: 所在文件夹 %2 是只读的.")
                            .arg(file_, folder.absoluteFilePath());
            else
                cause = QStringLiteral("数据库文件 %1 不能写入 (文件或所在的磁盘是只读的).").arg(file_);
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            if (!folder.exists())
                cause = QStringLiteral("无法打开数据库文件 %1: 找不到所在的文件夹 %2.")
                            .arg(file_, folder.absoluteFilePath());
            else if (file.exists() && !file.isReadable())
                cause = QStringLiteral("无法打开数据库文件 %1: 没有读取它的权限.").arg(file_);
            else if (!folder.isWritable())
                cause = QStringLiteral("无法打开数据库文件 %1: 所在文件夹 %2 是只读的, 不能在其中建立文件.")
                            .arg(file_, folder.absoluteFilePath());
            else
                cause = QStringLiteral("无法打开数据库文件 %1.").arg(file_);
            break;
        case SQLITE_NOTADB:
            cause = QStringLiteral("文件 %1 不是数据库文件.").arg(file_);
            break;
        case SQLITE_CORRUPT:
            cause = QStringLiteral("数据库文件 %1 已损坏.").arg(file_);
            break;
        case SQLITE_IOERR:
            cause = QStringLiteral("读写数据库文件 %1 时出错 (磁盘错误或磁盘已满).").arg(file_);
            break;
        default:
            return providerMessage;
    }
    return cause + QStringLiteral("\r\n") + providerMessage.trimmed();
}

void TSqliteEngine::Open(const TConnectionParams& params) {
    Close();
    params_ = params;
    if (params.dataSource.isEmpty())
        throw TDbError(TDbError::Kind::Connection, QStringLiteral("没有指定数据库文件."));
    file_ = params.dataSource;
    busyTimeoutMs_ = qMax(0, params.busyTimeoutMs);
    const QFileInfo info(params.dataSource);
    if (!info.absoluteDir().exists())
        throw TDbError(TDbError::Kind::Connection,
                       QStringLiteral("无法打开数据库文件 %1: 找不到所在的文件夹 %2.")
                           .arg(params.dataSource, info.absolutePath()));
    qdb_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    qdb_.setDatabaseName(params.dataSource);
    qdb_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
    if (!qdb_.open()) {
        const QSqlError error = qdb_.lastError();
        bool numeric = false;
        const int code = error.nativeErrorCode().toInt(&numeric);
        qdb_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw TDbError(
            TDbError::Kind::Connection,
            describe(numeric ? code : SQLITE_CANTOPEN, error.driverText() + u' ' + error.databaseText()));
    }
    const QVariant h = qdb_.driver()->handle();
    db_ = h.isValid() ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!db_) {
        Close();
        throw TDbError(TDbError::Kind::Connection, QStringLiteral("SQLite driver gave no handle"));
    }
    // A file that is not a database shows it on the first read; make that the connection error.
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg =
            describe(sqlite3_extended_errcode(db_), QString::fromUtf8(err ? err : "unknown error"));
        sqlite3_free(err);
        Close();
        throw TDbError(TDbError::Kind::Connection, msg);
    }
    try {
        // A large page cache: join-heavy reads are several times faster. The write-ahead log
        // (cheaper commits) is switched on by Claim, once the file is known to be ours.
        exec("pragma cache_size=-131072");
        // Every commit of the desk reaches the disk before it is reported done: a power cut
        // loses no loan or payment once the operator has seen it saved.
        exec("pragma synchronous=FULL");
        // Temporary sorts and groupings stay in SQLite's default store: the statistics' groupings
        // of a year's loans measured a third slower with temp_store=MEMORY (bench_stats).
        // Text columns compare without regard to case; LIKE does so for ASCII by default.
        exec("pragma case_sensitive_like=OFF");
    } catch (const TDbError& e) {
        Close();
        throw TDbError(TDbError::Kind::Connection, e.message());
    }
}

void TSqliteEngine::Claim() {
    // The log and index files beside the database take the database file's mode.
    privatefiles::MakePrivate(file_);
    exec("pragma journal_mode=WAL");
}

void TSqliteEngine::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg =
            describe(sqlite3_extended_errcode(db_), QString::fromUtf8(err ? err : "unknown error"));
        sqlite3_free(err);
        throw statementError(TDbError::Kind::Statement, msg, QString::fromUtf8(sql));
    }
}

void TSqliteEngine::Close() {
    db_ = nullptr;
    if (qdb_.isValid()) {
        qdb_.close();
        qdb_ = QSqlDatabase();
        // Opening again adds the connection name afresh.
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

bool TSqliteEngine::IsOpen() const {
    return db_ != nullptr;
}

QString TSqliteEngine::QuoteName(const QString& name) const {
    return u'"' + name + u'"';
}

QString TSqliteEngine::DateLiteral(const QDate& date) const {
    // Stored dates carry "00:00:00", so the literal does too: ">=" and "<=" then behave as on a
    // date column of a server engine.
    return u'\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
}

QString TSqliteEngine::NowFunction() const {
    return QStringLiteral("datetime('now','localtime')");
}

QString TSqliteEngine::DayDiff(const QString& later, const QString& earlier) const {
    return QStringLiteral("(julianday(%1)-julianday(%2))").arg(later, earlier);
}

QString TSqliteEngine::ColumnType(TColumnKind kind, int size) const {
    switch (kind) {
        case TColumnKind::Integer:
            return QStringLiteral("INTEGER");
        case TColumnKind::Identity:
            return QStringLiteral("INTEGER PRIMARY KEY");
        case TColumnKind::Float:
            return QStringLiteral("DOUBLE");
        case TColumnKind::DateTime:
            return QStringLiteral("DATETIME");
        case TColumnKind::Boolean:
            return QStringLiteral("BOOLEAN");
        case TColumnKind::Text:
            return size > 0 ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size)
                            : QStringLiteral("VARCHAR COLLATE NOCASE");
        case TColumnKind::Memo:
            return QStringLiteral("LONGTEXT COLLATE NOCASE");
        case TColumnKind::Blob:
            return QStringLiteral("BLOB");
    }
    return QString();
}

bool TSqliteEngine::TableExists(const QString& table) {
    TDataSet ds;
    Fetch(QStringLiteral("select name from sqlite_master where type='table' and lower(name)=lower(:Name)"),
          {DBParam(QStringLiteral("Name"), table)}, ds, false);
    return ds.RecordCount() > 0;
}

QStringList TSqliteEngine::TableNames() {
    TDataSet ds;
    Fetch(QStringLiteral(
              "select name from sqlite_master where type='table' and name not like 'sqlite\\_%' escape '\\'"),
          {}, ds, false);
    QStringList names;
    for (int r = 0; r < ds.RecordCount(); ++r)
        names << ds.CellText(r, 0);
    return names;
}

sqlite3_stmt* TSqliteEngine::compile(const QString& sql) {
    if (!db_) throw statementError(TDbError::Kind::Connection, QStringLiteral("没有打开的数据库连接"), sql);
    const QString text = Translate(sql);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString msg = describe(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_finalize(stmt);
        throw statementError(TDbError::Kind::Statement, msg, sql);
    }
    return stmt;
}

sqlite3_stmt* TSqliteEngine::prepare(const QString& sql, const TDBParameters& values,
                                     const TxDBParameters& blobs) {
    sqlite3_stmt* stmt = compile(sql);
    try {
        bind(stmt, sql, values, blobs);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

void TSqliteEngine::bind(sqlite3_stmt* stmt, const QString& sql, const TDBParameters& values,
                         const TxDBParameters& blobs) {
    auto indexOf = [&](const QString& name) {
        const QByteArray key = (u':' + name).toUtf8();
        int i = sqlite3_bind_parameter_index(stmt, key.constData());
        // Names match without regard to case, as on the server engine.
        for (int k = 1; i == 0 && k <= sqlite3_bind_parameter_count(stmt); ++k) {
            const char* other = sqlite3_bind_parameter_name(stmt, k);
            if (other && qstricmp(other, key.constData()) == 0) i = k;
        }
        if (i == 0)
            throw statementError(TDbError::Kind::Statement,
                                 QStringLiteral("Parameter '%1' not found").arg(name), sql);
        return i;
    };
    for (const TDBParameter& p : values) {
        const int i = indexOf(p.Name);
        const QVariant& v = p.Value;
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(stmt, i);
            continue;
        }
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                sqlite3_bind_int64(stmt, i, v.toLongLong());
                break;
            case QMetaType::Bool:
                sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                sqlite3_bind_double(stmt, i, v.toDouble());
                break;
            case QMetaType::QDateTime: {
                const QByteArray t = DateTimeText(v.toDateTime()).toUtf8();
                sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                const QByteArray t = DateTimeText(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
                sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
        }
    }
    for (const TxDBParameter& b : blobs) {
        const int i = indexOf(b.Name);
        const QByteArray bytes = b.ReadAll();
        sqlite3_bind_blob(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
}

qint64 TSqliteEngine::step(sqlite3_stmt* stmt, const QString& sql) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db_);
        const QString msg = describe(code, QString::fromUtf8(sqlite3_errmsg(db_)));
        throw statementError(code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE
                                 ? TDbError::Kind::DuplicateKey
                                 : TDbError::Kind::Statement,
                             msg, sql);
    }
    return sqlite3_changes64(db_);
}

qint64 TSqliteEngine::Execute(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs) {
    StmtGuard g{prepare(sql, values, blobs)};
    return step(g.s, sql);
}

std::vector<qint64> TSqliteEngine::ExecuteBatch(const QString& sql, const std::vector<TDBParameters>& runs,
                                                int* failed) {
    *failed = -1;
    std::vector<qint64> rows;
    if (runs.empty()) return rows;
    rows.reserve(runs.size());
    StmtGuard g{compile(sql)};
    for (size_t i = 0; i < runs.size(); ++i) {
        *failed = int(i);
        sqlite3_reset(g.s);
        sqlite3_clear_bindings(g.s);
        bind(g.s, sql, runs[i], {});
        rows.push_back(step(g.s, sql));
    }
    *failed = -1;
    return rows;
}

void TSqliteEngine::Fetch(const QString& sql, const TDBParameters& values, TDataSet& into,
                          bool declaredFields) {
    StmtGuard g{prepare(sql, values, {})};
    sqlite3_stmt* s = g.s;
    const int n = sqlite3_column_count(s);
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(sqlite3_column_name(s, i));

    // The first row is read before the fields are made: an expression column (no declared type)
    // takes the type of its first value, so that it is stored as compactly as a table column.
    int rc = sqlite3_step(s);
    std::vector<int> map;
    if (declaredFields) {
        into.Close();
        map = MapDeclaredFields(into, names);
    } else {
        into.ClearFields();
        for (int i = 0; i < n; ++i) {
            TFieldKind kind = kindOfDecl(sqlite3_column_decltype(s, i));
            if (kind == TFieldKind::Variant && rc == SQLITE_ROW) {
                switch (sqlite3_column_type(s, i)) {
                    case SQLITE_INTEGER:
                        kind = TFieldKind::Integer;
                        break;
                    case SQLITE_FLOAT:
                        kind = TFieldKind::Float;
                        break;
                    case SQLITE_TEXT:
                        kind = TFieldKind::Text;
                        break;
                    default:
                        break;
                }
            }
            into.AddField(kind, names[i], kind == TFieldKind::Text ? 50 : -1);
            map.push_back(i);
        }
    }
    const std::vector<int> unmapped = UnmappedFields(into, map);

    // A large result is copied into the dataset as it is read, so the cache pages it has passed
    // would only hold the rows a second time (a 200,000-title list: some 50 MiB of pages beside the
    // dataset). Every few thousand rows the connection gives back the cache pages no statement
    // holds; a result of fewer rows leaves the cache as it is.
    constexpr int kReleaseEvery = 4096;
    int loaded = 0;
    into.BeginLoad();
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
        if (++loaded % kReleaseEvery == 0) sqlite3_db_release_memory(db_);
        for (int i = 0; i < n; ++i) {
            const int f = map[size_t(i)];
            if (f < 0) continue;
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    into.LoadInteger(f, sqlite3_column_int64(s, i));
                    break;
                case SQLITE_FLOAT:
                    into.LoadFloat(f, sqlite3_column_double(s, i));
                    break;
                case SQLITE_TEXT:
                    into.LoadText(f, reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                  size_t(sqlite3_column_bytes(s, i)));
                    break;
                case SQLITE_BLOB: {
                    const void* p = sqlite3_column_blob(s, i);
                    into.LoadVariant(f, QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, i)));
                    break;
                }
                default:
                    into.LoadNull(f);
            }
        }
        for (int f : unmapped)
            into.LoadNull(f);
        into.EndLoadRow();
    }
    if (rc != SQLITE_DONE) {
        const QString msg = describe(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
        into.Close();
        throw statementError(TDbError::Kind::Statement, msg, sql);
    }
    into.EndLoad();
}

void TSqliteEngine::Begin() {
    exec("begin immediate");
}
void TSqliteEngine::Commit() {
    exec("commit");
}
void TSqliteEngine::Rollback() {
    if (db_ && !sqlite3_get_autocommit(db_)) exec("rollback");
}

namespace {

TDbError backupError(const QString& message) {
    return TDbError(TDbError::Kind::Backup, message);
}

// A connection of its own to a file, closed however the caller leaves.
struct FileDb {
    sqlite3* db = nullptr;
    ~FileDb() { sqlite3_close(db); }
    QString error() const { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

    void openReadOnly(const QString& file) {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            throw backupError(QStringLiteral("无法打开文件: %1").arg(error()));
    }
    // The first column of every row the statement returns, as text.
    QStringList rows(const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw backupError(QStringLiteral("文件不是有效的数据库: %1").arg(error()));
        StmtGuard g{st};
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) throw backupError(QStringLiteral("文件不是有效的数据库: %1").arg(error()));
        return out;
    }
    // Every row of the statement (one parameter at most, bound as ?1), each as its column texts.
    QList<QStringList> table(const char* sql, const QString& arg = QString()) {
        QList<QStringList> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw backupError(QStringLiteral("文件不是有效的数据库: %1").arg(error()));
        StmtGuard g{st};
        const QByteArray bound = arg.toUtf8();
        if (!arg.isNull()) sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << row;
        }
        if (rc != SQLITE_DONE) throw backupError(QStringLiteral("文件不是有效的数据库: %1").arg(error()));
        return out;
    }
    // quick_check reads every page and record (a few seconds for a large library); the full
    // integrity check also compares every index with its table, which takes a minute or more, so
    // it runs only where it guards the live data: before a restore.
    void check(bool full) {
        if (full) rows("pragma cache_size=-131072");  // the full check is several times faster with room
        const QStringList check = rows(full ? "pragma integrity_check" : "pragma quick_check");
        if (check != QStringList{QStringLiteral("ok")})
            throw backupError(
                QStringLiteral("文件已损坏, 完整性检查未通过: %1").arg(check.mid(0, 3).join(u' ')));
    }
};

// Replaces target by source in one step (rename within one folder), so that a reader of target
// sees either the old file or the new one, never half of one.
bool replaceFile(const QString& source, const QString& target) {
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

bool faulted(const char* step) {
    const auto& fault = TEngine::FileFault();
    return fault && fault(QString::fromLatin1(step));
}

void removeDatabaseFiles(const QString& file) {
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QFile::remove(file + QStringLiteral("-journal"));
}

}  // namespace

void TSqliteEngine::BackupTo(const QString& file) {
    if (!db_) throw backupError(QStringLiteral("数据库没有连接."));
    const QString part = file + QStringLiteral(".part");
    removeDatabaseFiles(part);
    {
        FileDb dest;
        if (sqlite3_open_v2(QFile::encodeName(part).constData(), &dest.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw backupError(QStringLiteral("无法创建备份文件 %1: %2").arg(file, dest.error()));
        auto fail = [&](const QString& why) {
            sqlite3_close(dest.db);
            dest.db = nullptr;
            removeDatabaseFiles(part);
            return backupError(QStringLiteral("备份失败, 没有留下备份文件: %1").arg(why));
        };
        // Created empty first, so the copy is the owner's alone from its first page on.
        sqlite3_exec(dest.db, "pragma schema_version", nullptr, nullptr, nullptr);
        privatefiles::MakePrivate(part);
        // The online backup reads one consistent state of the database (a read transaction), so
        // a write transaction open elsewhere neither blocks it nor shows in the copy.
        sqlite3_backup* b = sqlite3_backup_init(dest.db, "main", db_, "main");
        if (!b) throw fail(dest.error());
        int rc;
        int busyTries = 0;
        while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++busyTries > 100) break;
            QThread::msleep(50);
        }
        const int finish = sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE || finish != SQLITE_OK || faulted("copy")) throw fail(dest.error());
        // The copy stands alone: no write-ahead log beside it. The switch folds the log into the
        // file, so it is where a full disk or an I/O error shows; the answer must be "delete".
        const QStringList mode = faulted("wal-off") ? QStringList() : dest.rows("pragma journal_mode=DELETE");
        if (mode != QStringList{QStringLiteral("delete")})
            throw fail(
                QStringLiteral("无法结束预写日志 (%1)").arg(mode.isEmpty() ? dest.error() : mode.join(u' ')));
    }
    if (QFile::exists(part + QStringLiteral("-wal")) || !privatefiles::SyncFile(part)) {
        removeDatabaseFiles(part);
        throw backupError(QStringLiteral("备份失败, 没有留下备份文件: 无法写到磁盘."));
    }
    if (faulted("swap") || !replaceFile(part, file)) {
        removeDatabaseFiles(part);
        throw backupError(QStringLiteral("无法写入备份文件 %1, 请检查备份路径是否正确.").arg(file));
    }
    privatefiles::SyncFolder(QFileInfo(file).absolutePath());
}

QString TSqliteEngine::StoredType(TColumnKind kind, int size) const {
    // The catalogue reports the declared type without the collation and key clauses.
    QString type = ColumnType(kind, size);
    for (const char* clause : {" COLLATE", " PRIMARY KEY"}) {
        const int at = type.indexOf(QLatin1String(clause), 0, Qt::CaseInsensitive);
        if (at >= 0) type.truncate(at);
    }
    return type.trimmed();
}

TEngine::TBackupContents TSqliteEngine::ReadBackup(const QString& file) {
    if (!QFileInfo(file).isFile()) throw backupError(QStringLiteral("找不到文件 %1.").arg(file));
    FileDb f;
    f.openReadOnly(file);
    TBackupContents c;
    // The engine's own tables (statistics, numbering) are no part of the schema.
    c.tables = f.rows(
        "select name from sqlite_master where type='table' and name not like 'sqlite\\_%' escape '\\'");
    f.check(false);
    for (const QStringList& o :
         f.table("select type, name from sqlite_master where type<>'table' and name not "
                 "like 'sqlite\\_autoindex\\_%' escape '\\'")) {
        c.objects << o.value(0) + u' ' + o.value(1);
        if (o.value(0) == QLatin1String("index")) c.indexes << o.value(1);
    }
    for (const QString& t : c.tables) {
        QList<TBackupColumn> cols;
        for (const QStringList& col :
             f.table("select name, type, dflt_value, hidden from pragma_table_xinfo(?1)", t)) {
            // A hidden or generated column is computed by an expression of the file's own.
            if (col.value(3) != QLatin1String("0"))
                c.objects << QStringLiteral("generated column %1.%2").arg(t, col.value(0));
            cols << TBackupColumn{col.value(0), col.value(1), col.value(2)};
        }
        if (!f.table("select 1 from pragma_foreign_key_list(?1)", t).isEmpty())
            c.objects << QStringLiteral("foreign key %1").arg(t);
        c.columns.insert(t.toLower(), cols);
    }
    if (c.tables.contains(QStringLiteral("schemaversion"), Qt::CaseInsensitive)) {
        const QStringList v = f.rows("select Version from schemaversion where Id=1");
        c.version = v.isEmpty() ? 0 : v.first().toInt();
    }
    return c;
}

QString TSqliteEngine::RestoreFrom(const QString& file, const std::function<void()>& opened) {
    const TConnectionParams params = params_;
    const QString live = params.dataSource;
    if (live.isEmpty()) throw backupError(QStringLiteral("数据库没有连接."));
    const QString keepAs = KeptName(live + QStringLiteral(".before-restore-"), QString());
    const QString folder = QFileInfo(live).absolutePath();
    // The restored file is put beside the database first, on disk, so that the swap is one rename
    // and a power cut after it finds the whole restored file.
    const QString incoming = live + QStringLiteral(".restoring");
    removeDatabaseFiles(incoming);
    QString why;
    if (!privatefiles::CopySynced(file, incoming, &why))
        throw backupError(QStringLiteral("恢复时复制文件失败, 数据库没有改变: %1").arg(why));
    // The copy that would become the database is checked in full (indexes against their tables)
    // while the current database is still open and untouched.
    try {
        FileDb f;
        f.openReadOnly(incoming);
        f.check(true);
    } catch (const TDbError& e) {
        removeDatabaseFiles(incoming);
        throw backupError(QStringLiteral("该文件不能用于恢复: %1").arg(e.message()));
    }
    Close();
    // Closing the last connection folds the write-ahead log into the file and removes the log;
    // a log still there means another program has the database open, and swapping the file
    // under it would lose its work.
    const bool inUse =
        QFile::exists(live + QStringLiteral("-wal")) || QFile::exists(live + QStringLiteral("-shm"));
    if (inUse || QFile::exists(keepAs) || faulted("aside") || !replaceFile(live, keepAs)) {
        removeDatabaseFiles(incoming);
        Open(params);
        throw backupError(inUse ? QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.")
                                : QStringLiteral("无法把原数据库改名为 %1, 数据库没有改变.").arg(keepAs));
    }
    privatefiles::MakePrivate(keepAs);
    // From here the database lives under keepAs until the restored one has proved itself. Putting
    // it back must never open (and so create) an empty file in its place.
    auto putBack = [&](const QString& what) {
        Close();
        const QString failed = live + QStringLiteral(".failed");
        removeDatabaseFiles(failed);
        if (QFile::exists(live) && !replaceFile(live, failed)) removeDatabaseFiles(live);
        removeDatabaseFiles(failed);
        QFile::remove(live + QStringLiteral("-wal"));
        QFile::remove(live + QStringLiteral("-shm"));
        if (faulted("putback") || !replaceFile(keepAs, live))
            return backupError(QStringLiteral("%1, 而且无法把原数据库放回原处. 原数据库完好地保存在 %2, "
                                              "请退出程序, 把它改名为 %3 后再启动.")
                                   .arg(what, keepAs, live));
        privatefiles::SyncFolder(folder);
        try {
            Open(params);
        } catch (const TDbError& e) {
            return backupError(
                QStringLiteral("%1. 原数据库已放回原处, 但无法打开: %2").arg(what, e.message()));
        }
        return backupError(QStringLiteral("%1. 原数据库已放回原处, 没有任何改变.").arg(what));
    };
    privatefiles::SyncFolder(folder);
    if (faulted("swap") || !replaceFile(incoming, live)) {
        removeDatabaseFiles(incoming);
        throw putBack(QStringLiteral("无法把恢复的文件放到数据库的位置"));
    }
    privatefiles::SyncFolder(folder);
    try {
        if (faulted("open")) throw backupError(QStringLiteral("模拟的打开错误"));
        Open(params);
        privatefiles::MakePrivate(live);
        opened();
    } catch (const TDbError& e) {
        throw putBack(QStringLiteral("恢复的数据库未通过检查 (%1)").arg(e.message()));
    }
    return keepAs;
}

void TSqliteEngine::ResetIdentity(const QString&, const QString&) {
    // An integer primary key numbers on from the largest key by itself.
}

void TSqliteEngine::BulkInsert(const QString& table, TDataSet& rows) {
    QStringList columns, names;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        columns << QuoteName(rows.Field(i)->FieldName());
        names << QStringLiteral(":p%1").arg(i);
    }
    const QString sql = QStringLiteral("insert into %1(%2) values (%3)")
                            .arg(QuoteName(table), columns.join(u','), names.join(u','));
    // Compiled once, bound for each row.
    StmtGuard g{compile(sql)};
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TDBParameters values;
        TxDBParameters blobs;
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const TField* f = rows.Field(i);
            if (f->Kind() == TFieldKind::Blob && !f->IsNull())
                blobs.push_back(DBBlob(QStringLiteral("p%1").arg(i), f->AsBytes()));
            else
                values.push_back(DBParam(QStringLiteral("p%1").arg(i), f->Value()));
        }
        sqlite3_reset(g.s);
        sqlite3_clear_bindings(g.s);
        bind(g.s, sql, values, blobs);
        step(g.s, sql);
    }
}
