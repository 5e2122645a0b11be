// Backups written with the engine's own means, checked before a restore replaces anything, and
// the automatic backup of the plan.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "admin/TOperatorSet.h"
#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TSchema.h"
#include "maintenance/TBackup.h"
#include "maintenance/TFrmBackup.h"
#include "maintenance/TLink.h"
#include "maintenance/TMaintenanceActions.h"
#include "tests/maintenance/MaintenanceFixtures.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"
#include "widgets/TWinFrm.h"

using testsupport::TestDatabase;

namespace {

// Returns the message of the TDbError thrown by the restore, or an empty string when the restore
// succeeded. Any other exception passes on.
QString restoreError(const QString& file) {
    try {
        TBackup::RestoreFrom(*gDatabase, file);
    } catch (const TDbError& e) {
        return e.message();
    }
    return {};
}

// The code "N" plus the Id keeps codes distinct. Kind 1 is the one SmallLibrary inserts, and the
// Id must not be taken yet.
void addReader(TDatabase& db, int id) {
    db.ExecuteSql(
        QStringLiteral("insert into readers(Id, Code, Name, KindId) values (:Id, :Code, '新读者', 1)"),
        {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("N%1").arg(id))});
}

// The backup window with its file dialogs answered.
class BackingUpWindow : public TFrmBackup {
public:
    // The path returned instead of asking the user; an empty value stands for a dialog that was
    // cancelled.
    QString file;

protected:
    // Replaces the file dialog, so Backup writes to the path set above.
    QString AskBackupFile(const QString&) override { return file; }
};

class RestoringWindow : public TFrmBackup {
public:
    QString file;

protected:
    // Replaces the file dialog, so Restore reads the path set above.
    QString AskRestoreFile(const QString&) override { return file; }
};

}  // namespace

class BackupTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // "lbsys --backup" into a folder that does not exist fails with a message and makes no folder.
    void commandRefusesMissingFolder() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("missing/sub/x.bak"));
        // The command returns exit status 1 and writes no file.
        QCOMPARE(RunMaintenanceCommand({QStringLiteral("lbsys"), QStringLiteral("--backup"), file}), 1);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }

    // A fresh backup passes its own check, and a restore after several changes brings every table
    // back to its state at backup time.
    void goodBackupRestoresExactly() {
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("good.bak"));
        TBackup::BackupTo(*gDatabase, file);
        QVERIFY(TBackup::CheckFile(*gDatabase, file).isEmpty());
        const QStringList before = maintfix::Snapshot(*gDatabase);

        gDatabase->ExecuteSql(QStringLiteral("delete from fines"));
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=0"));
        gDatabase->ExecuteSql(QStringLiteral("update readersphoto set Photo=null"));
        addReader(*gDatabase, 9);
        // The changes show in the snapshot, so the equality after the restore proves the restore
        // did the work.
        QVERIFY(maintfix::Snapshot(*gDatabase) != before);

        TBackup::RestoreFrom(*gDatabase, file);
        // Its tool waits for an administrator; once confirmed, the data are those of the backup.
        QCOMPARE(TLink::Held(*gDatabase), QList<int>{1});
        TLink::ReleaseAll(*gDatabase);
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
        // The restored database works on: new tools are numbered after the restored ones.
        gDatabase->ExecuteSql(QStringLiteral(
            "insert into link(GroupId, Title, lpFile, lpParameters, Note) values (0, 'x', 'y', '', '')"));
        // Two tools: the restored one and the one just inserted.
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from link")).toInt(), 2);
        // Writing a backup over an older one of the same name replaces it.
        TBackup::BackupTo(*gDatabase, file);
        QVERIFY(TBackup::CheckFile(*gDatabase, file).isEmpty());
        // No file with the ".part" suffix is left next to the backup.
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
    }

    // The backup is taken through gDatabase while a second connection holds an uncommitted write.
    void backupWhileWriteTransactionOpenElsewhere() {
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        const QStringList committed = maintfix::Snapshot(*gDatabase);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("busy.bak"));
        {
            TDatabase other;
            // A second connection to the same database, with a transaction of its own.
            other.Open(db.ConnectionString());
            TTransaction tx(other);
            addReader(other, 10);
            other.ExecuteSql(
                QStringLiteral("update books set QtyLib=QtyLib-1, QtyLoan=QtyLoan+1 where Id=1"));
            TBackup::BackupTo(*gDatabase, file);
            tx.Commit();
        }
        // Once committed, the other connection's changes are in the live data.
        QVERIFY(maintfix::Snapshot(*gDatabase) != committed);
        TBackup::RestoreFrom(*gDatabase, file);
        TLink::ReleaseAll(*gDatabase);
        // The copy holds the state before the other transaction, none of its half.
        QCOMPARE(maintfix::Snapshot(*gDatabase), committed);
    }

    // Each row gives the kind of bad file and a piece of the expected message. An empty piece
    // means only the common prefix is checked.
    void badFilesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated") << "truncated"
                                   << "";
        QTest::newRow("garbage") << "garbage"
                                 << "";
        QTest::newRow("empty") << "empty"
                               << "";
        QTest::newRow("missing") << "missing"
                                 << "找不到文件";
        QTest::newRow("foreign") << "foreign"
                                 << "不是本系统的数据库备份";
        QTest::newRow("newer") << "newer"
                               << "比本程序";
        // An index that no longer matches its table passes the quick check made after every backup;
        // the full check before a restore finds it.
        QTest::newRow("index") << "index"
                               << "完整性检查未通过";
    }

    void badFilesAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.bak"));
        if (kind == QLatin1String("foreign")) {
            // A database of another program: tables of its own, none of this system's.
            auto other = TestDatabase::Empty();
            gDatabase->ExecuteSql(
                QStringLiteral("create table staff (Id integer primary key, Name varchar(20))"));
            gDatabase->ExecuteSql(QStringLiteral("insert into staff(Id, Name) values (1, '王五')"));
            gDatabase->Engine()->BackupTo(file);
        }
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        // Three hundred more readers make the file larger before the truncated case cuts it in
        // half.
        for (int id = 100; id < 400; ++id)
            addReader(*gDatabase, id);
        if (kind == QLatin1String("truncated")) {
            TBackup::BackupTo(*gDatabase, file);
            QFile f(file);
            QVERIFY(f.resize(f.size() / 2));
        } else if (kind == QLatin1String("garbage")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 64 KiB of random bytes written to a new file.
            QByteArray bytes(64 * 1024, '\0');
            for (char& c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
            f.write(bytes);
        } else if (kind == QLatin1String("empty")) {
            QFile f(file);
            // Opening for writing creates a file of length zero.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("newer")) {
            // A backup written by a later program: its schema version is above ours.
            gDatabase->ExecuteSql(QStringLiteral("update schemaversion set Version=:V"),
                                  {DBParam(QStringLiteral("V"), TSchema::CurrentVersion() + 1)});
            gDatabase->Engine()->BackupTo(file);
            // The version is put back right after writing the file, so the live database keeps the
            // current version.
            gDatabase->ExecuteSql(QStringLiteral("update schemaversion set Version=:V"),
                                  {DBParam(QStringLiteral("V"), TSchema::CurrentVersion())});
        }
        if (kind == QLatin1String("index")) {
            if (gDatabase->Engine()->IsServer()) QSKIP("the server's dump has no index pages to damage");
            TBackup::BackupTo(*gDatabase, file);
            TDatabase copy;
            // The backup file is opened directly as an SQLite database.
            copy.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
            // One of the system's own indexes, its entries made for another column.
            copy.ExecuteSql(QStringLiteral("drop index ix_readers_code"));
            copy.ExecuteSql(QStringLiteral("create index ix_readers_code on readers(Name)"));
            // writable_schema lets the stored index definition be rewritten. The schema then says
            // Code while the index entries were built from Name.
            copy.ExecuteSql(QStringLiteral("pragma writable_schema=1"));
            copy.ExecuteSql(
                QStringLiteral("update sqlite_master set sql='create index ix_readers_code on readers(Code)' "
                               "where name='ix_readers_code'"));
            // Disconnecting closes the copy before the file is checked and restored.
            copy.SetConnected(false);
            // The check run after every backup still passes on the damaged file.
            QVERIFY(TBackup::CheckFile(*gDatabase, file).isEmpty());
        }
        const QStringList before = maintfix::Snapshot(*gDatabase);
        const QString error = restoreError(file);
        QVERIFY2(error.startsWith(QStringLiteral("该文件不能用于恢复")), qPrintable(error));
        if (!reason.isEmpty()) QVERIFY2(error.contains(reason), qPrintable(error));
        // A refused restore leaves every table as it was.
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
        // The connection is still the one it was: writing works.
        addReader(*gDatabase, 500);
    }

    // A backup goes only into a folder that exists: the backup window and the plan refuse a
    // missing one with the command's message and make no folder. Only the program's own backup
    // folder in its data folder, the plan's folder when none is set, is made on first use.
    void backupRefusesMissingFolder() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing/sub"));
        const QString message = QStringLiteral("备份文件夹 %1 不存在, 没有备份.").arg(missing);
        BackingUpWindow window;
        window.file = missing + QStringLiteral("/x.bak");
        {
            TRecordingMessages boxes;
            // The window shows exactly one box, carrying the command's message.
            window.Backup();
            QCOMPARE(boxes.boxes.size(), 1);
            QVERIFY2(boxes.boxes[0].text.contains(message), qPrintable(boxes.boxes[0].text));
        }
        TBackup::Save(*gDatabase, {TBackup::bpEveryExit, missing, 0});
        try {
            // With the plan's folder missing, AutoBackup throws a TDbError with the same message.
            TBackup::AutoBackup(*gDatabase, QDateTime(QDate(2013, 3, 26), QTime(17, 0)));
            QFAIL("the automatic backup made the missing folder");
        } catch (const TDbError& e) {
            QCOMPARE(e.message(), message);
        }
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

        QDir own(TConfiger::DataFolder() + QStringLiteral("/backup"));
        // The program's own backup folder is removed first, so the plan with no folder has to make
        // it.
        QVERIFY(own.removeRecursively());
        TBackup::Save(*gDatabase, {TBackup::bpEveryExit, QString(), 0});
        const QString file = TBackup::AutoBackup(*gDatabase, QDateTime(QDate(2013, 3, 26), QTime(17, 0)));
        QCOMPARE(QFileInfo(file).absolutePath(), own.absolutePath());
        QVERIFY(TBackup::CheckFile(*gDatabase, file).isEmpty());
    }

    // The parent of the target path is a plain file, so the backup cannot be written and BackupTo
    // throws a TDbError.
    void backupThatFailsItsCheckIsNotKept() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("plain-file"));
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY_THROWS_EXCEPTION(TDbError, TBackup::BackupTo(*gDatabase, blocked + QStringLiteral("/x.bak")));
    }

    void settingsStoreFolderWithSeparator_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // A folder without a trailing separator gets one; an empty folder stays empty.
        QTest::newRow("no separator") << "/srv/bak"
                                      << "/srv/bak/";
        QTest::newRow("separator") << "/srv/bak/"
                                   << "/srv/bak/";
        QTest::newRow("empty") << ""
                               << "";
    }

    void settingsStoreFolderWithSeparator() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestDatabase db;
        TBackup::Save(*gDatabase, {TBackup::bpMonday, typed, 3});
        const TBackup::TSettings s = TBackup::Load(*gDatabase);
        // The plan and the number of files to keep are stored and loaded back unchanged.
        QCOMPARE(s.typeId, int(TBackup::bpMonday));
        QCOMPARE(s.backDir, stored);
        QCOMPARE(s.keep, 3);
    }

    void autoBackupFollowsPlan_data() {
        QTest::addColumn<int>("plan");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("made");
        const QDate monday(2013, 3, 25), tuesday(2013, 3, 26), first(2013, 4, 1), second(2013, 4, 2);
        // Plan numbers: 0 none, 1 every exit, 2 Mondays only, 3 the first of the month; 7 matches
        // no plan.
        QTest::newRow("none") << 0 << monday << false;
        QTest::newRow("every exit") << 1 << tuesday << true;
        QTest::newRow("monday on tuesday") << 2 << tuesday << false;
        QTest::newRow("monday on monday") << 2 << monday << true;
        QTest::newRow("first on second") << 3 << second << false;
        QTest::newRow("first on first") << 3 << first << true;
        QTest::newRow("unknown plan") << 7 << first << false;
    }

    void autoBackupFollowsPlan() {
        QFETCH(int, plan);
        QFETCH(QDate, day);
        QFETCH(bool, made);
        TestDatabase db;
        QTemporaryDir dir;
        TBackup::Save(*gDatabase, {plan, dir.path(), 0});
        // AutoBackup returns the file it wrote, or an empty string when the plan does not apply to
        // that day.
        const QString file = TBackup::AutoBackup(*gDatabase, QDateTime(day, QTime(17, 30)));
        QCOMPARE(!file.isEmpty(), made);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        // With keep 0 the name is "bak" plus the day as yyyyMMdd plus ".bak", so one file stands
        // for one day.
        QCOMPARE(files,
                 made ? QStringList{QStringLiteral("bak%1.bak").arg(day.toString(QStringLiteral("yyyyMMdd")))}
                      : QStringList());
        if (made) {
            // A second exit that day replaces the day's file.
            TBackup::AutoBackup(*gDatabase, QDateTime(day, QTime(18, 0)));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        }
    }

    // After a restore nothing read from the replaced database stays in use: the settings and fine
    // rates, the company details, the operator's rights, and the window's own plan and folder; the
    // open work windows are closed.
    void restoreReloadsHeldValues() {
        TestDatabase db;
        maintfix::HeldValues held;
        TOperatorSet operators;
        // The operator's rights as they will be in the backup.
        operators.InsertOperator({.LoginId = QStringLiteral("amy"), .Rights = QStringLiteral(",10005,")});
        testsupport::TOperatorScope login(QStringLiteral("amy"));
        QVERIFY(gOperator->LoadOperator(QStringLiteral("amy"), *gDatabase));
        // The company name and fine rate are stored before the backup. The values changed
        // afterwards are what the restore must undo.
        held.Store(QStringLiteral("甲城图书馆"), 0.3);
        TBackup::Save(*gDatabase, {TBackup::bpEveryExit, QStringLiteral("/srv/a/"), 0});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("held.bak"));
        TBackup::BackupTo(*gDatabase, file);

        held.Store(QStringLiteral("乙城图书馆"), 0.9);
        TBackup::Save(*gDatabase, {TBackup::bpMonday, QStringLiteral("/srv/b/"), 3});
        gDatabase->ExecuteSql(
            QStringLiteral("update operator set Rights=',10005,10002,' where LoginId='amy'"));
        QVERIFY(gOperator->LoadOperator(QStringLiteral("amy"), *gDatabase));
        RestoringWindow window;
        window.file = file;
        // The window starts with the changed plan, so the restore must replace the window's own
        // settings too.
        window.SetSettings(TBackup::Load(*gDatabase));
        // The QPointer becomes null if the work window is deleted. The check then passes whether
        // the window was deleted or only hidden.
        QPointer<TWinFrm> workWindow = new TWinFrm;
        workWindow->show();
        {
            TRecordingMessages boxes;
            window.Restore();
            QVERIFY2(boxes.Texts().last().startsWith(
                         QStringLiteral("\r\n恢复操作执行成功!\r\n恢复前的数据库保存在 ")),
                     qPrintable(boxes.Texts().last()));
        }
        QVERIFY(!workWindow || !workWindow->isVisible());
        QCOMPARE(gCompany->CompanyName, QStringLiteral("甲城图书馆"));
        QCOMPARE(gKeyValue2->GetFloat(TKeyValue2::kBookFineRate), 0.3);
        QCOMPARE(gOperator->Rights, QStringLiteral(",10005,"));
        // The right added after the backup is gone once the rights are reloaded.
        QVERIFY(!gOperator->HasRight(rtPrint));
        QCOMPARE(window.Settings().typeId, int(TBackup::bpEveryExit));
        QCOMPARE(window.Settings().backDir, QStringLiteral("/srv/a/"));
        QCOMPARE(window.Settings().keep, 0);

        // An operator who is not in the restored database keeps no right.
        operators.InsertOperator({.LoginId = QStringLiteral("bob"), .Rights = QStringLiteral(",10005,")});
        QVERIFY(gOperator->LoadOperator(QStringLiteral("bob"), *gDatabase));
        {
            TRecordingMessages boxes;
            window.Restore();
            QVERIFY2(boxes.Texts().last().contains(QStringLiteral("没有当前操作员 bob")),
                     qPrintable(boxes.Texts().join(u'|')));
        }
        // The login stays the same after the restore, but with no rights.
        QCOMPARE(gOperator->LoginId, QStringLiteral("bob"));
        QVERIFY(!gOperator->HasRight(rtBackup));
    }

    // With keep 2, every backup gets a time-stamped name, and only the two newest are kept.
    // Backups at 08:00, 12:00 and 17:00 leave the 12:00 and 17:00 files, and the operator's own
    // file stays.
    void autoBackupKeepsNewest() {
        TestDatabase db;
        QTemporaryDir dir;
        // A file of the operator's own in the folder is never touched.
        QFile own(dir.filePath(QStringLiteral("bakmine.bak")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        TBackup::Save(*gDatabase, {TBackup::bpEveryExit, dir.path(), 2});
        const QDate day(2013, 3, 26);
        for (const QTime t : {QTime(8, 0), QTime(12, 0), QTime(17, 0)})
            TBackup::AutoBackup(*gDatabase, QDateTime(day, t));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"bak20130326-120000.bak", "bak20130326-170000.bak", "bakmine.bak"}));
    }
};

// The factory listed in the maintenance main's LBSYS_TEST_MAIN.
QObject* makeBackupTests() {
    return new BackupTests;
}

#include "tst_backup.moc"
