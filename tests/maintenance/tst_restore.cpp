// Restores that must not let anything hostile in or lose the live library: backup files carrying
// objects of their own or a schema that differs, tools that start programs, and I/O faults at
// every step of the file swap; files readable by their owner only.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TMessages.h"
#include "core/TPrivateFiles.h"
#include "core/TSchema.h"
#include "maintenance/TBackup.h"
#include "maintenance/TLink.h"
#include "maintenance/TMaintenanceActions.h"
#include "maintenance/TToolsFrm.h"
#include "tests/maintenance/MaintenanceFixtures.h"
#include "tests/support/TestSupport.h"
#include "widgets/TActions.h"

using testsupport::TestDatabase;

namespace {

QString restoreError(const QString& file) {
    try {
        TBackup::RestoreFrom(*gDatabase, file);
    } catch (const TDbError& e) {
        return e.message();
    }
    return {};
}

void run(const QStringList& statements) {
    for (const QString& sql : statements)
        gDatabase->ExecuteSql(sql);
}

int mode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// A fault at the named step of the file work, the first time the step is reached.
struct FaultAt {
    explicit FaultAt(const QStringList& steps) : pending(steps) {
        TEngine::FileFault() = [this](const QString& step) { return pending.removeOne(step); };
    }
    ~FaultAt() { TEngine::FileFault() = nullptr; }
    QStringList pending;
};

// The process's umask for one test.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

QStringList toolsInMenu() {
    QStringList out;
    for (const TMenuEntry& e : ToolsMenuEntries())
        out << e.caption;
    return out;
}

}  // namespace

class RestoreTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMaintenanceActions(); }

    // Each file is written from the live library with something of its own added (and removed
    // again from the live library before the restore): each is refused, naming what it carries,
    // and the live data stay exactly as they were.
    void hostileFilesAreRefused_data() {
        QTest::addColumn<QStringList>("sqlite");  // statements that make the file hostile
        QTest::addColumn<QStringList>("pg");
        QTest::addColumn<QStringList>("undo");  // statements that take it out of the live library
        QTest::addColumn<QString>("named");     // the message names it
        QTest::newRow("trigger") << QStringList{"create trigger t_evil after insert on loans begin delete from "
                                                "readers where Id<>new.ReaderId; end"}
                                 << QStringList{"create function f_evil() returns trigger language plpgsql as "
                                                "$$ begin delete from readers; return new; end $$",
                                                "create trigger t_evil after insert on loans for each row execute "
                                                "function f_evil()"}
                                 << QStringList{"drop trigger t_evil"} << "t_evil";
        QTest::newRow("view") << QStringList{"create view v_evil as select * from readers"}
                              << QStringList{"create view v_evil as select * from readers"}
                              << QStringList{"drop view v_evil"} << "v_evil";
        QTest::newRow("function") << QStringList()
                                  << QStringList{"create function f_evil() returns integer language sql as "
                                                 "'select 1'"}
                                  << QStringList{"drop function f_evil"} << "f_evil";
        QTest::newRow("extra table") << QStringList{"create table x_evil (Id integer)"}
                                     << QStringList{"create table x_evil (Id integer)"}
                                     << QStringList{"drop table x_evil"} << "x_evil";
        QTest::newRow("foreign index") << QStringList{"create unique index ix_evil on readers(Name)"}
                                       << QStringList{"create unique index ix_evil on readers(Name)"}
                                       << QStringList{"drop index ix_evil"} << "ix_evil";
        QTest::newRow("missing column")
            << QStringList{"alter table readers drop column Deposit"}
            << QStringList{"alter table readers drop column Deposit"} << QStringList{} << "Deposit";
        QTest::newRow("extra column") << QStringList{"alter table readers add column Evil integer"}
                                      << QStringList{"alter table readers add column Evil integer"}
                                      << QStringList{"alter table readers drop column Evil"} << "Evil";
        QTest::newRow("other type") << QStringList{"alter table charges drop column Charman",
                                                   "alter table charges add column Charman BLOB"}
                                    << QStringList{"alter table charges alter column Charman type bytea using "
                                                   "null"}
                                    << QStringList{} << "Charman";
    }
    void hostileFilesAreRefused() {
        QFETCH(QStringList, sqlite);
        QFETCH(QStringList, pg);
        QFETCH(QStringList, undo);
        QFETCH(QString, named);
        const QStringList make = testsupport::IsPg() ? pg : sqlite;
        if (make.isEmpty()) QSKIP("the file engine has no such object");
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.bak"));
        TBackup::BackupTo(*gDatabase, good);
        run(make);
        const QString file = dir.filePath(QStringLiteral("hostile.bak"));
        gDatabase->Engine()->BackupTo(file);
        if (undo.isEmpty() || (testsupport::IsPg() && named == QLatin1String("t_evil")))
            TBackup::RestoreFrom(*gDatabase, good);
        else
            run(undo);
        const QStringList before = maintfix::Snapshot(*gDatabase);
        const int readers = gDatabase->Value(QStringLiteral("select count(*) from readers")).toInt();

        const QString error = restoreError(file);
        QVERIFY2(error.startsWith(QStringLiteral("该文件不能用于恢复")), qPrintable(error));
        QVERIFY2(error.contains(named, Qt::CaseInsensitive), qPrintable(error));
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
        // A loan still leaves the other readers alone.
        gDatabase->ExecuteSql(QStringLiteral(
            "insert into loans(Id, LoanDate, ReaderId, BookId) values (900, '2026-01-05 00:00:00', 1, 1)"));
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from readers")).toInt(), readers);
    }

    // A backup taken before the books' class index took the stock columns (version 7) carries
    // the plain CataId index: it is restored and brought up to the current version.
    void olderBackupIsRestored() {
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        run({"drop index ix_books_cata_stock", "create index ix_books_cataid on books(CataId)",
             "update schemaversion set Version=7"});
        const QString file = dir.filePath(QStringLiteral("v7.bak"));
        gDatabase->Engine()->BackupTo(file);
        QCOMPARE(restoreError(file), QString());
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
    }

    // Tools come back with the file but wait for an administrator: the menu leaves them out, the
    // tools window asks (No keeps them waiting), and only Yes lets them into the menu.
    void restoredToolsWaitForConfirmation() {
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tools.bak"));
        TBackup::BackupTo(*gDatabase, file);
        const QStringList tools = toolsInMenu();
        QVERIFY(!tools.isEmpty());
        TBackup::RestoreFrom(*gDatabase, file);
        QVERIFY(!TLink::Held(*gDatabase).isEmpty());
        QVERIFY(toolsInMenu().isEmpty());
        TToolsFrm frm;
        {
            TRecordingMessages boxes;
            boxes.answers << TMsgResult::No;
            frm.ConfirmHeld();
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].buttons, TMsgButtons::YesNo);
            QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("IEXPLORE.EXE")),
                     qPrintable(boxes.boxes[0].text));
        }
        QVERIFY(toolsInMenu().isEmpty());
        {
            TRecordingMessages boxes;
            boxes.answers << TMsgResult::Yes;
            frm.ConfirmHeld();
        }
        QCOMPARE(toolsInMenu(), tools);
        // A restore with no tool to hold leaves nothing waiting.
        QVERIFY(TLink::Held(*gDatabase).isEmpty());
    }

    // An I/O fault at any step of the restore leaves the live library as it was, open, and says so.
    void faultsLeaveLibraryIntact_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("fileOnly");  // steps only the file engine has
        QTest::newRow("copy") << QStringList{"copy"} << false;
        QTest::newRow("sync") << QStringList{"sync"} << false;
        QTest::newRow("aside") << QStringList{"aside"} << true;
        QTest::newRow("swap") << QStringList{"swap"} << false;
        QTest::newRow("open") << QStringList{"open"} << false;
    }
    void faultsLeaveLibraryIntact() {
        QFETCH(QStringList, steps);
        QFETCH(bool, fileOnly);
        if (fileOnly && testsupport::IsPg()) QSKIP("the server has no file to move");
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("good.bak"));
        TBackup::BackupTo(*gDatabase, file);
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=Deposit+7"));
        const QStringList before = maintfix::Snapshot(*gDatabase);
        QString error;
        {
            FaultAt fault(steps);
            error = restoreError(file);
            QVERIFY2(fault.pending.isEmpty(), qPrintable(fault.pending.join(u',')));
        }
        QVERIFY2(!error.isEmpty(), "the restore reported success");
        QVERIFY2(
            error.contains(QStringLiteral("没有改变")) || error.contains(QStringLiteral("原数据库已放回")),
            qPrintable(error));
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
        // Open and writable, and a later restore works.
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=Deposit-7"));
        TBackup::RestoreFrom(*gDatabase, file);
        TLink::ReleaseAll(*gDatabase);
    }

    // The worst case: the restored file fails and so does putting the old one back. The message
    // says where the library is; the next start finds it and, asked, puts it back.
    void failedPutBackIsOfferedAtNextStart() {
        if (testsupport::IsPg()) QSKIP("the server keeps its database in place");
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("good.bak"));
        TBackup::BackupTo(*gDatabase, file);
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=Deposit+7"));
        const QStringList before = maintfix::Snapshot(*gDatabase);
        const QString live = TConnectionParams::Parse(db.ConnectionString()).dataSource;
        QString error;
        {
            FaultAt fault({QStringLiteral("open"), QStringLiteral("putback")});
            error = restoreError(file);
        }
        QVERIFY2(error.contains(QStringLiteral("原数据库完好地保存在")), qPrintable(error));
        QVERIFY(!gDatabase->Connected() || !QFileInfo::exists(live));
        gDatabase->SetConnected(false);
        QVERIFY(!QFileInfo::exists(live));
        {
            // Refused: nothing is created in its place.
            TRecordingMessages boxes;
            boxes.answers << TMsgResult::No;
            QVERIFY(!OfferKeptDatabase(live));
            QVERIFY(!QFileInfo::exists(live));
        }
        {
            TRecordingMessages boxes;
            boxes.answers << TMsgResult::Yes;
            QVERIFY(OfferKeptDatabase(live));
            QVERIFY2(boxes.Texts().value(0).contains(QStringLiteral("不存在")),
                     qPrintable(boxes.Texts().join(u'|')));
        }
        QVERIFY(gDatabase->Connect(db.ConnectionString()));
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
        // A database that is there is never offered anything.
        TRecordingMessages none;
        QVERIFY(OfferKeptDatabase(live));
        QVERIFY(none.boxes.isEmpty());
    }

    // Under the common umask 022 the database, its backups, the kept database and the folders
    // the program makes are still the owner's only; start-up tightens what was left readable.
    void filesAreOwnersOnly() {
        Umask umask(022);
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        const QString live = TConnectionParams::Parse(db.ConnectionString()).dataSource;
        // The program's own backup folder is the one folder a backup makes.
        const QString folder = TConfiger::DataFolder() + QStringLiteral("/backup");
        QVERIFY(QDir(folder).removeRecursively());
        const QString file = folder + QStringLiteral("/a.bak");
        TBackup::BackupTo(*gDatabase, file);
        QCOMPARE(mode(file), 0600);
        QCOMPARE(mode(folder), 0700);
        const QString kept = TBackup::RestoreFrom(*gDatabase, file);
        QVERIFY(QFileInfo::exists(kept));
        if (!testsupport::IsPg()) {
            QCOMPARE(mode(live), 0600);
            QCOMPARE(mode(live + QStringLiteral("-wal")), 0600);
        }
        QCOMPARE(mode(kept), 0600);

        QTemporaryDir home;
        for (const QString& name :
             {QStringLiteral("cfg.ini"), QStringLiteral("lbsys.db"),
              QStringLiteral("lbsys.db.before-restore"), QStringLiteral("backup/bak1.bak")}) {
            QDir(home.path()).mkpath(QFileInfo(home.filePath(name)).path());
            QFile f(home.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        QFile program(home.filePath(QStringLiteral("lbsys")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                               QFile::ExeOther);
        privatefiles::TightenDataFolder(home.path());
        for (const QString& name :
             {QStringLiteral("cfg.ini"), QStringLiteral("lbsys.db"),
              QStringLiteral("lbsys.db.before-restore"), QStringLiteral("backup/bak1.bak")})
            QCOMPARE(mode(home.filePath(name)), 0600);
        QCOMPARE(mode(home.filePath(QStringLiteral("backup"))), 0700);
        // The program's own files beside the data are not touched.
        QCOMPARE(mode(home.filePath(QStringLiteral("lbsys"))), 0705);
        TLink::ReleaseAll(*gDatabase);
    }

    // A backup whose switch out of the write-ahead log fails (or that cannot be synced) is no
    // backup: reported as a failure, with no file, log or partial copy left behind.
    void backupFaultsLeaveNoFile_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("fileOnly");
        QTest::newRow("copy") << "copy" << false;
        QTest::newRow("wal-off") << "wal-off" << true;
        QTest::newRow("sync") << "sync" << false;
        QTest::newRow("swap") << "swap" << false;
    }
    void backupFaultsLeaveNoFile() {
        QFETCH(QString, step);
        QFETCH(bool, fileOnly);
        if (fileOnly && testsupport::IsPg()) QSKIP("the server's dump has no log to switch off");
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.bak"));
        FaultAt fault({step});
        QVERIFY_THROWS_EXCEPTION(TDbError, TBackup::BackupTo(*gDatabase, file));
        QVERIFY(fault.pending.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QObject* makeRestoreTests() {
    return new RestoreTests;
}

#include "tst_restore.moc"
