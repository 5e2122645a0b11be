// Opening a database: the connection strings, whether a database is this system's, and what a
// failure to open or write a database tells the operator.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/TConnectionString.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TSchema.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// Runs the action and returns the message of any TDbError it throws, or an empty string when it
// returns normally; other exception types are not caught and end the test.
QString errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const TDbError& e) {
        return e.message();
    }
    return QString();
}

// Table names of the current database, lower-cased and sorted, so two snapshots compare equal
// whatever case or order the engine reports.
QStringList sortedTables() {
    QStringList t = gDatabase->Engine()->TableNames();
    for (QString& name : t)
        name = name.toLower();
    t.sort();
    return t;
}

}  // namespace

class OpeningTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each value would break a naive key=value; writer: separators, both kinds of quote, doubled
    // quotes, a lone quote, padding spaces and an empty value.
    void connectionStringRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("s3cret");
        QTest::newRow("empty") << QString();
        QTest::newRow("semicolon and equals") << QStringLiteral("a;b=c;");
        QTest::newRow("double quotes") << QStringLiteral("\"quoted\" \"\"twice\"\"");
        QTest::newRow("apostrophes") << QStringLiteral("'it''s'");
        QTest::newRow("surrounding spaces") << QStringLiteral("  padded ");
        QTest::newRow("only a quote") << QStringLiteral("\"");
        QTest::newRow("path with all of it") << QStringLiteral("/data/馆藏 ;x=1/'lib\" .db");
    }
    // Every value comes back from the written string as it was, beside the other keys.
    void connectionStringRoundTrip() {
        QFETCH(QString, value);
        // Password sits between two other keys, so a value that spilled past its own key would
        // also spoil Provider or Initial Catalog, and both are checked.
        const QString text = TConnectionString()
                                 .Set(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"))
                                 .Set(QStringLiteral("Password"), value)
                                 .Set(QStringLiteral("Initial Catalog"), QStringLiteral("lib"))
                                 .Text();
        const TConnectionString back(text);
        QCOMPARE(back.Value(QStringLiteral("Password")), value);
        QCOMPARE(back.Value(QStringLiteral("Provider")), QStringLiteral("PostgreSQL"));
        QCOMPARE(back.Value(QStringLiteral("Initial Catalog")), QStringLiteral("lib"));
        // TConnectionParams::Parse must read back the same password as TConnectionString.
        QCOMPARE(TConnectionParams::Parse(text).password, value);
    }

    void connectionStringReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Strings stored before values were quoted.
        QTest::newRow("old data source") << "Provider=SQLite;Data Source=/a/b.db;"
                                         << "Data Source"
                                         << "/a/b.db";
        QTest::newRow("old, last without ;") << "Provider=SQLite;Data Source=/a/b.db"
                                             << "Data Source"
                                             << "/a/b.db";
        // An unquoted value runs up to the next semicolon or the end of the text, and any equals
        // sign after the first belongs to the value, so Password=a=b; reads a=b.
        QTest::newRow("old password with =") << "User ID=x;Password=a=b;Port=1;"
                                             << "Password"
                                             << "a=b";
        // A key with nothing after = reads as an empty value, the same answer a missing key gives
        // below.
        QTest::newRow("old empty password") << "User ID=x;Password=;Port=1;"
                                            << "Password"
                                            << "";
        // A quote that is never closed stays in the value as plain text, and so does a quote after
        // the first character, as in a"b".
        QTest::newRow("old unbalanced quote") << "Password=\"ab;Port=1;"
                                              << "Password"
                                              << "\"ab";
        QTest::newRow("old quote inside") << "Password=a\"b\";Port=1;"
                                          << "Password"
                                          << "a\"b\"";
        // Blanks around keys and around unquoted values are trimmed.
        QTest::newRow("spaces around") << " Provider = SQLite ; Data Source = /x.db ;"
                                       << "Data Source"
                                       << "/x.db";
        // Keys in any case.
        QTest::newRow("lower-case key") << "provider=sqlite;data source=/x.db;"
                                        << "Data Source"
                                        << "/x.db";
        // The key asked for is matched in any case too: provider finds PROVIDER.
        QTest::newRow("upper-case key") << "PROVIDER=SQLite;"
                                        << "provider"
                                        << "SQLite";
        QTest::newRow("missing key") << "Provider=SQLite;"
                                     << "Password"
                                     << "";
        // Quoted values may hold semicolons, and inside apostrophes a doubled apostrophe reads as
        // one, so 'a;b''c' gives a;b'c. Spaces inside double quotes are kept, while the blank
        // after the closing quote is dropped.
        QTest::newRow("single-quoted") << "Password='a;b''c';Port=1;"
                                       << "Password"
                                       << "a;b'c";
        QTest::newRow("quoted, spaces kept") << "Password=\" a \" ;Port=1;"
                                             << "Password"
                                             << " a ";
    }
    void connectionStringReading() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(TConnectionString::Value(text, key), value);
    }

    // "provider=sqlite" opens the file engine: the provider's name is matched in any case.
    void providerInAnyCase() {
        // A fresh TDatabase for each spelling, so each Open starts from nothing; all three must
        // pick the SQLite engine, not SQL Server, and keep the data source path as written.
        QTemporaryDir dir;
        for (const QString& provider :
             {QStringLiteral("sqlite"), QStringLiteral("SQLITE"), QStringLiteral("SQLite")}) {
            TDatabase db;
            db.Open(QStringLiteral("provider=%1;data source=%2/x.db;").arg(provider, dir.path()));
            QVERIFY2(!db.IsSqlServer(), qPrintable(provider));
            QCOMPARE(db.Engine()->Name(), QStringLiteral("SQLite"));
            QCOMPARE(db.GetDataSource(), dir.path() + QStringLiteral("/x.db"));
        }
        // The same check on parsed parameters does not take another provider for SQLite.
        QVERIFY(!TConnectionParams::Parse(QStringLiteral("Provider=PostgreSQL;")).IsSqlite());
    }

    void schemaVerdicts_data() {
        // fixture is a small script split on semicolons. A leading "ours" builds this system's
        // full schema, "othercolumns" replaces the operator table with a foreign one, and any
        // other step runs as SQL, so no single step can contain a semicolon. An empty says means
        // no message is expected.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << "" << int(TSchemaCheck::Empty) << "";
        QTest::newRow("ours") << "ours" << int(TSchemaCheck::Ours) << "";
        QTest::newRow("another application's tables")
            << "create table customers(id integer, name varchar(20));create table orders(id integer)"
            << int(TSchemaCheck::Foreign) << "不是本系统的数据库";
        // Our table names with operator holding other columns is a Mismatch, and the message names
        // the table together with the missing LoginId column.
        QTest::newRow("our names, other columns")
            << "ours;othercolumns" << int(TSchemaCheck::Mismatch) << "operator (缺少 LoginId";
        QTest::newRow("some of our tables") << "create table operator(LoginId varchar(50))"
                                            << int(TSchemaCheck::Mismatch) << "缺少以下数据表";
        // A stored version one higher than this program's gives Newer.
        QTest::newRow("newer version") << "ours;update schemaversion set Version=Version+1"
                                       << int(TSchemaCheck::Newer) << "请使用新版本的程序";
    }
    // The verdict names the database; every refusal leaves its tables as they were.
    void schemaVerdicts() {
        QFETCH(QString, fixture);
        QFETCH(int, verdict);
        QFETCH(QString, says);
        // Held until the slot returns; the fixture and every check run through gDatabase.
        auto db = TestDatabase::Empty();
        // SkipEmptyParts turns the empty fixture into no steps at all, which leaves a database
        // without tables for the Empty verdict.
        QStringList steps = fixture.split(u';', Qt::SkipEmptyParts);
        if (!steps.isEmpty() && steps.first() == QLatin1String("ours")) {
            TSchema::Prepare(*gDatabase);
            steps.removeFirst();
        }
        for (const QString& sql : steps) {
            if (sql == QLatin1String("othercolumns")) {
                // The same table name with the columns of another program.
                gDatabase->ExecuteSql(QStringLiteral("drop table operator"));
                gDatabase->ExecuteSql(
                    QStringLiteral("create table operator(UserName varchar(20), Pass varchar(20))"));
            } else {
                gDatabase->ExecuteSql(sql);
            }
        }
        // Taken before any refusal, so the last comparison proves the tables were left untouched.
        const QStringList before = sortedTables();
        const TSchemaCheck check = CheckSchema(*gDatabase);
        // Compared as int because the data column stores the enum as int.
        QCOMPARE(int(check.verdict), verdict);
        // Empty and Ours carry no message, so the slot stops here and does not call Prepare for
        // them.
        if (says.isEmpty()) {
            QVERIFY(check.message.isEmpty());
            return;
        }
        QVERIFY2(check.message.contains(says), qPrintable(check.message));
        QVERIFY2(check.message.contains(gDatabase->DisplayName()), qPrintable(check.message));
        // On a refused database Prepare throws a TDbError whose text is exactly the message
        // CheckSchema produced.
        const QString error = errorOf([] { TSchema::Prepare(*gDatabase); });
        QCOMPARE(error, check.message);
        QCOMPARE(sortedTables(), before);
        // On the foreign operator table, Prepare must also not have added any row.
        if (verdict == TSchemaCheck::Mismatch && fixture.contains(QLatin1String("othercolumns")))
            QVERIFY(gDatabase->Value(QStringLiteral("select count(*) from operator")).toInt() == 0);
    }

    // A complete database without a recorded version gets one only when its columns are ours.
    void versionStampedOnlyOnOurColumns() {
        // Starts from a prepared database whose schemaversion table has been dropped, so Prepare
        // has to decide whether to stamp a version.
        auto db = TestDatabase::Empty();
        TSchema::Prepare(*gDatabase);
        gDatabase->ExecuteSql(QStringLiteral("drop table schemaversion"));
        gDatabase->ExecuteSql(QStringLiteral("drop table [backup]"));
        // A backup table with only Kind makes Prepare refuse, and schemaversion stays absent, so a
        // refused database gets no version.
        gDatabase->ExecuteSql(QStringLiteral("create table [backup](Kind integer)"));
        QVERIFY(!errorOf([] { TSchema::Prepare(*gDatabase); }).isEmpty());
        QVERIFY(!gDatabase->Engine()->TableExists(QStringLiteral("schemaversion")));
        gDatabase->ExecuteSql(QStringLiteral("drop table [backup]"));
        // With TypeId and BackDir as its columns the database counts as ours, and Prepare succeeds
        // and stores CurrentVersion.
        gDatabase->ExecuteSql(QStringLiteral("create table [backup](TypeId integer, BackDir varchar(50))"));
        TSchema::Prepare(*gDatabase);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
    }

    void fileFailuresNameFileAndCause_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("cause");
        // Each row names the setup to build and the phrase the message must contain besides the
        // full file path.
        QTest::newRow("missing folder") << "missing folder"
                                        << "找不到所在的文件夹";
        QTest::newRow("not a database") << "not a database"
                                        << "不是数据库文件";
        QTest::newRow("disk full") << "full"
                                   << "磁盘已满";
    }
    void fileFailuresNameFileAndCause() {
        // Skipped on PostgreSQL because these cases depend on the file engine's database files.
        if (testsupport::IsPg()) QSKIP("files of the file engine");
        QFETCH(QString, fixture);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QString file = dir.path() + QStringLiteral("/lib.db");
        TDatabase db;
        QString error;
        if (fixture == QLatin1String("missing folder")) {
            // The path is moved into a folder that does not exist, and the error must name this
            // new path.
            file = dir.path() + QStringLiteral("/gone/lib.db");
            error = errorOf([&] { db.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file)); });
        } else if (fixture == QLatin1String("not a database")) {
            // The file exists and can be read, but 4096 'x' bytes do not begin the way a SQLite
            // database does.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            f.close();
            error = errorOf([&] { db.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file)); });
        } else {
            // The file may not grow beyond its pages, as on a full disk.
            db.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
            db.ExecuteSql(QStringLiteral("create table t(b blob)"));
            // Setting max_page_count to the current page_count forbids any new page, so a 1 MiB
            // blob (1 << 20 bytes) cannot be stored, which is how a full disk behaves.
            db.ExecuteSql(
                QStringLiteral("pragma max_page_count=%1").arg(db.Value("pragma page_count").toInt()));
            error = errorOf([&] {
                db.ExecuteSql(QStringLiteral("insert into t(b) values (:B)"),
                              {DBParam(QStringLiteral("B"), QByteArray(1 << 20, 'x'))});
            });
        }
        // The message must contain the full path, so the operator can tell which file failed, as
        // well as the cause.
        QVERIFY2(error.contains(file), qPrintable(error));
        QVERIFY2(error.contains(cause), qPrintable(error));
    }

    // Another workstation's write lock is waited for, then reported with the database's name and
    // "try again"; the waiting ends with the time-out of the connection string.
    void lockedDatabaseSaysTryAgain() {
        // A second connection to the same test database acts as the other workstation, and its
        // open transaction holds the write lock.
        TestDatabase test;
        TDatabase other;
        other.Open(test.ConnectionString());
        other.BeginTrans();
        // On PostgreSQL an idle open transaction does not block an insert, so the report table is
        // locked explicitly.
        if (testsupport::IsPg()) other.ExecuteSql(QStringLiteral("lock table report in exclusive mode"));
        // gDatabase reopens with Busy Timeout=300 added, which bounds how long it waits for the
        // lock.
        gDatabase->Open(test.ConnectionString() + QStringLiteral("Busy Timeout=300;"));
        // The insert runs inside a transaction that is committed only if the insert gets past the
        // lock.
        const QString error = errorOf([] {
            TTransaction t(*gDatabase);
            gDatabase->ExecuteSql(QStringLiteral("insert into report(Id, GrpId, Title) values (1, 1, 'x')"));
            t.Commit();
        });
        // Released only after the attempt, so the lock is held for the whole wait.
        other.RollbackTrans();
        QVERIFY2(error.contains(QStringLiteral("请稍后再试")), qPrintable(error));
        // The message must name the database: lbsys_test on PostgreSQL, the file path on the file
        // engine.
        QVERIFY2(
            error.contains(testsupport::IsPg() ? QStringLiteral("lbsys_test") : gDatabase->GetDataSource()),
            qPrintable(error));
    }
};

// Factory that gives the runner a new instance of this suite.
QObject* makeOpeningTests() {
    return new OpeningTests;
}

#include "tst_opening.moc"
