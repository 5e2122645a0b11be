/*
 * Sets up and runs the test classes. RunTests reads --engine, installs a strict message handler,
 * the modal-dialog watcher and the Chinese translations, then runs each class with qExec and
 * counts the classes that failed. TestDatabase gives each test a fresh database, either a schema
 * on the shared PostgreSQL server or a copy of a prepared SQLite template, and removes it
 * afterwards. TestCase::init arms the warning check and records the test, so TestDatabase can
 * detect a derived init() that skipped it.
 */
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <cstdio>
#include <cstdlib>

#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TSchema.h"
#include "tests/support/ModalScript.h"
#include "widgets/TTranslations.h"

namespace testsupport {

namespace {
// Replaced by the value after --engine in RunTests.
QString gEngine = QStringLiteral("sqlite");
QTemporaryDir* gHome = nullptr;
// Stays empty until the first prepared SQLite database is needed.
QString gTemplate;  // prepared SQLite file, copied for each test
int gCounter = 0;
// RunTests adds one failed class when any of these happened.
int gLooseFailures = 0;  // failures outside any test function
QString gArmedTest;      // the test function whose init() armed the warning check

QString currentTest() {
    const char* f = QTest::currentTestFunction();
    const char* tag = QTest::currentDataTag();
    // Gives "function/tag", such as "views/" plus the row tag; empty outside a test function.
    return f ? QString::fromLatin1(f) + u'/' + QString::fromUtf8(tag ? tag : "") : QString();
}

// The message handler of the whole run: a box no TRecordingMessages expects fails the test and
// gets the answer that changes nothing.
class StrictMessages : public TMessageHandler {
public:
    // Answers Ok to Ok boxes, No to Yes/No boxes, and Cancel to anything else.
    TMsgResult ShowMessage(TMsgKind, TMsgButtons buttons, const QString& text, const QString&) override {
        FailTest(QStringLiteral("message box the test did not expect: ") + text.trimmed());
        switch (buttons) {
            case TMsgButtons::Ok:
                return TMsgResult::Ok;
            case TMsgButtons::YesNo:
                return TMsgResult::No;
            default:
                return TMsgResult::Cancel;
        }
    }
    bool InputQuery(const QString& title, const QString& prompt, QString*) override {
        FailTest(QStringLiteral("input box the test did not expect: %1 %2").arg(title, prompt));
        return false;
    }
};
StrictMessages gStrictMessages;

QString pgBase() {
    const QString s = qEnvironmentVariable("LBSYS_TEST_PG");
    // qFatal ends the whole run.
    if (s.isEmpty())
        qFatal("LBSYS_TEST_PG is not set: run the tests through ./test.sh, which starts a PostgreSQL server");
    return s;
}
}  // namespace

void FailTest(const QString& what) {
    // qFail needs a current test function, so a failure outside one is printed and counted
    // instead.
    if (!QTest::currentTestFunction()) {
        std::fprintf(stderr, "FAIL outside a test function: %s\n", what.toLocal8Bit().constData());
        ++gLooseFailures;
        return;
    }
    QTest::qFail(what.toLocal8Bit().constData(), __FILE__, __LINE__);
}

void TestCase::init() {
    // Qt's offscreen platform reports what it cannot do (window sizes, raising); everything else
    // warned about is a fault of ours.
    static const QRegularExpression ours(QStringLiteral("^(?!This plugin does not support ).*"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QTest::failOnWarning(ours);
    gArmedTest = currentTest();
}

QString Engine() {
    return gEngine;
}
bool IsPg() {
    return gEngine == QLatin1String("pg");
}

const QString& HomeDir() {
    static QString path;
    // The folder is made once, on first use. LBSYS_HOME is set to it, and RunTests deletes it at
    // the end.
    if (path.isEmpty()) {
        gHome = new QTemporaryDir;
        path = gHome->path();
        qputenv("LBSYS_HOME", path.toUtf8());
    }
    return path;
}

TestDatabase::TestDatabase() : TestDatabase(true) {}

std::unique_ptr<TestDatabase> TestDatabase::Empty() {
    return std::unique_ptr<TestDatabase>(new TestDatabase(false));
}

TestDatabase::TestDatabase(bool prepare) {
    // init() stored the current test name, so a different name here means the derived class's
    // init() did not call TestCase::init().
    if (QTest::currentTestFunction() && gArmedTest != currentTest())
        FailTest(QStringLiteral("the test class's init() must call testsupport::TestCase::init()"));
    CreateDatabaseGlobals();
    // n makes each database of this process distinct; with the pid, schema names such as t_4321_7
    // differ between processes too.
    const int n = ++gCounter;
    if (IsPg()) {
        pgSchema_ = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        gDatabase->Open(pgBase());
        gDatabase->ExecuteSql(QStringLiteral("drop schema if exists %1 cascade").arg(pgSchema_));
        gDatabase->ExecuteSql(QStringLiteral("create schema %1").arg(pgSchema_));
        connectionString_ = pgBase() + QStringLiteral("Search Path=%1;").arg(pgSchema_);
        gDatabase->Open(connectionString_);
        // Empty() passes false, so the schema stays without tables.
        if (prepare) TSchema::Prepare(*gDatabase);
        return;
    }
    const QString dir = HomeDir();
    sqliteFile_ = QStringLiteral("%1/test%2.db").arg(dir).arg(n);
    if (prepare) {
        // The template is prepared once per run. The TRUNCATE checkpoint moves the write-ahead log
        // into the main file, so copying that one file carries the whole schema.
        if (gTemplate.isEmpty()) {
            gTemplate = dir + QStringLiteral("/template.db");
            TDatabase db;
            db.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(gTemplate));
            TSchema::Prepare(db);
            db.ExecuteSql(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
        }
        QFile::copy(gTemplate, sqliteFile_);
    }
    connectionString_ = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(sqliteFile_);
    gDatabase->Open(connectionString_);
}

TestDatabase::~TestDatabase() {
    // The database globals may already be freed, in which case nothing is cleaned.
    if (!gDatabase) return;
    try {
        // A transaction left open by a failed test is rolled back before the schema is dropped.
        gDatabase->RollbackTrans();
        if (!pgSchema_.isEmpty()) {
            // Reconnects without the search path before dropping the schema.
            gDatabase->Open(pgBase());
            gDatabase->ExecuteSql(QStringLiteral("drop schema if exists %1 cascade").arg(pgSchema_));
        }
        gDatabase->SetConnected(false);
    } catch (const TDbError& e) {
        std::fprintf(stderr, "test database clean-up: %s\n", e.message().toLocal8Bit().constData());
    }
    // The -wal and -shm side files are removed along with the database file.
    if (!sqliteFile_.isEmpty()) {
        QFile::remove(sqliteFile_);
        QFile::remove(sqliteFile_ + QStringLiteral("-wal"));
        QFile::remove(sqliteFile_ + QStringLiteral("-shm"));
    }
}

int RunTests(int argc, char** argv, const std::vector<std::function<QObject*()>>& makers) {
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // The engine option and its value are consumed here and not passed on to qExec.
        if (a == QLatin1String("--engine") && i + 1 < argc) {
            gEngine = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        args << a;
    }
    if (gEngine != QLatin1String("sqlite") && gEngine != QLatin1String("pg"))
        qFatal("--engine must be sqlite or pg");
    // Called only for its check, so a missing variable stops the run before any test.
    if (IsPg()) pgBase();
    HomeDir();
    SetMessageHandler(&gStrictMessages);
    InstallModalWatcher();
    // The tests see the windows as the program shows them: with Qt's texts in Chinese.
    InstallChineseTranslations();
    int failed = 0;
    for (const auto& make : makers) {
        std::unique_ptr<QObject> test(make());
        if (!qobject_cast<TestCase*>(test.get()))
            qFatal("%s must derive from testsupport::TestCase", test->metaObject()->className());
        // Counts failing classes, not failing functions.
        if (QTest::qExec(test.get(), args) != 0) ++failed;
    }
    // The handler is reset before the globals are freed.
    SetMessageHandler(nullptr);
    if (gLooseFailures) ++failed;
    FreeDatabaseGlobals();
    delete gHome;
    gHome = nullptr;
    return failed;
}

}  // namespace testsupport
