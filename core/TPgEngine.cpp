/*
 * A database engine on PostgreSQL through libpq: a QSqlDatabase with the QPSQL driver opens the
 * session and hands over its PGconn, and every statement after that goes straight through libpq.
 * Statements with :Name placeholders are translated, rewritten to $n and bound from parameter
 * lists. Texts met a second time with parameters are prepared under generated names and cached in
 * prepared_, which is emptied on Close, on reaching 128 entries and when citext's type number
 * changes. Fetch streams rows in single-row mode into a TDataSet, ExecuteBatch pipelines runs of
 * one prepared statement in parts, and BulkInsert uses COPY. Backups and restores run pg_dump and
 * pg_restore as separate processes, and failures become TDbError of kind Connection, Statement,
 * DuplicateKey or Backup.
 */
#include "core/TPgEngine.h"

#include <libpq-fe.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <QUuid>
#include <cctype>
#include <charconv>
#include <cstring>

#include "core/TConfiger.h"
#include "core/TDataSet.h"
#include "core/TDbError.h"
#include "core/TPrivateFiles.h"
#include "core/TSqlFormat.h"

namespace {

// Clears its result on every way out of the scope, including throws; PQclear accepts a null
// result.
struct ResultGuard {
    PGresult* r;
    ~ResultGuard() { PQclear(r); }
};

// Type OIDs of the built-in types; anything else (citext among them) reads as text.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kText = 25,
    kVarchar = 1043
};

// Columns of any other type are loaded through LoadText in the text form the server sends.
TFieldKind kindOfOid(Oid oid) {
    switch (oid) {
        case kBool:
            return TFieldKind::Boolean;
        case kBytea:
            return TFieldKind::Blob;
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return TFieldKind::Integer;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return TFieldKind::Float;
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            return TFieldKind::DateTime;
        default:
            return TFieldKind::Text;
    }
}

// ":Name" placeholders (outside text literals) become $1, $2, ... in order of first use.
QString positional(const QString& sql, const QStringList& known, QStringList* order) {
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // A quoted literal or quoted name is copied unchanged. A doubled quote ends one scan and
        // starts the next, so 'it''s' is copied whole in two pieces. An unterminated quote copies
        // to the end of the text.
        if (c == u'\'' || c == u'"') {
            const int start = i++;
            while (i < n && sql[i] != c)
                ++i;
            ++i;
            out += QStringView(sql).mid(start, qMin(i, n) - start);
            continue;
        }
        // A colon that follows another colon is part of a cast, so "x::int" is left alone. A name
        // must start with a letter or an underscore, so ":1" also stays text.
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_') &&
            (i == 0 || sql[i - 1] != u':')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Names are matched in order without regard to case, so :Id and :ID both become the
            // same $n.
            int k = -1;
            for (int x = 0; x < order->size(); ++x)
                if (order->at(x).compare(name, Qt::CaseInsensitive) == 0) k = x;
            if (k < 0) {
                bool isKnown = false;
                for (const QString& kn : known)
                    if (kn.compare(name, Qt::CaseInsensitive) == 0) isKnown = true;
                // A name that is not among the supplied parameters is copied as it stands, colon
                // included.
                if (!isKnown) {
                    out += QStringView(sql).mid(i, j - i);
                    i = j;
                    continue;
                }
                order->append(name);
                k = int(order->size()) - 1;
            }
            // With known {A, B}, "a=:A and b=:B or c=:a" becomes "a=$1 and b=$2 or c=$1", and
            // order becomes [A, B].
            out += u'$' + QString::number(k + 1);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The hex form "\x..." is decoded directly; any other form goes through libpq's escape decoding.
// Open sets bytea_output to hex, so the first branch is the usual one.
QByteArray unhexBytea(const char* s, int n) {
    if (n >= 2 && s[0] == '\\' && s[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(s + 2, n - 2));
    size_t len = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &len);
    QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(len));
    PQfreemem(raw);
    return b;
}

// What went wrong when a session could not be opened, told from the words of the client library
// and of the server: in English, or in their Chinese translations when the workstation runs in a
// Chinese locale. Connection failures carry no error code of their own.
enum class ConnectCause {
    Password,
    NoLogin,
    NoDatabase,
    NoHost,
    NoAnswer,
    Starting,
    NotAllowed,
    NoRight,
    Full,
    Other
};

// The first rule that matches wins, so the order matters: a password text is tested before
// anything else. The role and database rules need both a name marker and "does not exist", and any
// mention of pg_hba.conf counts as NotAllowed.
ConnectCause connectCause(const QString& text) {
    auto any = [&text](std::initializer_list<const char*> marks) {
        for (const char* m : marks)
            if (text.contains(QString::fromUtf8(m), Qt::CaseInsensitive)) return true;
        return false;
    };
    if (any({"password authentication failed", "Password 认证失败", "no password supplied",
             "authentication failed for user"}))
        return ConnectCause::Password;
    if (any({"role \"", "角色 \""}) && any({"does not exist", "不存在"})) return ConnectCause::NoLogin;
    if (any({"database \"", "数据库 \""}) && any({"does not exist", "不存在"}))
        return ConnectCause::NoDatabase;
    if (any({"could not translate host name", "无法解释主机名"})) return ConnectCause::NoHost;
    if (any({"the database system is starting up", "the database system is shutting down",
             "the database system is in recovery mode", "数据库系统启动中", "数据库系统停止中",
             "数据库系统在恢复模式中"}))
        return ConnectCause::Starting;
    if (any({"no pg_hba.conf entry", "pg_hba.conf"})) return ConnectCause::NotAllowed;
    if (any({"permission denied for database", "访问数据库"})) return ConnectCause::NoRight;
    if (any({"too many clients", "remaining connection slots", "太多的客户", "已保留的连接位置"}))
        return ConnectCause::Full;
    if (any({"Connection refused", "timeout expired", "timed out", "No route to host",
             "Network is unreachable", "server closed the connection unexpectedly", "拒绝连接", "超时满",
             "连接超时", "没有到主机的路由", "网络不可达", "服务器意外地关闭了联接"}))
        return ConnectCause::NoAnswer;
    return ConnectCause::Other;
}

}  // namespace

// The UUID makes each engine's Qt connection name unique, so several engines can hold connections
// side by side.
TPgEngine::TPgEngine()
    : connectionName_(QStringLiteral("lbsys-pg-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TPgEngine::~TPgEngine() {
    Close();
    QSqlDatabase::removeDatabase(connectionName_);
}

// Three SQLSTATEs get an explanation in front of the server's text: 55P03 (lock not available),
// 53100 (disk full) and 42501 (insufficient privilege) when the message concerns an extension. The
// lock timeout is rounded up to whole seconds, at least 1, so 2500 ms shows as 3 and 0 ms as 1.
// Any other state returns the server's message unchanged.
QString TPgEngine::describe(const char* sqlState, const QString& providerMessage) const {
    const QByteArray state(sqlState ? sqlState : "");
    QString cause;
    if (state == "55P03")
        cause = QStringLiteral("%1 中要用到的数据正被其他工作站锁定, 等待 %2 秒后仍未释放.\r\n请稍后再试.")
                    .arg(name_, QString::number(qMax(1, (lockTimeoutMs_ + 999) / 1000)));
    else if (state == "53100")
        cause = QStringLiteral("%1 无法写入: 数据库服务器的磁盘已满.").arg(name_);
    else if (state == "42501" && (providerMessage.contains(QLatin1String("extension")) ||
                                  providerMessage.contains(QStringLiteral("扩展"))))
        cause = QStringLiteral(
                    "没有创建扩展的权限: 登录名 %1 不能在%2中创建本系统要用的扩展 citext.\r\n"
                    "请数据库管理员在该数据库中执行 \"create extension citext\", "
                    "或授予此登录名在该数据库上的 CREATE 权限.")
                    .arg(params_.user, name_);
    else
        return providerMessage;
    return cause + QStringLiteral("\r\n") + providerMessage.trimmed();
}

// The server is shown with its port when the port is positive. The NoHost text names only the
// host, since that is what failed to resolve.
QString TPgEngine::ConnectionFailureText(const TConnectionParams& p, const QString& serverText) {
    const QString server = p.port > 0 ? QStringLiteral("%1:%2").arg(p.dataSource).arg(p.port) : p.dataSource;
    QString cause;
    switch (connectCause(serverText)) {
        case ConnectCause::Password:
            cause = QStringLiteral("密码错误: 服务器 %1 没有接受登录名 %2 的密码.").arg(server, p.user);
            break;
        case ConnectCause::NoLogin:
            cause = QStringLiteral("登录名不存在: 服务器 %1 上没有登录名 %2.").arg(server, p.user);
            break;
        case ConnectCause::NoDatabase:
            cause = QStringLiteral("数据库不存在: 服务器 %1 上没有数据库 %2.").arg(server, p.database);
            break;
        case ConnectCause::NoHost:
            cause = QStringLiteral("找不到服务器: 无法找到名为 %1 的计算机, 请检查服务器名称和网络.")
                        .arg(p.dataSource);
            break;
        case ConnectCause::NoAnswer:
            cause = QStringLiteral("服务器没有响应: %1 上没有运行中的数据库服务器, 或网络不通.").arg(server);
            break;
        case ConnectCause::Starting:
            cause = QStringLiteral("数据库服务器 %1 正在启动或关闭, 请稍后再试.").arg(server);
            break;
        case ConnectCause::NotAllowed:
            cause = QStringLiteral("服务器 %1 不允许这台工作站以登录名 %2 连接数据库 %3.")
                        .arg(server, p.user, p.database);
            break;
        case ConnectCause::NoRight:
            cause =
                QStringLiteral("没有连接数据库的权限: 登录名 %1 不能连接数据库 %2.").arg(p.user, p.database);
            break;
        case ConnectCause::Full:
            cause = QStringLiteral("数据库服务器 %1 的连接数已满, 请稍后再试.").arg(server);
            break;
        case ConnectCause::Other:
            cause = QStringLiteral("无法连接数据库服务器 %1 上的数据库 %2.").arg(server, p.database);
            break;
    }
    return cause + QStringLiteral("\r\n") + serverText.trimmed();
}

bool TPgEngine::ServerMayBeRestarting(const QString& serverText) {
    const ConnectCause c = connectCause(serverText);
    // True for a server that is starting, stopping or recovering, and for one that gave no answer.
    return c == ConnectCause::Starting || c == ConnectCause::NoAnswer;
}

void TPgEngine::Open(const TConnectionParams& params) {
    // Closing first drops any earlier session together with its cached statement names.
    Close();
    params_ = params;
    name_ = QStringLiteral("数据库 %1 (服务器 %2%3)")
                .arg(params.database, params.dataSource,
                     params.port > 0 ? QStringLiteral(":%1").arg(params.port) : QString());
    // A negative busy timeout becomes 0, the setting lock_timeout reads as no limit.
    lockTimeoutMs_ = qMax(0, params.busyTimeoutMs);
    qdb_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    qdb_.setHostName(params.dataSource);
    if (params.port > 0) qdb_.setPort(params.port);
    qdb_.setDatabaseName(params.database);
    qdb_.setUserName(params.user);
    qdb_.setPassword(params.password);
    qdb_.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, params.connectTimeout)));
    // The server's own text is preferred, with Qt's text as the fallback. The connection name is
    // removed before the throw, so a later Open can add it again.
    if (!qdb_.open()) {
        const QSqlError error = qdb_.lastError();
        const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
        qdb_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw TDbError(TDbError::Kind::Connection, ConnectionFailureText(params, text));
    }
    const QVariant h = qdb_.driver()->handle();
    // The driver's handle holds a PGconn pointer inside the QVariant; every statement after this
    // uses it directly.
    conn_ = h.isValid() ? *static_cast<PGconn* const*>(h.constData()) : nullptr;
    if (!conn_) {
        Close();
        throw TDbError(TDbError::Kind::Connection, QStringLiteral("PostgreSQL driver gave no handle"));
    }
    // Notices ("skipping", "drop cascades") are not for the operator.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // Any failure among the session settings closes the session and is rethrown as a Connection
    // error, so a half-configured session is never left open.
    try {
        exec(QStringLiteral("set client_encoding to 'UTF8'"));
        exec(QStringLiteral("set datestyle to 'ISO, YMD'"));
        exec(QStringLiteral("set bytea_output to 'hex'"));
        // Backslashes in quoted text are plain characters, whatever the server's default: with
        // the old setting a typed \' would end the literal that doubling the apostrophe keeps open.
        exec(QStringLiteral("set standard_conforming_strings to on"));
        // The current time of the statements is the workstation's local time, as on the file engine.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        // A zone id the server does not know is ignored, and the server's own zone stays.
        if (!zone.isEmpty()) {
            try {
                exec(QStringLiteral("set time zone '%1'").arg(QString::fromUtf8(zone)));
            } catch (const TDbError&) {
            }
        }
        // Parallel plans only cost on small machines.
        exec(QStringLiteral("set max_parallel_workers_per_gather to 0"));
        // A lock another workstation holds is waited for as long as the file engine waits, then
        // reported, instead of holding this workstation forever.
        exec(QStringLiteral("set lock_timeout to %1").arg(lockTimeoutMs_));
        // The search path is written into the statement as given, with public after it.
        if (!params.searchPath.isEmpty())
            exec(QStringLiteral("set search_path to %1, public").arg(params.searchPath));
        // The citext type number seen at opening; Begin compares against it.
        typeStamp_ = typeStamp();
    } catch (const TDbError& e) {
        Close();
        throw TDbError(TDbError::Kind::Connection, e.message());
    }
}

// Runs through the simple protocol without parameters or preparation. An error is a Connection
// error when the session is gone, else a Statement error.
void TPgEngine::exec(const QString& sql) {
    ResultGuard g{PQexec(conn_, sql.toUtf8().constData())};
    const ExecStatusType st = PQresultStatus(g.r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw statementError(
            PQstatus(conn_) == CONNECTION_OK ? TDbError::Kind::Statement : TDbError::Kind::Connection,
            QString::fromUtf8(PQerrorMessage(conn_)), sql);
}

void TPgEngine::Close() {
    // Prepared names belong to the session, so both caches are emptied with it.
    conn_ = nullptr;
    prepared_.clear();
    seenOnce_.clear();
    if (qdb_.isValid()) {
        qdb_.close();
        qdb_ = QSqlDatabase();
        // Opening again adds the connection name afresh.
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

bool TPgEngine::IsOpen() const {
    return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

// Tables and columns are created unquoted (so folded to lower case); a bracketed name is quoted
// in that folded form so that reserved words such as "language" work.
QString TPgEngine::QuoteName(const QString& name) const {
    return u'"' + name.toLower() + u'"';
}

// A timestamp literal at midnight, such as timestamp '2024-03-05'.
QString TPgEngine::DateLiteral(const QDate& date) const {
    return QStringLiteral("timestamp '%1'").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// The session's local time with no fractional seconds.
QString TPgEngine::NowFunction() const {
    return QStringLiteral("localtimestamp(0)");
}

// Days as a fraction: 36 hours apart gives 1.5.
QString TPgEngine::DayDiff(const QString& later, const QString& earlier) const {
    return QStringLiteral("(extract(epoch from (%1)-(%2))/86400.0)").arg(later, earlier);
}

// The size is ignored: Text and Memo both become citext, whose comparisons ignore case. Identity
// carries the primary key with it.
QString TPgEngine::ColumnType(TColumnKind kind, int) const {
    switch (kind) {
        case TColumnKind::Integer:
            return QStringLiteral("integer");
        case TColumnKind::Identity:
            return QStringLiteral("integer generated by default as identity primary key");
        case TColumnKind::Float:
            return QStringLiteral("double precision");
        case TColumnKind::DateTime:
            return QStringLiteral("timestamp(3)");
        case TColumnKind::Boolean:
            return QStringLiteral("boolean");
        case TColumnKind::Text:
        case TColumnKind::Memo:
            return QStringLiteral("citext");
        case TColumnKind::Blob:
            return QStringLiteral("bytea");
    }
    return QString();
}

bool TPgEngine::TableExists(const QString& table) {
    // The name is lower-cased in the query to match the folded names of unquoted tables. Every
    // schema on the search path is looked at, implicit ones excluded.
    TDataSet ds;
    Fetch(QStringLiteral("select 1 from pg_catalog.pg_tables where tablename=lower(:Name) "
                         "and schemaname=any(current_schemas(false))"),
          {DBParam(QStringLiteral("Name"), table)}, ds, false);
    return ds.RecordCount() > 0;
}

QStringList TPgEngine::TableNames() {
    TDataSet ds;
    // Only the current schema, the first on the search path, is listed.
    Fetch(QStringLiteral("select tablename from pg_catalog.pg_tables where schemaname=current_schema()"), {},
          ds, false);
    QStringList names;
    for (int r = 0; r < ds.RecordCount(); ++r)
        names << ds.CellText(r, 0);
    return names;
}

namespace {

// The values of one run as libpq takes them, in the order of the statement's placeholders.
struct TPgValues {
    std::vector<QByteArray> storage;
    std::vector<const char*> ptrs;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Entry k is the value of $k+1. A blob of a given name takes the place of a plain value of that
// name and is sent in binary. For plain values the first match wins. A name with no value, or with
// a null or invalid one, keeps a null pointer and so goes as SQL null.
TPgValues pgValues(const QStringList& order, const TDBParameters& values, const TxDBParameters& blobs) {
    TPgValues out;
    out.storage.resize(size_t(order.size()));
    out.ptrs.assign(size_t(order.size()), nullptr);
    out.lengths.assign(size_t(order.size()), 0);
    // storage is sized before any pointer is taken, so no later insertion moves the buffers that
    // ptrs points into.
    out.formats.assign(size_t(order.size()), 0);
    std::vector<QByteArray>& storage = out.storage;
    std::vector<int>& formats = out.formats;
    for (int k = 0; k < order.size(); ++k) {
        const QString& name = order[k];
        bool done = false;
        for (const TxDBParameter& b : blobs) {
            if (b.Name.compare(name, Qt::CaseInsensitive) != 0) continue;
            storage[size_t(k)] = b.ReadAll();
            formats[size_t(k)] = 1;
            done = true;
        }
        for (const TDBParameter& p : values) {
            if (done || p.Name.compare(name, Qt::CaseInsensitive) != 0) continue;
            done = true;
            const QVariant& v = p.Value;
            if (v.isNull() || !v.isValid()) continue;
            switch (v.typeId()) {
                case QMetaType::Bool:
                    storage[size_t(k)] = v.toBool() ? "true" : "false";
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    // Seventeen significant digits let every double come back from the server
                    // exactly as it was.
                    storage[size_t(k)] = QByteArray::number(v.toDouble(), 'g', 17);
                    break;
                case QMetaType::QDateTime:
                    storage[size_t(k)] = TEngine::DateTimeText(v.toDateTime()).toUtf8();
                    break;
                case QMetaType::QDate:
                    storage[size_t(k)] = TEngine::DateTimeText(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
                    break;
                case QMetaType::QByteArray:
                    storage[size_t(k)] = v.toByteArray();
                    formats[size_t(k)] = 1;
                    break;
                default:
                    storage[size_t(k)] = v.toString().toUtf8();
            }
            // A null pointer is SQL null, so an empty text needs a real (empty) buffer.
            if (storage[size_t(k)].isNull()) storage[size_t(k)] = QByteArray("");
        }
        if (!storage[size_t(k)].isNull()) {
            out.ptrs[size_t(k)] = storage[size_t(k)].constData();
            out.lengths[size_t(k)] = int(storage[size_t(k)].size());
        }
    }
    return out;
}

}  // namespace

// Translate runs first, then the placeholders are rewritten. Every supplied parameter must appear
// in the statement: one that is not used throws "Parameter '...' not found".
QByteArray TPgEngine::positionalText(const QString& sql, const QStringList& known, QStringList* order) const {
    const QByteArray text = positional(Translate(sql), known, order).toUtf8();
    for (const QString& k : known) {
        bool used = false;
        for (const QString& o : *order)
            used = used || o.compare(k, Qt::CaseInsensitive) == 0;
        if (!used)
            throw statementError(TDbError::Kind::Statement, QStringLiteral("Parameter '%1' not found").arg(k),
                                 sql);
    }
    return text;
}

// The result returned belongs to the caller, who must clear it. In row-by-row mode the caller must
// also read the remaining results before the connection can run anything else.
PGresult* TPgEngine::run(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs,
                         bool rowByRow) {
    if (!conn_) throw statementError(TDbError::Kind::Connection, QStringLiteral("没有打开的数据库连接"), sql);
    QStringList known;
    for (const auto& p : values)
        known << p.Name;
    for (const auto& b : blobs)
        known << b.Name;
    QStringList order;
    const QByteArray text = positionalText(sql, known, &order);
    const TPgValues bound = pgValues(order, values, blobs);
    const auto& ptrs = bound.ptrs;
    const auto& lengths = bound.lengths;
    const auto& formats = bound.formats;
    const int count = int(order.size());
    const QByteArray name = preparedName(sql, text, count);
    // Row by row: the statement is sent and its rows come one result each as the server sends
    // them; the first (or the failure) is returned and the caller takes the rest. A failure is
    // followed by nothing else, so the connection is free once it is read.
    auto send = [&](const QByteArray& prepared) -> PGresult* {
        // The last argument asks for every result column in text form, which Fetch parses.
        if (!rowByRow)
            return prepared.isEmpty() ? PQexecParams(conn_, text.constData(), count, nullptr, ptrs.data(),
                                                     lengths.data(), formats.data(), 0)
                                      : PQexecPrepared(conn_, prepared.constData(), count, ptrs.data(),
                                                       lengths.data(), formats.data(), 0);
        const int sent = prepared.isEmpty()
                             ? PQsendQueryParams(conn_, text.constData(), count, nullptr, ptrs.data(),
                                                 lengths.data(), formats.data(), 0)
                             : PQsendQueryPrepared(conn_, prepared.constData(), count, ptrs.data(),
                                                   lengths.data(), formats.data(), 0);
        // A failed send returns null. PQresultStatus reads a null result as a fatal error, so the
        // failure path below takes the message from the connection.
        if (!sent) return nullptr;
        // Single-row mode must be set after the send and before the first PQgetResult.
        PQsetSingleRowMode(conn_);
        PGresult* first = PQgetResult(conn_);
        const ExecStatusType firstStatus = PQresultStatus(first);
        if (firstStatus != PGRES_SINGLE_TUPLE && firstStatus != PGRES_TUPLES_OK &&
            firstStatus != PGRES_COMMAND_OK)
            drain();
        return first;
    };
    auto ok = [](ExecStatusType status) {
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
    };
    PGresult* r = send(name);
    ExecStatusType st = PQresultStatus(r);
    if (!name.isEmpty() && !ok(st)) {
        // A table changed under the prepared statement (its columns, for "select *"): forget it
        // and, outside a transaction, run the text once more as it is now.
        prepared_.remove(text);
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        // A type the statement was prepared with was dropped and made anew (a restore at another
        // workstation re-creates citext): every prepared statement may hold its old number.
        const bool staleType =
            state && qstrcmp(state, "XX000") == 0 &&
            std::strstr(PQresultErrorMessage(r), "cache lookup failed for type") != nullptr;
        if (staleType) forgetPrepared();
        // The plain text is re-run only outside a transaction: inside one, the failure has already
        // aborted it, and any further statement would be refused. SQLSTATE 0A000 is the code the
        // server gives when a prepared plan's result type no longer fits.
        if (state && (staleType || qstrcmp(state, "0A000") == 0) &&
            PQtransactionStatus(conn_) == PQTRANS_IDLE) {
            PQclear(r);
            r = send(QByteArray());
            st = PQresultStatus(r);
        }
    }
    if (!ok(st)) {
        QString msg = QString::fromUtf8(PQresultErrorMessage(r));
        if (msg.isEmpty()) msg = QString::fromUtf8(PQerrorMessage(conn_));
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        // SQLSTATE 23505 (unique violation) becomes DuplicateKey; a lost connection outranks it.
        const bool duplicate = state && qstrcmp(state, "23505") == 0;
        msg = describe(state, msg);
        PQclear(r);
        throw statementError(PQstatus(conn_) != CONNECTION_OK ? TDbError::Kind::Connection
                             : duplicate                      ? TDbError::Kind::DuplicateKey
                                                              : TDbError::Kind::Statement,
                             msg, sql);
    }
    return r;
}

// The cache is keyed by the final $n text, so statements that differ only in the case of their
// placeholders share one entry.
QByteArray TPgEngine::preparedName(const QString& sql, const QByteArray& text, int paramCount, bool now) {
    const auto found = prepared_.constFind(text);
    if (found != prepared_.constEnd()) return found.value();
    // Only plain reads and writes are prepared; set-up statements run once.
    qsizetype start = 0;
    // Leading blanks are skipped and the verb is matched case-insensitively as a prefix; "with"
    // admits statements that open with a common table expression.
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    const char* head = text.constData() + start;
    bool dml = false;
    for (const char* verb : {"select", "insert", "update", "delete", "with"})
        dml = dml || qstrnicmp(head, verb, qstrlen(verb)) == 0;
    // A statement with its values written into its text is made anew for each value (a look-up by
    // a code, a list with its search words): preparing it would cost a second round trip when the
    // same text recurs, and with many texts the named statements would be dropped and made over
    // and over. Only statements that take their values as parameters are prepared; a batch asks
    // for its statement to be prepared at once.
    if (!dml || paramCount == 0) return QByteArray();
    // A text met for the first time is only remembered and runs unprepared; the second meeting
    // prepares it, and later ones reuse the name. seenOnce_ is emptied wholesale at 512 entries.
    if (!now && !seenOnce_.contains(text)) {
        if (seenOnce_.size() >= 512) seenOnce_.clear();
        seenOnce_.insert(text, true);
        return QByteArray();
    }
    // At 128 entries every server-side statement is deallocated and the cache emptied. In an
    // aborted transaction deallocate would be refused, so the statement runs unprepared instead.
    if (prepared_.size() >= 128) {
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) return QByteArray();
        exec(QStringLiteral("deallocate all"));
        prepared_.clear();
    }
    // The counter is never reset, so a name is never used twice in a session, even after
    // forgetPrepared has left old statements on the server.
    const QByteArray name = "lbsys_" + QByteArray::number(++preparedCount_);
    // No parameter types are given, so the server infers them from the statement.
    ResultGuard g{PQprepare(conn_, name.constData(), text.constData(), paramCount, nullptr)};
    if (PQresultStatus(g.r) != PGRES_COMMAND_OK)
        throw statementError(
            PQstatus(conn_) == CONNECTION_OK ? TDbError::Kind::Statement : TDbError::Kind::Connection,
            QString::fromUtf8(PQresultErrorMessage(g.r)), sql);
    seenOnce_.remove(text);
    prepared_.insert(text, name);
    return name;
}

qint64 TPgEngine::Execute(const QString& sql, const TDBParameters& values, const TxDBParameters& blobs) {
    ResultGuard g{run(sql, values, blobs)};
    const char* n = PQcmdTuples(g.r);
    // PQcmdTuples gives the affected row count as text, empty for statements without one, which
    // reads as 0.
    return (n && *n) ? QByteArray(n).toLongLong() : 0;
}

void TPgEngine::drain() {
    // Reading until a null result returns the connection to idle.
    while (PGresult* r = PQgetResult(conn_))
        PQclear(r);
}

// Every run is bound by the parameter names of the first run. *failed is -1 unless a run fails,
// and then holds that run's index when the error is thrown.
std::vector<qint64> TPgEngine::ExecuteBatch(const QString& sql, const std::vector<TDBParameters>& runs,
                                            int* failed) {
    *failed = -1;
    std::vector<qint64> rows;
    if (runs.empty()) return rows;
    if (!conn_) throw statementError(TDbError::Kind::Connection, QStringLiteral("没有打开的数据库连接"), sql);
    QStringList known, order;
    for (const auto& p : runs.front())
        known << p.Name;
    const QByteArray text = positionalText(sql, known, &order);
    const int count = int(order.size());
    // Prepared before the runs are sent: nothing can be prepared while they are under way.
    const QByteArray name = preparedName(sql, text, count, true);
    // A statement that is not a plain read or write, or has no parameters, cannot be prepared and
    // so cannot be batched.
    if (name.isEmpty())
        throw statementError(TDbError::Kind::Statement, QStringLiteral("不能成批执行的语句"), sql);
    rows.reserve(runs.size());
    // Runs are sent in parts whose answers fit the socket's buffers: the connection blocks, and
    // the server stops reading while its answers are not read.
    constexpr size_t kPart = 256;
    // Each part has its own pipeline and sync: 600 runs go as [0, 256), [256, 512) and [512, 600).
    // rows grows only for runs answered without error.
    for (size_t from = 0; from < runs.size(); from += kPart) {
        const size_t to = std::min(runs.size(), from + kPart);
        if (PQenterPipelineMode(conn_) != 1)
            throw statementError(TDbError::Kind::Statement, QString::fromUtf8(PQerrorMessage(conn_)), sql);
        size_t sent = from;
        for (; sent < to; ++sent) {
            const TPgValues v = pgValues(order, runs[sent], {});
            if (PQsendQueryPrepared(conn_, name.constData(), count, v.ptrs.data(), v.lengths.data(),
                                    v.formats.data(), 0) != 1)
                break;
        }
        QString message;
        QByteArray state;
        // A send that fails part-way still leaves the runs already sent to be answered, and they
        // are read below.
        int failedAt = sent < to ? int(sent) : -1;
        if (failedAt >= 0) message = QString::fromUtf8(PQerrorMessage(conn_));
        // The sync is sent even after a failed send, so the server closes the pipeline.
        bool synced = PQpipelineSync(conn_) == 1;
        // Each run's answers end with a null; a run after a failed one is answered "aborted".
        for (size_t i = from; synced && i < sent; ++i) {
            while (PGresult* r = PQgetResult(conn_)) {
                const ExecStatusType st = PQresultStatus(r);
                if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
                    const char* n = PQcmdTuples(r);
                    rows.push_back((n && *n) ? QByteArray(n).toLongLong() : 0);
                } else if (st != PGRES_PIPELINE_ABORTED && failedAt < 0) {
                    failedAt = int(i);
                    message = QString::fromUtf8(PQresultErrorMessage(r));
                    state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                }
                PQclear(r);
            }
        }
        if (synced) {
            // After the runs' answers, one more result must be the sync marker; anything else
            // counts as a lost sync.
            PGresult* sync = PQgetResult(conn_);
            synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
            PQclear(sync);
        }
        PQexitPipelineMode(conn_);
        // A lost sync with no failed run blames the first run of the part.
        if (!synced && failedAt < 0) {
            failedAt = int(from);
            message = QString::fromUtf8(PQerrorMessage(conn_));
        }
        if (failedAt < 0) continue;
        *failed = failedAt;
        if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(conn_));
        // A dropped and re-created type empties the statement caches here too, but the batch is
        // not re-run.
        if (state == "XX000" && message.contains(QLatin1String("cache lookup failed for type")))
            forgetPrepared();
        throw statementError(PQstatus(conn_) != CONNECTION_OK ? TDbError::Kind::Connection
                             : state == "23505"               ? TDbError::Kind::DuplicateKey
                                                              : TDbError::Kind::Statement,
                             describe(state.isEmpty() ? nullptr : state.constData(), message), sql);
    }
    return rows;
}

void TPgEngine::Fetch(const QString& sql, const TDBParameters& values, TDataSet& into, bool declaredFields) {
    // The rows are taken one by one as the server sends them, each stored in the dataset and its
    // result freed at once: the whole result is never held beside the dataset (a 200,000-title
    // list held it twice over), and the rows are stored while the server is still sending.
    struct Rows {
        // The destructor frees the current result and drains the rest on every way out, throws
        // included, so the connection is never left with unread rows.
        TPgEngine* engine;
        PGresult* r;
        // A failure while rows are pending reads the rest, so that the connection is free again.
        ~Rows() {
            PQclear(r);
            engine->drain();
        }
    } rows{this, run(sql, values, {}, true)};
    PGresult* r = rows.r;
    const int n = PQnfields(r);
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << CanonicalName(QString::fromUtf8(PQfname(r, i)), sql);

    std::vector<int> map;
    // With declared fields, the dataset keeps its fields and result columns are mapped onto them
    // by name; a negative map entry marks a column that is not kept. Without them, the fields are
    // rebuilt from the result types, with text fields 50 wide.
    if (declaredFields) {
        into.Close();
        map = MapDeclaredFields(into, names);
    } else {
        into.ClearFields();
        for (int i = 0; i < n; ++i) {
            const TFieldKind kind = kindOfOid(PQftype(r, i));
            into.AddField(kind, names[i], kind == TFieldKind::Text ? 50 : -1);
            map.push_back(i);
        }
    }
    // Dataset fields that no result column maps to are loaded as null in every row.
    const std::vector<int> unmapped = UnmappedFields(into, map);
    std::vector<TFieldKind> srcKind(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        srcKind[size_t(i)] = kindOfOid(PQftype(r, i));

    into.BeginLoad();
    for (;;) {
        // In single-row mode each result holds one row (PGRES_SINGLE_TUPLE), and the last one is
        // an empty PGRES_TUPLES_OK.
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            // The statement failed after some rows had come (a value it could not compute).
            QString msg = QString::fromUtf8(PQresultErrorMessage(r));
            if (msg.isEmpty()) msg = QString::fromUtf8(PQerrorMessage(conn_));
            msg = describe(PQresultErrorField(r, PG_DIAG_SQLSTATE), msg);
            // The dataset is closed so that rows already loaded do not stand as a complete answer.
            into.Close();
            throw statementError(
                PQstatus(conn_) != CONNECTION_OK ? TDbError::Kind::Connection : TDbError::Kind::Statement,
                msg, sql);
        }
        for (int row = 0, count = PQntuples(r); row < count; ++row) {
            for (int i = 0; i < n; ++i) {
                const int f = map[size_t(i)];
                if (f < 0) continue;
                if (PQgetisnull(r, row, i)) {
                    into.LoadNull(f);
                    continue;
                }
                const char* v = PQgetvalue(r, row, i);
                const int len = PQgetlength(r, row, i);
                switch (srcKind[size_t(i)]) {
                    case TFieldKind::Integer: {
                        qint64 x = 0;
                        // A text that does not parse leaves 0.
                        std::from_chars(v, v + len, x);
                        into.LoadInteger(f, x);
                        break;
                    }
                    case TFieldKind::Float: {
                        double x = 0;
                        std::from_chars(v, v + len, x);
                        into.LoadFloat(f, x);
                        break;
                    }
                    case TFieldKind::Boolean:
                        // The server writes booleans as 't' or 'f'.
                        into.LoadBoolean(f, v[0] == 't');
                        break;
                    case TFieldKind::DateTime: {
                        qint64 ms = 0;
                        // A date text that TDataSet cannot read loads as null.
                        if (TDataSet::ParseDateTimeText(v, size_t(len), &ms))
                            into.LoadDateTimeMs(f, ms);
                        else
                            into.LoadNull(f);
                        break;
                    }
                    case TFieldKind::Blob:
                        into.LoadVariant(f, unhexBytea(v, len));
                        break;
                    default:
                        into.LoadText(f, v, size_t(len));
                }
            }
            for (int f : unmapped)
                into.LoadNull(f);
            into.EndLoadRow();
        }
        PQclear(r);
        // The next result is stored in rows.r before the test, so the destructor always clears the
        // one in hand; null means the statement is done.
        r = rows.r = PQgetResult(conn_);
        if (!r) break;
    }
    into.EndLoad();
}

void TPgEngine::LockSchemaChanges() {
    // One advisory lock number, the same in every copy of the program, held to the transaction's end.
    exec(QStringLiteral("select pg_advisory_xact_lock(7201301110326)"));
}

void TPgEngine::LockKeys(const QString& table) {
    // The pair (program, table) lives apart from the single-number lock above.
    exec(QStringLiteral("select pg_advisory_xact_lock(72013, hashtext(%1))").arg(SqlQuote(table.toLower())));
}

void TPgEngine::Begin() {
    // The same round trip tells whether citext was made anew since the last look (a restore at
    // another workstation): the statements prepared with its old type number are then dropped
    // before the transaction uses them.
    const QByteArray stamp = typeStamp(QByteArrayLiteral("begin; "));
    if (stamp != typeStamp_) {
        forgetPrepared();
        typeStamp_ = stamp;
    }
}

// Gives citext's type number as text, or "0" when the type does not exist.
QByteArray TPgEngine::typeStamp(const QByteArray& before) {
    const QByteArray sql = before + "select coalesce(to_regtype('citext')::oid, 0)";
    ResultGuard g{PQexec(conn_, sql.constData())};
    if (PQresultStatus(g.r) != PGRES_TUPLES_OK) {
        // The error is built before any rollback, so its message is the original failure and not
        // the rollback's.
        const TDbError error = statementError(
            PQstatus(conn_) == CONNECTION_OK ? TDbError::Kind::Statement : TDbError::Kind::Connection,
            QString::fromUtf8(PQerrorMessage(conn_)), QString::fromUtf8(sql));
        // A transaction begun by the same text ends with the failure.
        if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            ResultGuard rollback{PQexec(conn_, "rollback")};
        }
        throw error;
    }
    return QByteArray(PQgetvalue(g.r, 0, 0));
}

void TPgEngine::forgetPrepared() {
    // The server keeps the old ones until the session ends (or the next "deallocate all"); the
    // new ones get new names.
    prepared_.clear();
    seenOnce_.clear();
}
void TPgEngine::Commit() {
    // The server answers a commit of a transaction that an earlier error aborted with a rollback,
    // and one without a transaction with a warning only: both lose the work, so both raise.
    const PGTransactionStatusType before = conn_ ? PQtransactionStatus(conn_) : PQTRANS_UNKNOWN;
    if (before == PQTRANS_INERROR) {
        exec(QStringLiteral("rollback"));
        throw TDbError(TDbError::Kind::Statement, QStringLiteral("事务中的一条语句已经失败,整个事务已撤销."));
    }
    // Raised when no transaction is open, or when the state is unknown because there is no
    // connection.
    if (before != PQTRANS_INTRANS)
        throw TDbError(IsOpen() ? TDbError::Kind::Statement : TDbError::Kind::Connection,
                       QStringLiteral("没有进行中的事务可以提交."));
    exec(QStringLiteral("commit"));
}
void TPgEngine::Rollback() {
    // Nothing is done when idle, so a rollback without a transaction is silent. An aborted
    // transaction is rolled back like an open one.
    if (conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) exec(QStringLiteral("rollback"));
}

namespace {

TDbError backupError(const QString& message) {
    return TDbError(TDbError::Kind::Backup, message);
}

// When TEngine::FileFault is set and answers true for the step name, that step is treated as
// failed.
bool faulted(const char* step) {
    const auto& fault = TEngine::FileFault();
    return fault && fault(QString::fromLatin1(step));
}

struct ToolResult {
    bool ok = false;
    QByteArray out;
    QString err;
};

// Runs one of the server's client programs (pg_dump, pg_restore) with the connection's
// parameters; the password travels in the environment, never on the command line.
ToolResult runTool(const QString& program, const QStringList& args, const TConnectionParams& p) {
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(qMax(1, p.connectTimeout)));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    proc.setProcessEnvironment(env);
    proc.start(program, args);
    ToolResult r;
    // A program that cannot be started gives ok false, with a message asking for the client
    // programs to be installed.
    if (!proc.waitForStarted()) {
        r.err = QStringLiteral("无法运行 %1, 请安装 PostgreSQL 客户端程序 (postgresql-client).").arg(program);
        return r;
    }
    // Standard input is closed so the tool never waits for input.
    proc.closeWriteChannel();
    // There is no time limit; the tool's whole output is held in memory.
    proc.waitForFinished(-1);
    r.out = proc.readAllStandardOutput();
    r.err = QString::fromUtf8(proc.readAllStandardError()).trimmed();
    r.ok = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
    if (!r.ok && r.err.isEmpty()) r.err = QStringLiteral("%1 没有正常结束.").arg(program);
    return r;
}

QStringList connectionArgs(const TConnectionParams& p) {
    // -w forbids a password prompt, so a missing password fails instead of waiting on a terminal.
    // The user is left out when empty.
    QStringList a{QStringLiteral("-w"), QStringLiteral("-h"), p.dataSource};
    if (p.port > 0) a << QStringLiteral("-p") << QString::number(p.port);
    if (!p.user.isEmpty()) a << QStringLiteral("-U") << p.user;
    a << QStringLiteral("-d") << p.database;
    return a;
}

}  // namespace

void TPgEngine::BackupTo(const QString& file) {
    if (!conn_) throw backupError(QStringLiteral("数据库没有连接."));
    // pg_dump writes to a ".part" file in custom format (-Fc). The old backup is removed only
    // after that file is complete and synced, so a failure before that point leaves the old one as
    // it was.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    QStringList args{QStringLiteral("-Fc"), QStringLiteral("-f"), part};
    // A connection confined to one schema (several libraries on one server) backs up that schema.
    if (!params_.searchPath.isEmpty()) args << QStringLiteral("-n") << params_.searchPath;
    const ToolResult r = runTool(QStringLiteral("pg_dump"), args + connectionArgs(params_), params_);
    privatefiles::MakePrivate(part);
    if (!r.ok || faulted("copy") || !privatefiles::SyncFile(part)) {
        QFile::remove(part);
        throw backupError(QStringLiteral("备份失败, 没有留下备份文件: %1")
                              .arg(r.ok ? QStringLiteral("无法写到磁盘.") : r.err));
    }
    // QFile::rename does not replace an existing file, hence the remove before it.
    QFile::remove(file);
    if (faulted("swap") || !QFile::rename(part, file)) {
        QFile::remove(part);
        throw backupError(QStringLiteral("无法写入备份文件 %1, 请检查备份路径是否正确.").arg(file));
    }
    // Syncing the folder puts the rename itself on disk.
    privatefiles::SyncFolder(QFileInfo(file).absolutePath());
}

QString TPgEngine::StoredType(TColumnKind kind, int size) const {
    // Cutting at " generated" turns Identity's type into plain "integer".
    QString type = ColumnType(kind, size);
    const int at = type.indexOf(QLatin1String(" generated"), 0, Qt::CaseInsensitive);
    if (at >= 0) type.truncate(at);
    return type.trimmed();
}

namespace {

// One entry of a dump's table of contents: "215; 1259 16386 TABLE s books owner".
struct TocEntry {
    QString line;
    QString kind;       // "TABLE", "TABLE DATA", "INDEX", "FUNCTION", ...
    QString nameSpace;  // "-" for objects outside a schema
    QString tag;        // the rest: "books", "books books_pkey", "evil()"
};

QList<TocEntry> readToc(const QByteArray& listing) {
    // The kinds of two or three words first, so that "TABLE DATA" is not read as "TABLE".
    static const QStringList kinds{QStringLiteral("TABLE DATA"),        QStringLiteral("SEQUENCE SET"),
                                   QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("FK CONSTRAINT"),
                                   QStringLiteral("DEFAULT ACL"),       QStringLiteral("MATERIALIZED VIEW"),
                                   QStringLiteral("EVENT TRIGGER"),     QStringLiteral("FOREIGN TABLE"),
                                   QStringLiteral("LARGE OBJECT"),      QStringLiteral("TABLE ATTACH"),
                                   QStringLiteral("INDEX ATTACH"),      QStringLiteral("USER MAPPING"),
                                   QStringLiteral("FOREIGN SERVER"),    QStringLiteral("TEXT SEARCH"),
                                   QStringLiteral("OPERATOR CLASS"),    QStringLiteral("OPERATOR FAMILY"),
                                   QStringLiteral("ROW SECURITY"),      QStringLiteral("PUBLICATION TABLE")};
    // Lines that do not start "number; number number" are skipped, among them the listing's ";"
    // comments. For "215; 1259 16386 TABLE s books owner", the kind is TABLE, the namespace s and
    // the tag books; for an INDEX line ending "s books books_pkey owner", the tag is "books
    // books_pkey".
    static const QRegularExpression head(QStringLiteral(R"(^\d+; \d+ \d+ (.*)$)"));
    QList<TocEntry> out;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const auto m = head.match(line);
        if (!m.hasMatch()) continue;
        QString rest = m.captured(1);
        TocEntry e;
        e.line = line;
        for (const QString& k : kinds)
            if (rest.startsWith(k + u' ')) e.kind = k;
        if (e.kind.isEmpty()) e.kind = rest.section(u' ', 0, 0);
        rest = rest.mid(e.kind.size() + 1);
        e.nameSpace = rest.section(u' ', 0, 0);
        // The owner closes the line; a tag may hold blanks ("books books_pkey").
        const QString afterSpace = rest.section(u' ', 1);
        e.tag = afterSpace.contains(u' ') ? afterSpace.left(afterSpace.lastIndexOf(u' ')) : afterSpace;
        out << e;
    }
    return out;
}

QString unquoted(QString name) {
    if (name.startsWith(u'"') && name.endsWith(u'"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
    return name;
}

// The columns of every "CREATE TABLE" of a schema-only script: "    id integer NOT NULL,".
QMap<QString, QList<TEngine::TBackupColumn>> readColumns(const QByteArray& script, QStringList* others) {
    static const QRegularExpression create(QStringLiteral(R"(^CREATE (?:UNLOGGED )?TABLE (\S+) \($)"));
    static const QRegularExpression column(QStringLiteral(R"(^\s+("[^"]+"|\S+) (.*?),?$)"));
    static const QRegularExpression clause(QStringLiteral(
        R"( (NOT NULL|DEFAULT|COLLATE|GENERATED|CONSTRAINT|CHECK|REFERENCES|UNIQUE|PRIMARY)\b)"));
    QMap<QString, QList<TEngine::TBackupColumn>> tables;
    QString table;
    for (const QByteArray& raw : script.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Outside a table, only a CREATE TABLE line counts. The table name is taken after the last
        // dot, unquoted and lower-cased, and tables[table] creates an entry even for a table
        // without columns.
        if (table.isEmpty()) {
            const auto m = create.match(line);
            if (m.hasMatch()) {
                table = unquoted(m.captured(1).section(u'.', -1)).toLower();
                tables[table];
            }
            continue;
        }
        if (line.startsWith(u')')) {
            // "INHERITS (...)", "PARTITION BY" and the like follow the closing parenthesis.
            if (line.trimmed() != QLatin1String(");"))
                *others << QStringLiteral("table option %1").arg(table);
            table.clear();
            continue;
        }
        const auto m = column.match(line);
        if (!m.hasMatch()) continue;
        const QString name = unquoted(m.captured(1));
        QString definition = m.captured(2);
        // A table constraint line is reported among the others instead of being read as a column.
        if (name == QLatin1String("CONSTRAINT") || name == QLatin1String("CHECK")) {
            *others << QStringLiteral("constraint %1: %2").arg(table, definition.left(60));
            continue;
        }
        TEngine::TBackupColumn c;
        c.name = name;
        const auto cl = clause.match(definition);
        // "id integer DEFAULT 0 NOT NULL" gives the type "integer", the default "0" and nothing
        // left over. "public.citext" becomes "citext", and "timestamp(3) without time zone"
        // becomes "timestamp(3)".
        QString type = cl.hasMatch() ? definition.left(cl.capturedStart()) : definition;
        QString constraints = cl.hasMatch() ? definition.mid(cl.capturedStart()) : QString();
        type.remove(QStringLiteral("public."));
        type.replace(QStringLiteral(" without time zone"), QString());
        c.type = type.trimmed();
        const int def = constraints.indexOf(QLatin1String(" DEFAULT "));
        if (def >= 0) {
            c.defaultValue = constraints.mid(def + 9).remove(QStringLiteral(" NOT NULL")).trimmed();
            constraints.truncate(def);
        }
        constraints.remove(QStringLiteral(" NOT NULL"));
        // Anything else on a column (a generated value, a check, a reference) is the file's own.
        if (!constraints.trimmed().isEmpty())
            *others << QStringLiteral("column %1.%2 %3").arg(table, name, constraints.trimmed());
        tables[table] << c;
    }
    return tables;
}

// Entries a restore runs: the tables with their data, keys, indexes and numbering. Grants are
// left out (the restore keeps the server's), as are comments.
bool restored(const TocEntry& e) {
    static const QStringList kinds{QStringLiteral("TABLE"),
                                   QStringLiteral("TABLE DATA"),
                                   QStringLiteral("CONSTRAINT"),
                                   QStringLiteral("INDEX"),
                                   QStringLiteral("SEQUENCE"),
                                   QStringLiteral("SEQUENCE SET"),
                                   QStringLiteral("SEQUENCE OWNED BY")};
    return kinds.contains(e.kind);
}

}  // namespace

// pg_restore -l lists the file's contents, and each entry is sorted out. Tables are collected.
// Data, grants, the schema itself, citext with its comment, table keys and identity sequences pass
// silently. Indexes go to both objects and indexes, and any other entry to objects. Two more
// passes follow, a full read and a schema-only script, then the version from the schemaversion row
// with id 1.
TEngine::TBackupContents TPgEngine::ReadBackup(const QString& file) {
    if (!QFileInfo(file).isFile()) throw backupError(QStringLiteral("找不到文件 %1.").arg(file));
    const ToolResult toc = runTool(QStringLiteral("pg_restore"), {QStringLiteral("-l"), file}, params_);
    if (!toc.ok) throw backupError(QStringLiteral("文件不是有效的数据库备份: %1").arg(toc.err));
    TBackupContents c;
    QVariant schema;
    // Without a connection the schema stays null, and the namespace test below is skipped.
    if (conn_) {
        TDataSet ds;
        Fetch(QStringLiteral("select current_schema()"), {}, ds, false);
        if (!ds.IsEmpty()) schema = ds.Field(0)->AsString();
    }
    const QList<TocEntry> entries = readToc(toc.out);
    QStringList tables;
    for (const TocEntry& e : entries)
        if (e.kind == QLatin1String("TABLE")) tables << e.tag.toLower();
    for (const TocEntry& e : entries) {
        // Every object must go to the schema this connection works in, never to another one.
        if (e.nameSpace != QLatin1String("-") && !schema.isNull() && e.nameSpace != schema.toString()) {
            c.objects << QStringLiteral("%1 %2.%3").arg(e.kind.toLower(), e.nameSpace, e.tag);
            continue;
        }
        const QString kind = e.kind;
        if (kind == QLatin1String("TABLE")) {
            c.tables << e.tag;
        } else if (kind == QLatin1String("TABLE DATA") || kind == QLatin1String("ACL") ||
                   kind == QLatin1String("DEFAULT ACL")) {
        } else if (kind == QLatin1String("SCHEMA") && e.tag == schema.toString()) {
        } else if (kind == QLatin1String("EXTENSION") && e.tag == QLatin1String("citext")) {
        } else if (kind == QLatin1String("COMMENT") && (e.tag == QLatin1String("EXTENSION citext") ||
                                                        e.tag.startsWith(QLatin1String("SCHEMA ")))) {
        } else if (kind == QLatin1String("CONSTRAINT") && tables.contains(e.tag.section(u' ', 0, 0)) &&
                   e.tag.section(u' ', 1).endsWith(QLatin1String("_pkey"))) {
            // A table's key (a table renamed in an upgrade keeps its key's first name).
        } else if (kind.startsWith(QLatin1String("SEQUENCE")) && e.tag.endsWith(QLatin1String("_seq")) &&
                   tables.contains(e.tag.section(u'_', 0, 0))) {
            // The numbering of an identity column ("link_id_seq").
        } else if (kind == QLatin1String("INDEX")) {
            c.objects << QStringLiteral("index %1").arg(e.tag);
            c.indexes << e.tag;
        } else {
            c.objects << QStringLiteral("%1 %2").arg(kind.toLower(), e.tag);
        }
    }
    // Reading every block through finds a file cut short or damaged.
    const ToolResult all = runTool(QStringLiteral("pg_restore"),
                                   {QStringLiteral("-f"), QStringLiteral("/dev/null"), file}, params_);
    if (!all.ok) throw backupError(QStringLiteral("文件已损坏, 无法完整读出: %1").arg(all.err));
    const ToolResult ddl =
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-"), file}, params_);
    if (!ddl.ok) throw backupError(QStringLiteral("文件已损坏, 无法完整读出: %1").arg(ddl.err));
    c.columns = readColumns(ddl.out, &c.objects);
    if (c.tables.contains(QStringLiteral("schemaversion"))) {
        const ToolResult v =
            runTool(QStringLiteral("pg_restore"),
                    {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("schemaversion"),
                     QStringLiteral("-f"), QStringLiteral("-"), file},
                    params_);
        if (!v.ok) throw backupError(QStringLiteral("文件已损坏, 无法完整读出: %1").arg(v.err));
        // The data come as "COPY s.schemaversion (id, version) FROM stdin;" and tab-separated rows.
        const QList<QByteArray> lines = v.out.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString::fromUtf8(lines[i]);
            if (!line.startsWith(QLatin1String("COPY "))) continue;
            // The column names are read from the parentheses of the COPY line.
            const int open = line.indexOf(u'('), close = line.indexOf(u')');
            const QStringList cols = line.mid(open + 1, close - open - 1).split(u',');
            int idCol = -1, verCol = -1;
            for (int k = 0; k < cols.size(); ++k) {
                if (cols[k].trimmed() == QLatin1String("id")) idCol = k;
                if (cols[k].trimmed() == QLatin1String("version")) verCol = k;
            }
            // The rows run up to the "\." line, and the fields are compared as raw text.
            for (int j = i + 1; j < lines.size() && lines[j] != "\\."; ++j) {
                const QList<QByteArray> f = lines[j].split('\t');
                if (idCol >= 0 && verCol >= 0 && f.size() > qMax(idCol, verCol) && f[idCol] == "1")
                    c.version = f[verCol].toInt();
            }
            // Only the first COPY block is read.
            break;
        }
    }
    return c;
}

// The order of steps is: back up the current database into the before-restore folder, close,
// restore in one transaction, reopen, and run the caller's opened check. If the check throws a
// TDbError, the kept backup is restored the same way. The path of the kept backup is returned.
QString TPgEngine::RestoreFrom(const QString& file, const std::function<void()>& opened) {
    const TConnectionParams params = params_;
    const QString kept = TConfiger::DataFolder() + QStringLiteral("/before-restore");
    if (!privatefiles::MakePrivateFolder(kept))
        throw backupError(QStringLiteral("无法创建目录 %1, 数据库没有改变.").arg(kept));
    const QString keepAs =
        KeptName(kept + QStringLiteral("/%1-").arg(params.database), QStringLiteral(".bak"));
    // Only the entries a restore of this system's tables needs run, from a list written here: the
    // caller has checked the same file, and nothing else in it reaches the server.
    const QString listFile = keepAs + QStringLiteral(".list");
    // Lists the file again and writes only the entries that restored accepts to the list file.
    // pg_restore then runs just those entries, dropping existing objects first without ownership
    // or grants, and the list file is removed. A list that cannot be written gives ok false.
    auto restore = [&](const QString& from) {
        const ToolResult toc = runTool(QStringLiteral("pg_restore"), {QStringLiteral("-l"), from}, params);
        if (!toc.ok) return toc;
        QByteArray list;
        for (const TocEntry& e : readToc(toc.out))
            if (restored(e)) list += e.line.toUtf8() + '\n';
        QFile f(listFile);
        ToolResult r;
        if (!f.open(QIODevice::WriteOnly) || f.write(list) != list.size() || !f.flush()) {
            r.err = QStringLiteral("无法写入 %1").arg(listFile);
            return r;
        }
        f.close();
        r = runTool(QStringLiteral("pg_restore"),
                    QStringList{QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                                QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                QStringLiteral("-L"), listFile} +
                        connectionArgs(params) + QStringList{from},
                    params);
        QFile::remove(listFile);
        return r;
    };
    // The database as it is now, to put back should the restored one fail its checks.
    try {
        BackupTo(keepAs);
    } catch (const TDbError& e) {
        throw backupError(QStringLiteral("无法保存恢复前的数据库, 数据库没有改变: %1").arg(e.message()));
    }
    // The session is closed while pg_restore works and reopened with the same parameters whether
    // or not the restore succeeded.
    Close();
    // One transaction: a restore that fails anywhere leaves the database exactly as it was.
    const ToolResult r = restore(file);
    Open(params);
    if (!r.ok) throw backupError(QStringLiteral("恢复失败, 数据库没有改变: %1").arg(r.err));
    try {
        if (faulted("open")) throw backupError(QStringLiteral("模拟的打开错误"));
        opened();
    } catch (const TDbError& e) {
        Close();
        // The database is put back from the kept file, which stays on disk either way.
        const ToolResult back = restore(keepAs);
        Open(params);
        if (!back.ok)
            throw backupError(
                QStringLiteral("恢复的数据库未通过检查 (%1), 而且无法放回原数据库: %2. 原数据库保存在 %3.")
                    .arg(e.message(), back.err, keepAs));
        throw backupError(
            QStringLiteral("恢复的数据库未通过检查 (%1). 原数据库已放回, 没有任何改变.").arg(e.message()));
    }
    return keepAs;
}

void TPgEngine::ResetIdentity(const QString& table, const QString& column) {
    // With is_called false, the next value the sequence gives is max + 1, or 1 for an empty table:
    // after a largest id of 41 the next is 42.
    exec(QStringLiteral(
             "select setval(pg_get_serial_sequence('%1', '%2'), coalesce((select max(%2) from %1), 0) + 1, "
             "false)")
             .arg(table.toLower(), column.toLower()));
}

namespace {

// One value in COPY's text format.
void appendCopyValue(QByteArray& buf, const TField* f) {
    if (f->IsNull()) {
        // \N is COPY's null marker.
        buf += "\\N";
        return;
    }
    switch (f->Kind()) {
        case TFieldKind::Integer:
            buf += QByteArray::number(f->AsLargeInt());
            return;
        case TFieldKind::Float:
            buf += QByteArray::number(f->AsFloat(), 'g', 17);
            return;
        case TFieldKind::Boolean:
            buf += f->AsBoolean() ? 't' : 'f';
            return;
        case TFieldKind::DateTime:
            buf += TEngine::DateTimeText(f->AsDateTime()).toUtf8();
            return;
        case TFieldKind::Blob:
            // The doubled backslash is COPY's escape, so the server reads \x followed by hex, the
            // bytea hex input.
            buf += "\\\\x" + f->AsBytes().toHex();
            return;
        default:
            break;
    }
    // Only backslash, tab, newline and carriage return need escaping; the bytes of multi-byte
    // UTF-8 characters never take those values.
    for (char ch : f->AsString().toUtf8()) {
        switch (ch) {
            case '\\':
                buf += "\\\\";
                break;
            case '\t':
                buf += "\\t";
                break;
            case '\n':
                buf += "\\n";
                break;
            case '\r':
                buf += "\\r";
                break;
            default:
                buf += ch;
        }
    }
}

}  // namespace

void TPgEngine::BulkInsert(const QString& table, TDataSet& rows) {
    QStringList columns;
    for (int i = 0; i < rows.FieldCount(); ++i)
        columns << QuoteName(rows.Field(i)->FieldName());
    // A COPY in text format, with the column list taken from the dataset's field names in the
    // dataset's order.
    const QString sql = QStringLiteral("copy %1(%2) from stdin").arg(QuoteName(table), columns.join(u','));
    {
        ResultGuard g{PQexec(conn_, sql.toUtf8().constData())};
        if (PQresultStatus(g.r) != PGRES_COPY_IN)
            throw statementError(TDbError::Kind::Statement, QString::fromUtf8(PQerrorMessage(conn_)), sql);
    }
    QByteArray buf;
    QString failure;
    // After the first failure, further data is dropped instead of sent.
    auto flush = [&] {
        if (!buf.isEmpty() && failure.isEmpty() &&
            PQputCopyData(conn_, buf.constData(), int(buf.size())) != 1)
            failure = QString::fromUtf8(PQerrorMessage(conn_));
        buf.clear();
    };
    for (rows.First(); !rows.Eof(); rows.Next()) {
        for (int i = 0; i < rows.FieldCount(); ++i) {
            if (i) buf += '\t';
            appendCopyValue(buf, rows.Field(i));
        }
        buf += '\n';
        // The buffer is sent whenever it passes 1 MiB, so memory stays bounded for large row sets.
        if (buf.size() > (1 << 20)) flush();
    }
    flush();
    // Ending with an error message makes the server fail the COPY, so none of its rows are kept.
    PQputCopyEnd(conn_, failure.isEmpty() ? nullptr : "client failure");
    bool ok = failure.isEmpty();
    // Results are read until null, so the connection is free whether the COPY succeeded or not.
    while (PGresult* r = PQgetResult(conn_)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            if (failure.isEmpty()) failure = QString::fromUtf8(PQerrorMessage(conn_));
        }
        PQclear(r);
    }
    if (!ok) throw statementError(TDbError::Kind::Statement, failure, sql);
}
