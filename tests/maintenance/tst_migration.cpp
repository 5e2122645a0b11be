// The move from the embedded file to a server: every table copied into an empty database,
// counts and key sums checked, a database holding data refused.
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "admin/TOperator.h"
#include "bench/BenchLibrary.h"
#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TMessages.h"
#include "core/TMoveMark.h"
#include "core/TSchema.h"
#include "maintenance/TMigrateFrm.h"
#include "maintenance/TMigration.h"
#include "tests/maintenance/MaintenanceFixtures.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// A library on the embedded file engine, apart from the test's own database.
struct SourceFile {
    // Declared before db so that db is destroyed first and the file is closed before the directory
    // is removed.
    QTemporaryDir dir;
    TDatabase db;
    SourceFile() {
        db.Open(
            QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dir.filePath(QStringLiteral("src.db"))));
        TSchema::Prepare(db);
    }
};

// Keeps only the entries before the schemaversion line. For example, [a, b, "schemaversion: 3", c]
// gives [a, b]. A snapshot with no such line is returned whole.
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
        // The progress count may never go backwards and must end equal to the total.
        const auto checks = TMigration::Migrate(src.db, *gDatabase, [&](int done, int all, const QString&) {
            QVERIFY(done >= lastDone);
            lastDone = done;
            total = all;
        });
        QCOMPARE(lastDone, total);
        // One check result for each table of the schema.
        QCOMPARE(checks.size(), int(TSchema::Tables().size()));
        QCOMPARE(withoutVersion(maintfix::Snapshot(*gDatabase)), withoutVersion(maintfix::Snapshot(src.db)));
        // The database works on: tools are numbered after the copied ones.
        gDatabase->ExecuteSql(
            QStringLiteral("insert into link(GroupId, Title, lpFile, lpParameters, Note) values (0, '新', "
                           "'IEXPLORE.EXE', '', '')"));
        // The added row must get an Id different from the copied row, so two distinct Ids mean
        // numbering continues after the copied keys.
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(distinct Id) from link")).toInt(), 2);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
    }

    void generatedLibraryKeepsCountsAndKeySums() {
        SourceFile src;
        bench::GenerateLibrary(src.db, 0.1);
        TestDatabase db;
        const auto checks = TMigration::Migrate(src.db, *gDatabase);
        // Totals are compared by index, so both databases must report their tables in the same
        // order.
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
        // One row in publishers is enough to refuse the move, and the error must name that table.
        gDatabase->ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (5, '已有出版社')"));
        const QStringList before = maintfix::Snapshot(*gDatabase);
        try {
            TMigration::Migrate(src.db, *gDatabase);
            QFAIL("a target holding data was accepted");
        } catch (const TDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("publishers")), qPrintable(e.message()));
        }
        // The refused move leaves the target exactly as it was.
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
    }

    // A server database the program prepared when it was first connected to it (its settings,
    // report layouts, pick lists, grid layouts, company) takes the move: those rows give way to the
    // file's, in the move's transaction.
    void acceptsTargetTheProgramPrepared() {
        SourceFile src;
        maintfix::SmallLibrary(src.db);
        TestDatabase db;
        // These rows stand in the tables that the program fills when it prepares a server
        // database.
        for (const char* sql : {"insert into keyvalue(KeyId, Vfloat) values (0, 0.5)",
                                "insert into report(Id, GrpId, Title) values (1, 1011, '默认样式')",
                                "insert into options([Key], Label, List) values (0, '语种', '中文')",
                                "insert into syscols(F02, F06) values (7, 'layout')",
                                "insert into Company(Id, CompanyName) values (1, '试用')"})
            gDatabase->ExecuteSql(QString::fromUtf8(sql));
        TMigration::Migrate(src.db, *gDatabase);
        // After the move, those tables hold the file's rows and no longer the prepared ones.
        QCOMPARE(withoutVersion(maintfix::Snapshot(*gDatabase)), withoutVersion(maintfix::Snapshot(src.db)));
    }

    // A move from the menu: the session goes on on the server at once (a reader added after the
    // move is on the server, not in the file), the work windows close, and the file is marked as
    // moved. Opening the file later warns and offers the server.
    void menuMoveGoesOnOnServer() {
        if (!testsupport::IsPg()) QSKIP("the move goes to a PostgreSQL server");
        TestDatabase db;
        testsupport::ServerDatabase server;
        QTemporaryDir dir;
        const QString fileString =
            QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dir.filePath(QStringLiteral("lib.db")));
        // The global session is moved onto a file, so the menu move starts from a file session.
        gDatabase->Open(fileString);
        TSchema::Prepare(*gDatabase);
        maintfix::SmallLibrary(*gDatabase);
        // An operator with rtBackup stays logged in for the rest of the test.
        testsupport::TOperatorScope login(QStringLiteral("sa"), {rtBackup});
        // A visible widget that plays a work window; the move must hide it.
        QWidget work;
        work.show();
        const TConnectionParams p = TConnectionParams::Parse(server.ConnectionString());
        {
            TRecordingMessages boxes;
            // Runs on the modal dialog that Open shows: it fills in the server data and clicks OK.
            testsupport::ModalScript script{[&](QDialog* d) {
                auto* frm = testsupport::As<TMigrateFrm>(d);
                frm->SetServer(p.dataSource, p.port, p.database, p.user, p.password);
                frm->OkBtn()->click();
            }};
            TMigrateFrm::Open();
            // Exactly one box must appear, and it must report that the move is done.
            QVERIFY2(boxes.Texts().size() == 1 && boxes.Texts()[0].contains(QStringLiteral("迁移完成")),
                     qPrintable(boxes.Texts().join(u'|')));
        }
        QVERIFY(gDatabase->IsSqlServer());
        QCOMPARE(TConnectionParams::Parse(gDatabase->ConnectionString()).database, p.database);
        QVERIFY(!work.isVisible());
        gDatabase->ExecuteSql(
            QStringLiteral("insert into readers(Id, Code, Name) values (900, 'R900', '迁移后')"));
        // A separate connection proves that the reader added after the move was written to the
        // server.
        TDatabase check;
        check.Open(server.ConnectionString());
        QCOMPARE(check.Value(QStringLiteral("select Name from readers where Id=900")).toString(),
                 QStringLiteral("迁移后"));
        TDatabase file;
        file.Open(fileString);
        QVERIFY(!file.Exists(QStringLiteral("select 1 from readers where Id=900")));
        // Only the file carries the moved mark; the server does not.
        QVERIFY(TMoveMark::Read(file).has_value());
        QVERIFY(!TMoveMark::Read(check).has_value());
        // Closes the file connection before the startup checks reopen it.
        file.SetConnected(false);

        // Started later on the file: "否" opens the file; "是" connects to the server instead.
        TConfiger c;
        c.providerIdx = TConfiger::pvFile;
        c.defaultCon = false;
        c.jetfile = dir.filePath(QStringLiteral("lib.db"));
        c.SaveSettings();
        // No comes first and keeps the session on the file; Yes then switches to the server, so
        // the checks after the loop see the server.
        for (const TMsgResult answer : {TMsgResult::No, TMsgResult::Yes}) {
            TRecordingMessages boxes;
            boxes.answers = {answer};
            // Startup succeeds with either answer, after one box that names the server database.
            QVERIFY(ConnectAtStartup(c, {}));
            QCOMPARE(boxes.boxes.size(), 1);
            QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("已于")) &&
                         boxes.boxes[0].text.contains(p.database),
                     qPrintable(boxes.boxes[0].text));
            QCOMPARE(gDatabase->IsSqlServer(), answer == TMsgResult::Yes);
        }
        QCOMPARE(gDatabase->Value(QStringLiteral("select Name from readers where Id=900")).toString(),
                 QStringLiteral("迁移后"));
        // Choosing the server also saved the server provider; the config file is removed so later
        // tests do not read it.
        QCOMPARE(TConfiger().providerIdx, int(TConfiger::pvServer));
        gDatabase->SetConnected(false);
        QFile::remove(TConfiger::ConfigFile());
    }

    // The window's server data reach the connection string unchanged, whatever they hold.
    void windowKeepsServerDataIntact() {
        TestDatabase db;
        TMigrateFrm frm(*gDatabase);
        // The values hold spaces, a semicolon, an equals sign and quotes, which a connection
        // string could split or cut on.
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
        // The string is parsed and saved as configuration; a fresh TConfiger reads it back.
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
        // Removes the saved configuration so later tests start without it.
        QFile::remove(TConfiger::ConfigFile());
    }
};

QObject* makeMigrationTests() {
    return new MigrationTests;
}

#include "tst_migration.moc"
