// The engine adapters under statements that are easy to get wrong: the bracket and "top N"
// dialect, named placeholders, transactions that cannot be committed and a connection that is
// lost while in use.
#include <QTest>
#include <optional>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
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

    // A second BeginTrans is refused and leaves the open transaction as it was; a transaction
    // opened inside another is refused the same way.
    void nestedBeginRefused() {
        TestDatabase db;
        gDatabase->BeginTrans();
        gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (1, 'a')"));
        QCOMPARE(errorOf([] { gDatabase->BeginTrans(); }), TDbError::Kind::Statement);
        QCOMPARE(errorOf([] { TTransaction inner(*gDatabase); }), TDbError::Kind::Statement);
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

    // The server ends the session (as an administrator or a restart would): the statement in
    // flight raises a connection error; outside a transaction the next statement connects again;
    // inside one, nothing is silently committed on a new session.
    void lostConnection() {
        if (!testsupport::IsPg()) QSKIP("the file engine has no connection to lose");
        TestDatabase db;
        TDatabase admin;
        admin.Open(db.ConnectionString());
        auto terminate = [&] {
            const QVariant pid = gDatabase->Value(QStringLiteral("select pg_backend_pid()"));
            QVERIFY(
                admin.Value(QStringLiteral("select pg_terminate_backend(:P)"), {DBParam("P", pid)}).toBool());
        };
        // Twice, so that the prepared statements of the first session are not assumed to exist
        // in the second.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(gDatabase
                         ->Value(QStringLiteral("select count(*) from publishers where Id>:Id"),
                                 {DBParam("Id", 0)})
                         .toInt(),
                     round);
            terminate();
            QCOMPARE(errorOf([] { gDatabase->Value(QStringLiteral("select 1")); }),
                     TDbError::Kind::Connection);
            gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (:Id, 'p')"),
                                  {DBParam("Id", round + 1)});
        }

        gDatabase->BeginTrans();
        gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (10, 'lost')"));
        terminate();
        QCOMPARE(errorOf([] {
                     gDatabase->ExecuteSql(
                         QStringLiteral("insert into publishers(Id, Name) values "
                                        "(11, 'lost')"));
                 }),
                 TDbError::Kind::Connection);
        QCOMPARE(errorOf([] { gDatabase->CommitTrans(); }), TDbError::Kind::Connection);
        QVERIFY(!gDatabase->InTransaction());
        gDatabase->RollbackTrans();
        QCOMPARE(column(QStringLiteral("select Id from publishers order by Id")), QStringLiteral("1,2"));
    }
};

QObject* makeEngineTests() {
    return new EngineTests;
}

#include "tst_engine.moc"
