/*
 * Copies every schema table from one database to another and checks the result. Migrate first
 * refuses a target that holds library records. It then has TSchema::Prepare build the schema
 * there, copies the tables one by one in a single transaction, and compares the Totals of both
 * sides. Finish writes the move mark into the source, and SwitchConfiguration rewrites the server
 * settings of the configuration. RunCommand chains these steps for the command line and turns a
 * TDbError into exit code 1.
 */
#include "maintenance/TMigration.h"

#include <QDateTime>
#include <QTextStream>

#include "core/TConfiger.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMoveMark.h"
#include "core/TSchema.h"

namespace {

// The key whose sum is compared: the table's numeric key, or none.
QString numericKey(const TTableDef& t) {
    // The first match in column order wins: an identity column, or the primary key when it is an
    // integer. A table with a text key gets no sum.
    for (const TColumnDef& c : t.columns)
        if (c.kind == TColumnKind::Identity || (c.name == t.primaryKey && c.kind == TColumnKind::Integer))
            return c.name;
    return {};
}

}  // namespace

QList<TMigration::TTableCheck> TMigration::Totals(TDatabase& db) {
    QList<TTableCheck> out;
    for (const TTableDef& t : TSchema::Tables()) {
        TTableCheck c;
        c.table = t.name;
        const QString key = numericKey(t);
        // For a table T with identity column Id this reads select count(*), coalesce(sum(Id), 0)
        // from T, with the names quoted by the engine. coalesce makes an empty table sum to 0
        // rather than null.
        const QString sql =
            QStringLiteral("select count(*), %1 from %2")
                .arg(key.isEmpty() ? QStringLiteral("0")
                                   : QStringLiteral("coalesce(sum(%1), 0)").arg(db.Engine()->QuoteName(key)),
                     db.Engine()->QuoteName(t.name));
        TDataSet ds;
        db.Fetch(sql, {}, ds, false);
        // Both sides of the check get the same values; Migrate fills the target pair from a second
        // call on the other database.
        c.sourceRows = c.targetRows = ds.Field(0)->AsLargeInt();
        c.sourceKeySum = c.targetKeySum = ds.Field(1)->AsFloat();
        out << c;
    }
    return out;
}

QList<TMigration::TTableCheck> TMigration::Migrate(TDatabase& source, TDatabase& target,
                                                   const TProgress& progress) {
    TEngine& te = *target.Engine();
    QStringList holding;
    for (const TTableDef& t : TSchema::Tables())
        if (!IsSetupTable(t.name) && te.TableExists(t.name) &&
            target.Exists(QStringLiteral("select 1 from %1").arg(te.QuoteName(t.name))))
            holding << t.name;
    if (!holding.isEmpty())
        throw TDbError(TDbError::Kind::Schema,
                       QStringLiteral("目标数据库中已有图书馆的数据(表 %1 中有记录), 为避免覆盖, 没有迁移.")
                           .arg(holding.join(QStringLiteral(", "))));
    TSchema::Prepare(target);
    const auto& tables = TSchema::Tables();
    const int total = int(tables.size());
    {
        // Every delete and insert below runs under tx, and Commit is reached only after every
        // table has been copied.
        TTransaction tx(target);
        int done = 0;
        for (const TTableDef& t : tables) {
            // Reported before the copy, so done counts the finished tables: the first table is
            // reported as 0 of total.
            if (progress) progress(done, total, t.name);
            TDataSet rows;
            source.Fetch(QStringLiteral("select * from %1").arg(source.Engine()->QuoteName(t.name)), {}, rows,
                         false);
            // What the program put into the target when it prepared it (settings, layouts, pick
            // lists) gives way to the library's own, in the same transaction.
            target.ExecuteSql(QStringLiteral("delete from %1").arg(te.QuoteName(t.name)));
            te.BulkInsert(t.name, rows);
            for (const TColumnDef& c : t.columns)
                if (c.kind == TColumnKind::Identity) te.ResetIdentity(t.name, c.name);
            ++done;
        }
        tx.Commit();
        // The final call, with an empty name, comes only after the commit.
        if (progress) progress(total, total, QString());
    }
    // Totals walks TSchema::Tables in the same order on both sides, so index i names the same
    // table in both lists.
    QList<TTableCheck> checks = Totals(source);
    const QList<TTableCheck> after = Totals(target);
    QStringList wrong;
    for (int i = 0; i < checks.size(); ++i) {
        // The target's figures sit in the source fields of its own list and are moved into the
        // target fields here.
        checks[i].targetRows = after[i].sourceRows;
        checks[i].targetKeySum = after[i].sourceKeySum;
        if (!checks[i].Matches()) wrong << checks[i].table;
    }
    if (!wrong.isEmpty())
        throw TDbError(TDbError::Kind::Backup,
                       QStringLiteral("迁移后核对不一致的表: %1").arg(wrong.join(QStringLiteral(", "))));
    return checks;
}

bool TMigration::IsSetupTable(const QString& table) {
    // The match ignores case, so "Company" and "company" are both setup tables.
    static const QStringList setup{"operator", "readerstate", "finetypes", "backup", "keyvalue",
                                   "options",  "report",      "syscols",   "link",   "Company"};
    return setup.contains(table, Qt::CaseInsensitive);
}

void TMigration::Finish(TDatabase& source, const QString& serverConnectionString) {
    // The mark, with the current time, goes into the source before cfg.ini is changed.
    TMoveMark::Write(source, serverConnectionString, QDateTime::currentDateTime());
    SwitchConfiguration(serverConnectionString);
}

void TMigration::SwitchConfiguration(const QString& serverConnectionString) {
    const TConnectionParams p = TConnectionParams::Parse(serverConnectionString);
    TConfiger c;
    c.providerIdx = TConfiger::pvServer;
    c.mssqlServer = p.dataSource;
    // A port of 0 or less keeps the mssqlPort that TConfiger already holds.
    if (p.port > 0) c.mssqlPort = p.port;
    c.mssqlDb = p.database;
    c.mssqlUser = p.user;
    c.mssqlPw = p.password;
    c.SaveSettings();
}

int TMigration::RunCommand(const QString& serverConnectionString) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        TConfiger configer;
        const QString sourceString = configer.GetConnectionString();
        TDatabase source;
        source.Open(sourceString);
        // Exit code 2 means the source is already on a server, which keeps it apart from 1 for
        // database errors.
        if (source.IsSqlServer()) {
            err << "当前连接的已经是服务器数据库, 无需迁移.\n";
            return 2;
        }
        TDatabase target;
        target.Open(serverConnectionString);
        const auto checks = Migrate(source, target, [&](int done, int total, const QString& table) {
            if (!table.isEmpty())
                out << QStringLiteral("[%1/%2] %3\n").arg(done + 1).arg(total).arg(table) << Qt::flush;
        });
        for (const TTableCheck& c : checks)
            out << QStringLiteral("%1\t%2 行\t键和 %3\n")
                       .arg(c.table)
                       .arg(c.targetRows)
                       .arg(c.targetKeySum, 0, 'f', 0);
        Finish(source, serverConnectionString);
        out << QStringLiteral("迁移完成, 数据库文件已标记为已迁移, cfg.ini 已改为连接服务器.\n");
        return 0;
    } catch (const TDbError& e) {
        err << e.message() << "\n";
        return 1;
    }
}
