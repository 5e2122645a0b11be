// The move from the embedded file to a server: every table copied into an empty database,
// counts and key sums checked, a database holding data refused.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "bench/BenchLibrary.h"
#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TSchema.h"
#include "maintenance/TMigrateFrm.h"
#include "maintenance/TMigration.h"
#include "tests/maintenance/MaintenanceFixtures.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// A library on the embedded file engine, apart from the test's own database.
struct SourceFile {
    QTemporaryDir dir;
    TDatabase db;
    SourceFile() {
        db.Open(
            QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dir.filePath(QStringLiteral("src.db"))));
        TSchema::Prepare(db);
    }
};

QStringList withoutVersion(QStringList snapshot) {
    const int at = snapshot.indexOf(QRegularExpression(QStringLiteral("^schemaversion: ")));
    return at < 0 ? snapshot : snapshot.mid(0, at);
}

}  // namespace

class MigrationTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void copiesEveryValue() {
        SourceFile src;
        maintfix::SmallLibrary(src.db);
        // Texts that the copy path must carry unchanged.
        src.db.ExecuteSql(
            QStringLiteral(
                "insert into books(Id, Code, Name, Notes, QtyLib) values (:Id, 'X1', :Name, :Notes, 1)"),
            {DBParam(QStringLiteral("Id"), 77),
             DBParam(QStringLiteral("Name"), QStringLiteral("制表\t反斜\\杠")),
             DBParam(QStringLiteral("Notes"), QStringLiteral("第一行\r\n第二行\\N"))});
        TestDatabase db;
        int lastDone = -1, total = 0;
        const auto checks = TMigration::Migrate(src.db, *gDatabase, [&](int done, int all, const QString&) {
            QVERIFY(done >= lastDone);
            lastDone = done;
            total = all;
        });
        QCOMPARE(lastDone, total);
        QCOMPARE(checks.size(), int(TSchema::Tables().size()));
        QCOMPARE(withoutVersion(maintfix::Snapshot(*gDatabase)), withoutVersion(maintfix::Snapshot(src.db)));
        // The database works on: tools are numbered after the copied ones.
        gDatabase->ExecuteSql(
            QStringLiteral("insert into link(GroupId, Title, lpFile, lpParameters, Note) values (0, '新', "
                           "'IEXPLORE.EXE', '', '')"));
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(distinct Id) from link")).toInt(), 2);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
    }

    void generatedLibraryKeepsCountsAndKeySums() {
        SourceFile src;
        bench::GenerateLibrary(src.db, 0.1);
        TestDatabase db;
        const auto checks = TMigration::Migrate(src.db, *gDatabase);
        const auto source = TMigration::Totals(src.db);
        const auto target = TMigration::Totals(*gDatabase);
        QCOMPARE(checks.size(), source.size());
        for (int i = 0; i < source.size(); ++i) {
            QCOMPARE(target[i].table, source[i].table);
            QCOMPARE(target[i].sourceRows, source[i].sourceRows);
            QCOMPARE(target[i].sourceKeySum, source[i].sourceKeySum);
        }
        const bench::LibrarySize size = bench::SizeAt(0.1);
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from loans")).toInt(), size.loans);
        // Sums of money and counters agree too, not only keys.
        for (const char* sql :
             {"select sum(Finefund) from fines", "select sum(Deposit) from readers",
              "select sum(QtyLoan) from books", "select count(*) from loans where ReturnDate is null"})
            QCOMPARE(gDatabase->Value(QString::fromLatin1(sql)).toDouble(),
                     src.db.Value(QString::fromLatin1(sql)).toDouble());
    }

    void refusesTargetWithData() {
        SourceFile src;
        maintfix::SmallLibrary(src.db);
        TestDatabase db;
        gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (5, '已有出版社')"));
        const QStringList before = maintfix::Snapshot(*gDatabase);
        try {
            TMigration::Migrate(src.db, *gDatabase);
            QFAIL("a target holding data was accepted");
        } catch (const TDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("publishers")), qPrintable(e.message()));
        }
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
    }

    // The window's server data reach the connection string unchanged, whatever they hold.
    void windowKeepsServerDataIntact() {
        TestDatabase db;
        TMigrateFrm frm(*gDatabase);
        frm.SetServer(QStringLiteral("db.example"), 5433, QStringLiteral("图书馆"),
                      QStringLiteral("lib user"), QStringLiteral("p;w=\"1'"));
        const TConnectionParams p = TConnectionParams::Parse(frm.ConnectionString());
        QCOMPARE(p.dataSource, QStringLiteral("db.example"));
        QCOMPARE(p.port, 5433);
        QCOMPARE(p.database, QStringLiteral("图书馆"));
        QCOMPARE(p.user, QStringLiteral("lib user"));
        QCOMPARE(p.password, QStringLiteral("p;w=\"1'"));
    }

    void configurationSwitchesToServer() {
        TMigration::SwitchConfiguration(
            QStringLiteral("Provider=PostgreSQL;Data Source=db.example;Port=5433;User "
                           "ID=lib;Password=secret;Initial Catalog=library;"));
        TConfiger c;
        QCOMPARE(c.providerIdx, int(TConfiger::pvServer));
        QCOMPARE(c.mssqlServer, QStringLiteral("db.example"));
        QCOMPARE(c.mssqlPort, 5433);
        QCOMPARE(c.mssqlDb, QStringLiteral("library"));
        QCOMPARE(c.mssqlUser, QStringLiteral("lib"));
        QCOMPARE(c.mssqlPw, QStringLiteral("secret"));
        QFile::remove(TConfiger::ConfigFile());
    }
};

QObject* makeMigrationTests() {
    return new MigrationTests;
}

#include "tst_migration.moc"
