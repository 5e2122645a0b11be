// The engine adapters under statements that are easy to get wrong: the bracket and "top N"
// dialect, named placeholders, transactions that cannot be committed and a connection that is
// lost while in use.
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "core/TConnectionString.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TMessages.h"
#include "core/TPgEngine.h"
#include "core/TQuerySet.h"
#include "core/TSchema.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// The values of the first column, joined by ",".
QString column(const QString& sql, const TDBParameters& values = {}) {
    TDataSet ds;
    gDatabase->Fetch(sql, values, ds, false);
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.Field(0)->AsString();
    return out.join(u',');
}

int rows(const QString& table) {
    return gDatabase->Value(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// Runs the call and returns the kind of TDbError it raised; fails the test when it raises none.
template <class F>
std::optional<TDbError::Kind> errorOf(F&& call) {
    try {
        call();
    } catch (const TDbError& e) {
        return e.kind();
    }
    return std::nullopt;
}

// A child table whose reference is checked only at commit, so that the commit itself fails.
void createDeferredReference() {
    if (!testsupport::IsPg()) gDatabase->ExecuteSql(QStringLiteral("pragma foreign_keys=on"));
    gDatabase->ExecuteSql(QStringLiteral("create table parent(Id integer primary key)"));
    gDatabase->ExecuteSql(QStringLiteral(
        "create table child(ParentId integer references parent(Id) deferrable initially deferred)"));
}

}  // namespace

class EngineTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Bracketed names are quoted for the engine, but not inside text literals; "top N" becomes a
    // limit; named placeholders are bound wherever they stand outside literals, once per name.
    void statementsTranslated_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("id");  // bound as :Id when not 0
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("pgOnly");
        QTest::newRow("bracketed column")
            << "select [Title] from words where Id=2" << 0 << "top 2 it's" << false;
        QTest::newRow("brackets in a literal")
            << "select Id from words where Title='[Title]'" << 0 << "1" << false;
        QTest::newRow("brackets in and out of literals")
            << "select [Id] from words where [Title]='it''s [x]' or [Title]='[Title]' order by [Id]" << 0
            << "1,5" << false;
        QTest::newRow("unclosed bracket in a literal")
            << "select Id from words where Title='[' or Id=:Id" << 4 << "4" << false;
        QTest::newRow("top") << "select top 2 Id from words order by Id desc" << 0 << "5,4" << false;
        QTest::newRow("top upper case, distinct, semicolon")
            << "SELECT DISTINCT TOP 1 GrpId FROM words ORDER BY GrpId;" << 0 << "7" << false;
        QTest::newRow("top with a placeholder")
            << "select top 1 Id from words where Id>:Id order by Id" << 2 << "3" << false;
        QTest::newRow("'top' inside a literal")
            << "select Id from words where Title like 'top 2%'" << 0 << "2" << false;
        QTest::newRow("placeholder in a literal")
            << "select Id from words where Title='x:Id::y' or Id=:Id order by Id" << 4 << "3,4" << false;
        QTest::newRow("repeated name")
            << "select Id from words where Id=:Id or Id=:Id+1 order by Id" << 2 << "2,3" << false;
        QTest::newRow("name in another case") << "select Id from words where Id=:id" << 4 << "4" << false;
        QTest::newRow("cast after a placeholder")
            << "select Title from words where Id=:Id::integer" << 3 << "x:Id::y" << true;
        QTest::newRow("casts beside placeholders")
            << "select Id::text||':'||GrpId::text from words where Id=:Id" << 1 << "1:7" << true;
    }
    void statementsTranslated() {
        QFETCH(QString, sql);
        QFETCH(int, id);
        QFETCH(QString, expected);
        QFETCH(bool, pgOnly);
        if (pgOnly && !testsupport::IsPg()) QSKIP("'::' casts are PostgreSQL's own syntax");
        TestDatabase db;
        gDatabase->ExecuteSql(
            QStringLiteral("create table words(Id integer, GrpId integer, Title varchar(50))"));
        const QStringList titles{"[Title]", "top 2 it's", "x:Id::y", "plain", "it's [x]"};
        for (int i = 0; i < titles.size(); ++i)
            gDatabase->ExecuteSql(QStringLiteral("insert into words(Id, GrpId, Title) values (:Id, 7, :T)"),
                                  {DBParam("Id", i + 1), DBParam("T", titles[i])});
        TDBParameters values;
        if (id) values.push_back(DBParam("Id", id));
        QCOMPARE(column(sql, values), expected);
    }

    // A result larger than the engines read in one piece (rows taken one by one from the server,
    // the file engine's cache given back every few thousand rows) arrives whole and in order; a
    // statement that fails after its first rows raises, leaves the dataset closed and the
    // connection ready for the next statement, in a transaction too.
    void largeAndFailingReads() {
        TestDatabase db;
        const QString count =
            QStringLiteral("with recursive s(x) as (select 1 union all select x+1 from s where x<10000) ");
        TDataSet ds;
        gDatabase->Fetch(count + QStringLiteral("select x, 'n' || x as Label from s order by x"), {}, ds,
                         false);
        QCOMPARE(ds.RecordCount(), 10000);
        qint64 sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            sum += ds.Field(0)->AsInteger();
        QCOMPARE(sum, qint64(10000) * 10001 / 2);
        ds.Last();
        QCOMPARE(ds.Field(1)->AsString(), QStringLiteral("n10000"));

        // Integer overflow at the third row on both engines (no sort, so the first rows come first).
        const QString failing =
            count + QStringLiteral(
                        "select case when x < 3 then x else abs(x - 3 - 9223372036854775807 - 1) "
                        "end as V from s where x <= 5");
        for (bool inTransaction : {false, true}) {
            if (inTransaction) gDatabase->BeginTrans();
            QCOMPARE(errorOf([&] { gDatabase->Fetch(failing, {}, ds, false); }), TDbError::Kind::Statement);
            QVERIFY(!ds.Active());
            if (inTransaction) gDatabase->RollbackTrans();
            QCOMPARE(column(QStringLiteral("select 7")), QStringLiteral("7"));
        }
    }

    // A second BeginTrans is refused and leaves the open transaction as it was; a TTransaction
    // begun inside another joins it: its commit and its end leave the outer one open.
    void nestedBeginRefused() {
        TestDatabase db;
        gDatabase->BeginTrans();
        gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (1, 'a')"));
        QCOMPARE(errorOf([] { gDatabase->BeginTrans(); }), TDbError::Kind::Statement);
        {
            TTransaction inner(*gDatabase);
            QVERIFY(inner.Joined());
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (3, 'c')"));
            inner.Commit();
        }
        { TTransaction unfinished(*gDatabase); }
        QVERIFY(gDatabase->InTransaction());
        // The save helper joins the open transaction instead of opening its own.
        gDatabase->UpdateOrInsert(QStringLiteral("update publishers set Name='b' where Id=2"),
                                  QStringLiteral("insert into publishers(Id, Name) values (2, 'b')"));
        QVERIFY(gDatabase->InTransaction());
        gDatabase->RollbackTrans();
        QCOMPARE(rows("publishers"), 0);
        {
            TTransaction tx(*gDatabase);
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (1, 'a')"));
            tx.Commit();
        }
        QCOMPARE(rows("publishers"), 1);
    }

    // RunTransaction runs a body that lost a new key to another workstation again in a new
    // transaction and keeps only the round that worked; a body that says no keeps nothing; inside
    // an open transaction the body runs once and the error goes to the outer one.
    void runTransactionRetriesKeyClash() {
        TestDatabase db;
        gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (1, 'taken')"));
        int runs = 0;
        const auto save = [&] {
            ++runs;
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (10, 'x')"));
            // The first round takes a key another workstation has taken already.
            gDatabase->ExecuteSql(
                QStringLiteral("insert into publishers(Id, Name) values (%1, 'new')").arg(runs == 1 ? 1 : 2));
            return true;
        };
        QVERIFY(RunTransaction(*gDatabase, save));
        QCOMPARE(runs, 2);
        QVERIFY(!gDatabase->InTransaction());
        QCOMPARE(column(QStringLiteral("select Id from publishers order by Id")), QStringLiteral("1,2,10"));

        QVERIFY(!RunTransaction(*gDatabase, [] {
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (20, 'no')"));
            return false;
        }));
        QCOMPARE(rows("publishers"), 3);

        runs = 0;
        gDatabase->ExecuteSql(QStringLiteral("delete from publishers where Id in (2, 10)"));
        gDatabase->BeginTrans();
        QCOMPARE(errorOf([&] { RunTransaction(*gDatabase, save); }), TDbError::Kind::DuplicateKey);
        QCOMPARE(runs, 1);
        gDatabase->RollbackTrans();
        QCOMPARE(rows("publishers"), 1);
    }

    // A commit the engine refuses raises, leaves no transaction open and keeps none of its rows;
    // the next transaction starts normally.
    void failingCommit_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("reference checked at commit") << "deferred";
        QTest::newRow("statement failed earlier") << "aborted";
    }
    void failingCommit() {
        QFETCH(QString, cause);
        TestDatabase db;
        createDeferredReference();
        gDatabase->BeginTrans();
        gDatabase->ExecuteSql(QStringLiteral("insert into parent(Id) values (1)"));
        if (cause == QLatin1String("deferred")) {
            gDatabase->ExecuteSql(QStringLiteral("insert into child(ParentId) values (99)"));
        } else {
            if (!testsupport::IsPg()) {
                gDatabase->RollbackTrans();
                QSKIP("the file engine undoes only the failed statement and keeps the transaction");
            }
            QVERIFY(
                errorOf([] { gDatabase->ExecuteSql(QStringLiteral("insert into nosuchtable values (1)")); }));
        }
        QCOMPARE(errorOf([] { gDatabase->CommitTrans(); }), TDbError::Kind::Statement);
        QVERIFY(!gDatabase->InTransaction());
        QCOMPARE(rows("parent"), 0);
        QCOMPARE(rows("child"), 0);
        {
            TTransaction tx(*gDatabase);
            gDatabase->ExecuteSql(QStringLiteral("insert into parent(Id) values (2)"));
            tx.Commit();
        }
        QCOMPARE(rows("parent"), 1);
    }

    // The server ends the session, as a restart or an administrator does. A statement outside a
    // transaction runs once more on a new session and works, also one prepared in the lost
    // session; a save loses nothing and writes nothing: it fails whole with one message, and the
    // next save works. The session ends between two statements (terminated from another
    // connection) or inside one (terminated by a trigger of the statement itself).
    void lostConnection_data() {
        QTest::addColumn<bool>("inStatement");
        QTest::newRow("between statements") << false;
        QTest::newRow("inside a statement") << true;
    }
    void lostConnection() {
        if (!testsupport::IsPg()) QSKIP("the file engine has no connection to lose");
        QFETCH(bool, inStatement);
        TestDatabase db;
        TDatabase admin;
        admin.Open(db.ConnectionString());
        auto terminate = [&] {
            const QVariant pid = gDatabase->Value(QStringLiteral("select pg_backend_pid()"));
            QVERIFY(
                admin.Value(QStringLiteral("select pg_terminate_backend(:P)"), {DBParam("P", pid)}).toBool());
        };
        const QString count = QStringLiteral("select count(*) from publishers where Id>:Id");
        for (int round = 0; round < 2; ++round) {
            // Twice, so that the statement is prepared in the session that is lost.
            QCOMPARE(gDatabase->Value(count, {DBParam("Id", 0)}).toInt(), round);
            QCOMPARE(gDatabase->Value(count, {DBParam("Id", 0)}).toInt(), round);
            terminate();
            QCOMPARE(gDatabase->Value(count, {DBParam("Id", 0)}).toInt(), round);
            terminate();
            QCOMPARE(
                gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (:Id, 'p')"),
                                      {DBParam("Id", round + 1)}),
                qint64(1));
        }
        QCOMPARE(column(QStringLiteral("select Id from publishers order by Id")), QStringLiteral("1,2"));

        // The second insert of the save is the one that meets the lost session.
        if (inStatement) {
            gDatabase->ExecuteSql(QStringLiteral(
                "create function kill_session() returns trigger language plpgsql as $$ begin "
                "if new.Name = 'kill' then perform pg_terminate_backend(pg_backend_pid()); end if; "
                "return new; end $$"));
            gDatabase->ExecuteSql(
                QStringLiteral("create trigger kill_session before insert on publishers for each row execute "
                               "function kill_session()"));
        }
        const auto save = [&](int first, const QString& secondName) {
            TTransaction tx(*gDatabase);
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (:Id, 'a')"),
                                  {DBParam("Id", first)});
            if (!inStatement) terminate();
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (:Id, :Name)"),
                                  {DBParam("Id", first + 1), DBParam("Name", secondName)});
            tx.Commit();
        };
        try {
            save(10, QStringLiteral("kill"));
            QFAIL("the save whose session was lost reported success");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), TDbError::Kind::Connection);
            QCOMPARE(e.message(), QStringLiteral("与数据库服务器的连接已断开, 本次操作没有保存, 请重试."));
        }
        QVERIFY(!gDatabase->InTransaction());
        QCOMPARE(column(QStringLiteral("select Id from publishers order by Id")), QStringLiteral("1,2"));
        // The next save opens a new session and is written whole.
        {
            TTransaction tx(*gDatabase);
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (20, 'b')"));
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (21, 'b')"));
            tx.Commit();
        }
        QCOMPARE(column(QStringLiteral("select Id from publishers order by Id")),
                 QStringLiteral("1,2,20,21"));
    }

    // The server restarts (pg_ctl restart) while a workstation works, on a cluster of the test's
    // own so that the shared server goes on serving the other test executables. A set's next
    // statement after the restart runs on a new session and works, its prepared statement too; a
    // save that meets the restart writes nothing and fails whole with one message, and the next
    // save works.
    void serverRestart() {
        if (!testsupport::IsPg()) QSKIP("the file engine has no server to restart");
        TestDatabase shared;
        const QVariant sharedSession = gDatabase->Value(QStringLiteral("select pg_backend_pid()"));
        testsupport::PrivateServer server;
        QVERIFY2(server.Start(), qPrintable(server.Failure()));
        TDatabase desk;
        desk.Open(server.ConnectionString());
        desk.ExecuteSql(QStringLiteral("create table shelf(Id int primary key, Name text not null)"));
        desk.ExecuteSql(QStringLiteral("insert into shelf values (1, '甲'), (2, '乙')"));
        const auto ids = [&] {
            TQuerySet all;
            all.SetDatabase(&desk);
            all.OpenSql(QStringLiteral("select Id from shelf order by Id"));
            return all.JoinValues(all.FieldByName(QStringLiteral("Id")), QStringLiteral(","));
        };

        TQuerySet set;
        set.SetDatabase(&desk);
        const QString sql = QStringLiteral("select Id, Name from shelf where Id>=:Id order by Id");
        // Twice, so that the statement is prepared in the session the restart ends.
        QCOMPARE(set.OpenSql(sql, {DBParam("Id", 1)}), 2);
        QCOMPARE(set.OpenSql(sql, {DBParam("Id", 1)}), 2);
        const QString started = QStringLiteral("select pg_postmaster_start_time()");
        const QVariant before = desk.Value(started);
        QVERIFY2(server.Restart(), qPrintable(server.Failure()));
        set.Reopen(QStringLiteral("Id"));
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        QCOMPARE(set.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("甲"));
        QVERIFY(desk.Value(started) != before);

        const QString insert = QStringLiteral("insert into shelf values (:Id, :Name)");
        try {
            TTransaction tx(desk);
            desk.ExecuteSql(insert, {DBParam("Id", 3), DBParam("Name", QStringLiteral("丙"))});
            QVERIFY2(server.Restart(), qPrintable(server.Failure()));
            desk.ExecuteSql(insert, {DBParam("Id", 4), DBParam("Name", QStringLiteral("丁"))});
            tx.Commit();
            QFAIL("the save the restart interrupted reported success");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), TDbError::Kind::Connection);
            QCOMPARE(e.message(), QStringLiteral("与数据库服务器的连接已断开, 本次操作没有保存, 请重试."));
        }
        QVERIFY(!desk.InTransaction());
        QCOMPARE(ids(), QStringLiteral("1,2"));
        {
            TTransaction tx(desk);
            desk.ExecuteSql(insert, {DBParam("Id", 3), DBParam("Name", QStringLiteral("丙"))});
            desk.ExecuteSql(insert, {DBParam("Id", 4), DBParam("Name", QStringLiteral("丁"))});
            tx.Commit();
        }
        QCOMPARE(ids(), QStringLiteral("1,2,3,4"));
        // The shared server kept its session all along.
        QCOMPARE(gDatabase->Value(QStringLiteral("select pg_backend_pid()")), sharedSession);
    }

    // A restore at another workstation re-creates the database's objects, the citext type among
    // them: the statements this connection prepared before still work, inside a save and out.
    void restoreAtAnotherWorkstation() {
        if (!testsupport::IsPg()) QSKIP("the file engine keeps no prepared statements across a restore");
        testsupport::ServerDatabase server;
        const QString conn = server.ConnectionString();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.bak"));
        {
            TDatabase desk, other;
            desk.Open(conn);
            TSchema::Prepare(desk);
            const QString insert = QStringLiteral("insert into publishers(Id, Name) values (:Id, :Name)");
            const QString find = QStringLiteral("select count(*) from publishers where Name=:Name");
            for (int id = 1; id <= 2; ++id) {
                desk.ExecuteSql(insert, {DBParam("Id", id), DBParam("Name", QStringLiteral("社%1").arg(id))});
                QCOMPARE(desk.Value(find, {DBParam("Name", QStringLiteral("社1"))}).toInt(), 1);
            }
            other.Open(conn);
            other.Engine()->BackupTo(file);
            other.Engine()->RestoreFrom(file, [] {});
            // A save right after the restore, its statements prepared in the session before it.
            {
                TTransaction tx(desk);
                for (int id = 3; id <= 4; ++id)
                    desk.ExecuteSql(insert,
                                    {DBParam("Id", id), DBParam("Name", QStringLiteral("社%1").arg(id))});
                tx.Commit();
            }
            QCOMPARE(desk.Value(find, {DBParam("Name", QStringLiteral("社3"))}).toInt(), 1);
            QCOMPARE(desk.Value(find, {DBParam("Name", QStringLiteral("社4"))}).toInt(), 1);
            // A read outside a transaction right after the restore.
            other.Engine()->RestoreFrom(file, [] {});
            QCOMPARE(desk.Value(find, {DBParam("Name", QStringLiteral("社2"))}).toInt(), 1);
            desk.ExecuteSql(insert, {DBParam("Id", 5), DBParam("Name", QStringLiteral("社5"))});
            QCOMPARE(desk.Value(QStringLiteral("select count(*) from publishers")).toInt(), 3);
        }
    }

    // A session that cannot be opened says why in its first line, in Chinese, with the words of
    // the client library or the server below it.
    void connectionFailures_data() {
        QTest::addColumn<QStringList>("changes");  // key, value, key, value ... of the string
        QTest::addColumn<QString>("cause");
        QTest::newRow("wrong password")
            << QStringList{"User ID", "lbsys_pw_role", "Password", "not-the-password"} << "密码错误";
        QTest::newRow("unknown login") << QStringList{"User ID", "lbsys_no_such_login"} << "登录名不存在";
        QTest::newRow("missing database")
            << QStringList{"Initial Catalog", "lbsys_no_such_database"} << "数据库不存在";
        QTest::newRow("nothing on the port") << QStringList{"Port", "1"} << "服务器没有响应";
        QTest::newRow("unknown host") << QStringList{"Data Source", "no-such-host.invalid"} << "找不到服务器";
    }
    void connectionFailures() {
        if (!testsupport::IsPg()) QSKIP("the file engine's failures name the file (tests of opening)");
        QFETCH(QStringList, changes);
        QFETCH(QString, cause);
        TestDatabase db;
        TConnectionString conn(db.ConnectionString());
        for (int i = 0; i + 1 < changes.size(); i += 2)
            conn.Set(changes[i], changes[i + 1]);
        TDatabase other;
        try {
            other.Open(conn.Text());
            QFAIL("the session opened");
        } catch (const TDbError& e) {
            QCOMPARE(e.kind(), TDbError::Kind::Connection);
            const QStringList lines = e.message().split(QStringLiteral("\r\n"));
            QVERIFY2(lines.size() >= 2 && lines[0].startsWith(cause), qPrintable(e.message()));
            QVERIFY2(!lines[1].trimmed().isEmpty(), qPrintable(e.message()));
        }
        // The connection box of start-up shows the same text.
        TRecordingMessages boxes;
        QVERIFY(!other.Connect(conn.Text()));
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("\r\n") + cause),
                 qPrintable(boxes.boxes[0].text));
    }

    // The same causes told from the words of a workstation or a server running in Chinese.
    void connectionFailureWords_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("cause");
        QTest::newRow("password")
            << "连接到\"db\"上的服务器，端口5432失败：致命错误:  用户 \"lib\" Password 认证失败"
            << "密码错误";
        QTest::newRow("host") << "无法解释主机名 \"db\" 到地址: 未知的名称或服务"
                              << "找不到服务器";
        QTest::newRow("refused")
            << "连接到\"db\"上的服务器，端口5432失败：拒绝连接\n\t服务器是否在该主机上运行并接受TCP/IP连接?"
            << "服务器没有响应";
        QTest::newRow("database") << "致命错误:  数据库 \"lib\" 不存在"
                                  << "数据库不存在";
        QTest::newRow("starting") << "FATAL:  the database system is starting up"
                                  << "数据库服务器 db:5432 正在启动";
        QTest::newRow("unknown") << "something else"
                                 << "无法连接数据库服务器";
    }
    void connectionFailureWords() {
        QFETCH(QString, words);
        QFETCH(QString, cause);
        TConnectionParams p;
        p.dataSource = QStringLiteral("db");
        p.port = 5432;
        p.user = QStringLiteral("lib");
        p.database = QStringLiteral("lib");
        const QString text = TPgEngine::ConnectionFailureText(p, words);
        QVERIFY2(text.startsWith(cause), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("\r\n") + words.trimmed()));
    }

    // A login that may not create the extension the tables need is told so in Chinese.
    void noRightToCreateExtension() {
        if (!testsupport::IsPg()) QSKIP("the file engine has no extensions");
        testsupport::ServerDatabase server;
        TDatabase admin;
        admin.Open(server.ConnectionString());
        const QString role = QStringLiteral("lbsys_plain_%1").arg(QCoreApplication::applicationPid());
        admin.ExecuteSql(QStringLiteral("drop role if exists %1").arg(role));
        admin.ExecuteSql(QStringLiteral("create role %1 login").arg(role));
        {
            TDatabase plain;
            plain.Open(
                TConnectionString(server.ConnectionString()).Set(QStringLiteral("User ID"), role).Text());
            try {
                TSchema::Prepare(plain);
                QFAIL("the schema was prepared without the right to create the extension");
            } catch (const TDbError& e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("没有创建扩展的权限")),
                         qPrintable(e.message()));
                QVERIFY2(e.message().contains(role), qPrintable(e.message()));
            }
        }
        admin.ExecuteSql(QStringLiteral("drop role %1").arg(role));
    }
};

QObject* makeEngineTests() {
    return new EngineTests;
}

#include "tst_engine.moc"
