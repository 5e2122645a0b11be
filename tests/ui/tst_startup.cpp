// Start-up against databases it must not use or cannot use now, and the default report layouts
// written only when missing, beside other workstations.
#include <QFile>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <thread>

#include "core/TConfiger.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TScramble.h"
#include "reports/TDefaultReports.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/SettingsGlobals.h"
#include "ui/Tmall.h"

using testsupport::ModalScript;
using testsupport::Reject;
using testsupport::TestDatabase;

namespace {

// cfg.ini naming the database of this connection string.
void storeConnection(const QString& connectionString) {
    TConfiger c;
    c.providerIdx = testsupport::IsPg() ? TConfiger::pvServer : TConfiger::pvFile;
    c.defaultCon = false;
    c.SaveSettings();
    QSettings(TConfiger::ConfigFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("db/ConnStr"), ScrambleText(connectionString));
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int reportRows() {
    return gDatabase->Value(QStringLiteral("select count(*) from report")).toInt();
}

// Holds the write lock of the database the way another workstation in the middle of a save does.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& connectionString) {
        db_.Open(connectionString);
        db_.BeginTrans();
        if (db_.IsSqlServer()) db_.ExecuteSql(QStringLiteral("lock table report in exclusive mode"));
    }
    ~OtherWorkstation() { db_.RollbackTrans(); }

private:
    TDatabase db_;
};

}  // namespace

class StartupTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void init() {
        TestCase::init();
        QFile::remove(TConfiger::ConfigFile());
        CreateDatabaseGlobals();
    }
    void cleanup() {
        if (gDatabase) gDatabase->SetConnected(false);
    }

    void foreignFileIsLeftAlone_data() {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("says");
        QTest::newRow("another application's tables")
            << QStringList{"create table customers(id integer primary key, name text)",
                           "insert into customers values (1, 'x')"}
            << QStringLiteral("不是本系统的数据库");
        QTest::newRow("our names, other columns")
            << QStringList{"create table operator(UserName text, Pass text)",
                           "create table report(x integer)"}
            << QStringLiteral("缺少以下数据表");
    }
    // A SQLite file of another application: refused with its name, the start ends normally when
    // the connection window is cancelled, and not one byte of the file changes.
    void foreignFileIsLeftAlone() {
        if (testsupport::IsPg()) QSKIP("a file of another application");
        QFETCH(QStringList, tables);
        QFETCH(QString, says);
        const QString file = TConfiger::DataFolder() + QStringLiteral("/other-app.db");
        QFile::remove(file);
        {
            TDatabase other;
            other.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
            for (const QString& sql : tables)
                other.ExecuteSql(sql);
        }
        const QByteArray before = bytesOf(file);
        storeConnection(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
        Globals globals;
        TRecordingMessages messages;
        ModalScript script{Reject()};
        Tmall mall;
        QCOMPARE(mall.Run({}), 0);
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(messages.Texts().size(), 1);
        QVERIFY2(messages.Texts().first().contains(says), qPrintable(messages.Texts().first()));
        QVERIFY(messages.Texts().first().contains(file));
        QCOMPARE(bytesOf(file), before);
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    }

    // Another workstation holds the write lock while the start-up has layouts to add: after the
    // time-out the message names the database and says to try again, and the run ends normally.
    void lockedDatabaseEndsTheStartNormally() {
        TestDatabase db;
        gDatabase->ExecuteSql(QStringLiteral("delete from report"));
        gDatabase->SetConnected(false);
        storeConnection(db.ConnectionString() + QStringLiteral("Busy Timeout=300;"));
        OtherWorkstation other(db.ConnectionString());
        Globals globals;
        TRecordingMessages messages;
        ModalScript script;
        Tmall mall;
        QCOMPARE(mall.Run({}), 1);
        QVERIFY(script.shown.isEmpty());
        QCOMPARE(messages.Texts().size(), 1);
        QCOMPARE(messages.boxes.first().kind, TMsgKind::Error);
        QVERIFY2(messages.Texts().first().contains(QStringLiteral("请稍后再试")),
                 qPrintable(messages.Texts().first()));
    }

    // Layouts that exist are not written again: with another workstation holding the write lock
    // the check still passes at once. A missing one is added and a renamed one left alone.
    void defaultLayoutsWrittenOnlyWhenMissing() {
        TestDatabase db;
        gDatabase->ExecuteSql(QStringLiteral("delete from report"));
        QCOMPARE(TDefaultReports::EnsureDefaultReports(*gDatabase), int(TDefaultReports::Groups().size()));
        gDatabase->Open(db.ConnectionString() + QStringLiteral("Busy Timeout=300;"));
        {
            OtherWorkstation other(db.ConnectionString());
            QCOMPARE(TDefaultReports::EnsureDefaultReports(*gDatabase), 0);
        }
        gDatabase->ExecuteSql(QStringLiteral("update report set Title='我的样式' where GrpId=1011"));
        gDatabase->ExecuteSql(QStringLiteral("delete from report where GrpId=1020"));
        QCOMPARE(TDefaultReports::MissingGroups(*gDatabase), (QList<int>{1011, 1020}));
        QCOMPARE(TDefaultReports::EnsureDefaultReports(*gDatabase), 2);
        QCOMPARE(reportRows(), int(TDefaultReports::Groups().size()) + 1);
        QVERIFY(TDefaultReports::MissingGroups(*gDatabase).isEmpty());
    }

    // Two workstations start together on an emptied report table: the one that loses the race
    // meets the other's rows (a duplicate key on the server engine, a committed row on the file
    // engine) and goes on; each group ends with one default layout.
    void concurrentWorkstationAddingLayouts() {
        TestDatabase db;
        gDatabase->ExecuteSql(QStringLiteral("delete from report"));
        std::atomic<bool> ready = false;
        QString otherError;
        std::thread other([&] {
            try {
                TDatabase second;
                second.Open(db.ConnectionString());
                TTransaction t(second);
                int id = 0;
                for (int group : TDefaultReports::Groups())
                    second.ExecuteSql(
                        QStringLiteral("insert into report(Id, GrpId, Title) values (%1, %2, '%3')")
                            .arg(++id)
                            .arg(group)
                            .arg(QString::fromUtf8(TDefaultReports::kDefaultTitle)));
                ready = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                t.Commit();
            } catch (const TDbError& e) {
                otherError = e.message();
                ready = true;
            }
        });
        while (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QString error;
        try {
            TDefaultReports::EnsureDefaultReports(*gDatabase);
        } catch (const TDbError& e) {
            error = e.message();
        }
        other.join();
        QCOMPARE(otherError, QString());
        QCOMPARE(error, QString());
        QCOMPARE(reportRows(), int(TDefaultReports::Groups().size()));
        QVERIFY(TDefaultReports::MissingGroups(*gDatabase).isEmpty());
    }
};

QObject* makeStartupTests() {
    return new StartupTests;
}

#include "tst_startup.moc"
