/*
 * Tests how connection settings are saved to cfg.ini, scrambled and read back, how a DIP address
 * yields a server connection string over HTTP, and how start-up connects and falls back to the
 * connection window. HttpStub plays the DIP service on a loopback port, TRecordingMessages
 * captures message boxes, and ModalScript answers modal windows. Before each test, init removes
 * cfg.ini and the default SQLite file with its -wal and -shm files, so every test starts from the
 * defaults. After each test, cleanup disconnects gDatabase. Tests that need a real role or server
 * database run only on the pg engine.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"
#include "core/TMessages.h"
#include "core/TSchema.h"
#include "core/TScramble.h"
#include "core/TSqlFormat.h"
#include "maintenance/TMigrateFrm.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowChecks.h"
#include "ui/TDBConfigFrm.h"

using testsupport::As;
using testsupport::ModalScript;
using testsupport::Reject;

namespace {

// A loopback HTTP server that answers every GET with a fixed status and body (or not at all).
class HttpStub : public QObject {
public:
    // Port 0 lets the system pick a free loopback port, which Url() reads back. With answer false
    // the stub accepts and reads the request but never replies, and the timeout row of
    // dipUnreachable relies on that.
    HttpStub(int status, const QByteArray& body, bool answer = true) {
        server_.listen(QHostAddress::LocalHost, 0);
        // Captures status, body and answer by value, so they still exist in the lambda after the
        // constructor returns.
        QObject::connect(&server_, &QTcpServer::newConnection, this, [=, this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [=, this] {
                const QByteArray request = socket->readAll();
                // Only the first line of the first chunk is kept, so later chunks or requests do
                // not overwrite it.
                if (requestLine.isEmpty()) requestLine = request.left(request.indexOf("\r\n"));
                if (!answer) return;
                // Content-Length matches the body and Connection: close is sent before the socket
                // disconnects, so the client gets a complete response followed by the end of the
                // stream.
                socket->write("HTTP/1.1 " + QByteArray::number(status) +
                              " X\r\nContent-Type: text/plain\r\n" + "Content-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/dip").arg(server_.serverPort()); }
    QByteArray requestLine;

private:
    QTcpServer server_;
};

// The exact text expected from the message box when the DIP lookup fails, including the leading CR
// LF and the trailing tab. Tests compare it whole, so any change to the wording must also be made
// here.
const QString kDipFailed = QStringLiteral("\r\n无法获得DIP连接信息,请检查网络是否畅通.\t");

// cfg.ini holds the scrambled password: nobody but its owner may read it.
bool ownerOnly(const QString& file) {
    // Any group or other bit fails the check, and so does a missing file, because callers check
    // right after the file should have been written.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFile::exists(file) && (QFile::permissions(file) & others) == 0;
}

// Reads the raw stored value of a key in the db group straight from the INI file, bypassing
// TConfiger, so tests see exactly what was written.
QString rawValue(const QString& key) {
    return QSettings(TConfiger::ConfigFile(), QSettings::IniFormat)
        .value(QStringLiteral("db/") + key)
        .toString();
}

}  // namespace

// Connection settings in cfg.ini, the DIP exchange, and connecting at start-up with the
// connection window after each failure.
class ConnectionTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void init() {
        // TestCase::init must run first so the warning and message-box checks cover this test.
        TestCase::init();
        QFile::remove(TConfiger::ConfigFile());
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(TConfiger::DefaultDatabaseFile() + QLatin1String(suffix));
        CreateDatabaseGlobals();
    }
    void cleanup() {
        // gDatabase can still be null here, so it is tested before the next test is left
        // disconnected.
        if (gDatabase) gDatabase->SetConnected(false);
    }

    // Without cfg.ini the provider is the embedded file, defaultCon is set and the port is 5432.
    // Writing the last login id creates cfg.ini, which must then be owner-only.
    void defaultsWithoutConfigFile() {
        TConfiger c;
        QCOMPARE(c.providerIdx, int(TConfiger::pvFile));
        QVERIFY(c.defaultCon);
        QCOMPARE(c.mssqlPort, 5432);
        QCOMPARE(c.GetConnectionString(), TConfiger::DefaultConnectionString());
        QCOMPARE(TConfiger::ReadLastLoginId(), QString());
        TConfiger::WriteLastLoginId(QStringLiteral("bob"));
        QCOMPARE(TConfiger::ReadLastLoginId(), QStringLiteral("bob"));
        QVERIFY(ownerOnly(TConfiger::ConfigFile()));
        // A cfg.ini holding only the login name still means the embedded default.
        QCOMPARE(TConfiger().GetConnectionString(), TConfiger::DefaultConnectionString());
    }

    void settingsRoundTripScrambled() {
        TConfiger c;
        c.providerIdx = TConfiger::pvServer;
        c.defaultCon = false;
        c.mssqlServer = QStringLiteral("db.example");
        c.mssqlPort = 6543;
        c.mssqlDb = QStringLiteral("library");
        c.mssqlUser = QStringLiteral("clerk");
        // The password holds ;, = and quotes, so the connection string has to quote it for Parse
        // to give it back unchanged.
        c.mssqlPw = QStringLiteral("s3cret=; \"图书\"");
        c.jetfile = QStringLiteral("/data/馆藏/lib.db");
        c.jetUser = QStringLiteral("admin");
        c.jetPw = QStringLiteral("filepass");
        c.dipUrl = QStringLiteral("http://dip.example/q");
        c.dipUser = QStringLiteral("lib1");
        c.SaveSettings();

        QFile file(TConfiger::ConfigFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString raw = QString::fromUtf8(file.readAll());
        // Neither the secrets, the file path nor fragments of them may appear anywhere in the file
        // as plain text.
        for (const QString& secret : {c.mssqlPw, c.jetfile, c.jetPw, QStringLiteral("s3cret"),
                                      QStringLiteral("filepass"), QStringLiteral("lib.db")})
            QVERIFY2(!raw.contains(secret), qPrintable(secret));
        // Applying ScrambleText to the stored value gives back the clear text, so scrambling is
        // its own inverse; storedSettingsConnectWithoutWindow relies on this when it writes
        // ConnStr.
        QCOMPARE(ScrambleText(rawValue(QStringLiteral("mssqlPw"))), c.mssqlPw);
        QCOMPARE(ScrambleText(rawValue(QStringLiteral("jetPw"))), c.jetPw);
        QCOMPARE(ScrambleText(rawValue(QStringLiteral("ConnStr"))), c.ServerConnectionString());
        // defaultCon is stored as a plain 0 or 1.
        QCOMPARE(rawValue(QStringLiteral("defaultCon")), QStringLiteral("0"));
        QVERIFY(ownerOnly(TConfiger::ConfigFile()));
        QCOMPARE(TConnectionParams::Parse(c.ServerConnectionString()).password, c.mssqlPw);

        // A fresh TConfiger reads cfg.ini when it is constructed, so every field must survive the
        // round trip.
        TConfiger back;
        QCOMPARE(back.providerIdx, c.providerIdx);
        QCOMPARE(back.defaultCon, false);
        QCOMPARE(back.mssqlServer, c.mssqlServer);
        QCOMPARE(back.mssqlPort, 6543);
        QCOMPARE(back.mssqlDb, c.mssqlDb);
        QCOMPARE(back.mssqlUser, c.mssqlUser);
        QCOMPARE(back.mssqlPw, c.mssqlPw);
        QCOMPARE(back.jetfile, c.jetfile);
        QCOMPARE(back.jetUser, c.jetUser);
        QCOMPARE(back.jetPw, c.jetPw);
        QCOMPARE(back.dipUrl, c.dipUrl);
        QCOMPARE(back.dipUser, c.dipUser);
        QCOMPARE(back.GetConnectionString(), c.ServerConnectionString());
        // DipConnectionString takes the five DIP lines in the order server, port, user, password,
        // database. Its parsed fields must equal those of a hand-written PostgreSQL string.
        const TConnectionParams p = TConnectionParams::Parse(
            QStringLiteral("Provider=PostgreSQL;Data Source=db.example;Port=6543;User "
                           "ID=clerk;Password=pw;Initial Catalog=library;"));
        const TConnectionParams q = TConnectionParams::Parse(TConfiger::DipConnectionString(
            {QStringLiteral("db.example"), QStringLiteral("6543"), QStringLiteral("clerk"),
             QStringLiteral("pw"), QStringLiteral("library")}));
        QCOMPARE(q.provider, p.provider);
        QCOMPARE(q.dataSource, p.dataSource);
        QCOMPARE(q.port, p.port);
        QCOMPARE(q.user, p.user);
        QCOMPARE(q.password, p.password);
        QCOMPARE(q.database, p.database);

        // The file provider: the named file, or the default one whatever the file fields hold.
        back.providerIdx = TConfiger::pvFile;
        back.defaultCon = true;
        back.SaveSettings();
        QCOMPARE(TConfiger().GetConnectionString(), TConfiger::DefaultConnectionString());
        back.defaultCon = false;
        back.SaveSettings();
        QCOMPARE(TConfiger().GetConnectionString(),
                 QStringLiteral("Provider=SQLite;Data Source=/data/馆藏/lib.db;"));
    }

    // Only exactly five lines with status 200 connect. Four or six lines give an empty string with
    // no message, and status 500 gives an empty string plus the DIP failure message.
    void dipAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("message");
        QTest::newRow("five lines") << 200 << QByteArray("srv\r\n5433\r\nu\r\np\r\ndb\r\n") << true << false;
        QTest::newRow("four lines") << 200 << QByteArray("srv\n5433\nu\np\n") << false << false;
        QTest::newRow("six lines") << 200 << QByteArray("srv\n5433\nu\np\ndb\nmore\n") << false << false;
        QTest::newRow("server error") << 500 << QByteArray("srv\n5433\nu\np\ndb\n") << false << true;
    }
    void dipAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, connects);
        QFETCH(bool, message);
        HttpStub stub(status, body);
        TRecordingMessages messages;
        TConfiger c;
        c.providerIdx = TConfiger::pvDip;
        c.dipUrl = stub.Url();
        c.dipUser = QString();
        // GetConnectionString waits for the answer, so requestLine is already filled when it
        // returns.
        const QString s = c.GetConnectionString();
        // Nothing encoded: an empty user still sends "?user=".
        QCOMPARE(stub.requestLine, QByteArray("GET /dip?user= HTTP/1.1"));
        QCOMPARE(s.isEmpty(), !connects);
        if (connects)
            QCOMPARE(s, TConfiger::DipConnectionString({QStringLiteral("srv"), QStringLiteral("5433"),
                                                        QStringLiteral("u"), QStringLiteral("p"),
                                                        QStringLiteral("db")}));
        QCOMPARE(messages.Texts(), message ? QStringList{kDipFailed} : QStringList());
    }

    // The stub serves the real test server from LBSYS_TEST_PG as the five DIP lines, so a
    // successful Connect shows the lines are used as server, port, user, password and database.
    // The user name is sent in the query without encoding.
    void dipConnectsToTheServer() {
        if (!testsupport::IsPg()) QSKIP("the five lines name the PostgreSQL server of the pg run");
        const TConnectionParams pg = TConnectionParams::Parse(qEnvironmentVariable("LBSYS_TEST_PG"));
        const QByteArray body =
            (QStringList{pg.dataSource, QString::number(pg.port), pg.user, pg.password, pg.database}.join(
                 u'\n'))
                .toUtf8();
        HttpStub stub(200, body);
        TConfiger c;
        c.providerIdx = TConfiger::pvDip;
        c.dipUrl = stub.Url();
        c.dipUser = QStringLiteral("lib1");
        TRecordingMessages messages;
        QVERIFY(gDatabase->Connect(c.GetConnectionString()));
        QCOMPARE(stub.requestLine, QByteArray("GET /dip?user=lib1 HTTP/1.1"));
        QVERIFY(messages.Texts().isEmpty());
    }

    // A role whose password holds ";", "=", quotes and surrounding spaces connects with the
    // settings saved by the connection window; a wrong password does not.
    void serverPasswordWithSeparators() {
        if (!testsupport::IsPg()) QSKIP("a role of the PostgreSQL server");
        testsupport::TestDatabase db;
        // The leading and trailing spaces belong to the password, so the trimmed copy used later
        // must be refused.
        const QString password = QStringLiteral(" p;w=d \"q\" 'x';= ");
        // Dropped first, so a role left by an interrupted run cannot make create role fail.
        gDatabase->ExecuteSql(QStringLiteral("drop role if exists lbsys_pw_role"));
        gDatabase->ExecuteSql(
            QStringLiteral("create role lbsys_pw_role login password %1").arg(SqlQuote(password)));
        const TConnectionParams pg = TConnectionParams::Parse(qEnvironmentVariable("LBSYS_TEST_PG"));
        TConfiger c;
        c.providerIdx = TConfiger::pvServer;
        c.mssqlServer = pg.dataSource;
        c.mssqlPort = pg.port;
        c.mssqlDb = pg.database;
        c.mssqlUser = QStringLiteral("lbsys_pw_role");
        c.mssqlPw = password;
        c.SaveSettings();
        // A separate TDatabase connects as the new role and leaves gDatabase connected for the
        // drop role at the end.
        TDatabase other;
        TRecordingMessages messages;
        const bool connected = other.Connect(TConfiger().GetConnectionString());
        // current_user shows that the connection really used the saved role and not other
        // credentials.
        const QString user =
            connected ? other.Value(QStringLiteral("select current_user")).toString() : QString();
        other.SetConnected(false);
        c.mssqlPw = password.trimmed();
        c.SaveSettings();
        const bool wrongConnects = other.Connect(TConfiger().GetConnectionString());
        other.SetConnected(false);
        // The role is dropped before any check, because a failing QVERIFY returns from the
        // function and would leave the role on the server.
        gDatabase->ExecuteSql(QStringLiteral("drop role lbsys_pw_role"));
        QVERIFY2(connected, qPrintable(messages.Texts().join(u'|')));
        QCOMPARE(user, QStringLiteral("lbsys_pw_role"));
        QVERIFY(!wrongConnects);
    }

    // Both rows must fail quickly. A closed port refuses the connection, and a silent server runs
    // into dipTimeoutMs.
    void dipUnreachable_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("nothing listens") << false;
        QTest::newRow("no answer in time") << true;
    }
    void dipUnreachable() {
        QFETCH(bool, listening);
        HttpStub silent(200, QByteArray(), false);
        QString url = silent.Url();
        // Opening and at once closing a server gives a loopback port on which nothing listens.
        std::unique_ptr<QTcpServer> gone;
        if (!listening) {
            gone = std::make_unique<QTcpServer>();
            gone->listen(QHostAddress::LocalHost, 0);
            url = QStringLiteral("http://127.0.0.1:%1/dip").arg(gone->serverPort());
            gone->close();
        }
        TRecordingMessages messages;
        TConfiger c;
        c.providerIdx = TConfiger::pvDip;
        c.dipUrl = url;
        // A 300 ms timeout checked against the 5 s bound below shows that the configured wait ends
        // the request.
        c.dipTimeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(c.GetConnectionString(), QString());
        QCOMPARE(messages.Texts(), QStringList{kDipFailed});
        QVERIFY(clock.elapsed() < 5000);
    }

    // With neither cfg.ini nor the default file, start-up creates the default SQLite database with
    // the full schema and connects without any message.
    void missingConfigCreatesTheDefaultDatabase() {
        TRecordingMessages messages;
        QVERIFY(ConnectWithSettingsWindow());
        QVERIFY(messages.Texts().isEmpty());
        QVERIFY(QFile::exists(TConfiger::DefaultDatabaseFile()));
        QCOMPARE(gDatabase->GetDataSource(), TConfiger::DefaultDatabaseFile());
        QCOMPARE(gDatabase->GetProvider(), TDatabase::kSqliteProvider);
        QVERIFY(gDatabase->Engine()->TableExists(QStringLiteral("operator")));
    }

    // SaveSettings writes the fields, then ConnStr is overwritten with the test database's own
    // string, scrambled as TConfiger stores it. Connecting must use that string as it is and must
    // not create the default file.
    void storedSettingsConnectWithoutWindow() {
        testsupport::TestDatabase db;
        gDatabase->SetConnected(false);
        TConfiger c;
        c.providerIdx = testsupport::IsPg() ? TConfiger::pvServer : TConfiger::pvFile;
        c.defaultCon = false;
        c.jetfile = TConnectionParams::Parse(db.ConnectionString()).dataSource;
        c.SaveSettings();
        // The stored string of the test database (its schema travels in the string on PostgreSQL).
        QSettings(TConfiger::ConfigFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("db/ConnStr"), ScrambleText(db.ConnectionString()));
        QVERIFY(ConnectWithSettingsWindow());
        QCOMPARE(gDatabase->ConnectionString(), db.ConnectionString());
        QVERIFY(!QFile::exists(TConfiger::DefaultDatabaseFile()));
    }

    // A missing file fails the connection. The message names the file, and the window opens once
    // on the file page (index 1) with the file field enabled. Rejecting the window ends the
    // attempt without creating the file.
    void failureShowsTheWindow() {
        TConfiger c;
        c.providerIdx = TConfiger::pvFile;
        c.defaultCon = false;
        c.jetfile = TConfiger::DataFolder() + QStringLiteral("/missing.db");
        c.SaveSettings();
        TRecordingMessages messages;
        int page = -1;
        bool fileEnabled = false;
        ModalScript script{
            [&](QDialog* d) {
                auto* w = As<TDBConfigFrm>(d);
                page = w->pages->currentIndex();
                fileEnabled = w->edtFile->isEnabled();
                d->reject();
            },
        };
        QVERIFY(!ConnectWithSettingsWindow());
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(page, 1);
        QVERIFY(fileEnabled);
        QCOMPARE(
            messages.Texts(),
            QStringList{QStringLiteral("\r\n连接时失败,提示如下:\r\n找不到数据库文件: %1\t").arg(c.jetfile)});
        QVERIFY(!QFile::exists(c.jetfile));
        QVERIFY(!gDatabase->Connected());

        // Ticking the default connection in the window connects on the next attempt.
        ModalScript fix{[](QDialog* d) {
            // Ticking the default disables the file, browse and password fields at once. OK then
            // saves defaultCon, and the retry connects to the default file.
            auto* w = As<TDBConfigFrm>(d);
            w->chkDefault->setChecked(true);
            QVERIFY(!w->edtFile->isEnabled());
            QVERIFY(!w->btnBrowse->isEnabled());
            QVERIFY(!w->edtJetPassword->isEnabled());
            w->OkBtn->click();
        }};
        QVERIFY(ConnectWithSettingsWindow());
        QCOMPARE(fix.shown.size(), 1);
        QVERIFY(TConfiger().defaultCon);
        QCOMPARE(gDatabase->GetDataSource(), TConfiger::DefaultDatabaseFile());
    }

    void partialDatabaseIsRefused() {
        // A file with only one of the system's tables is reported and left as it is.
        const QString file = TConfiger::DataFolder() + QStringLiteral("/partial.db");
        // Removed first, so the lone table goes into a new file rather than one left by an earlier
        // run.
        QFile::remove(file);
        gDatabase->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
        gDatabase->ExecuteSql(QStringLiteral("create table operator(LoginId varchar(50))"));
        // Disconnected so that start-up has to open the file itself.
        gDatabase->SetConnected(false);
        TConfiger c;
        c.providerIdx = TConfiger::pvFile;
        c.defaultCon = false;
        c.jetfile = file;
        c.SaveSettings();
        TRecordingMessages messages;
        ModalScript script{Reject()};
        QVERIFY(!ConnectWithSettingsWindow());
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(messages.Texts().size(), 1);
        QVERIFY(messages.Texts().first().contains(QStringLiteral("这不是一个完整的本系统数据库")));
        QVERIFY(!gDatabase->Connected());
        // Reopening shows that refusing the file did not complete its schema: no other table such
        // as readers was added.
        gDatabase->Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
        QVERIFY(!gDatabase->Engine()->TableExists(QStringLiteral("readers")));
    }

    // Rejected values: non-digits, 0, a negative number, and 65536, one past the last valid port.
    void portMustBeANumber_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << "54x";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5432";
        QTest::newRow("above the last port") << "65536";
    }
    void portMustBeANumber() {
        QFETCH(QString, port);
        TConfiger c;
        c.providerIdx = TConfiger::pvServer;
        c.mssqlServer = QStringLiteral("before");
        c.SaveSettings();
        TRecordingMessages messages;
        TDBConfigFrm window(c);
        // The server provider opens page 0 with the default port 5432.
        QCOMPARE(window.pages->currentIndex(), 0);
        QCOMPARE(window.edtPort->text(), QStringLiteral("5432"));
        window.edtServer->setText(QStringLiteral("after"));
        window.edtPort->setText(port);
        window.show();
        // OK with a bad port shows one message and leaves the window open and cfg.ini unchanged
        // (the server is still "before"). A valid port then closes the window and saves both
        // fields.
        window.OkBtn->click();
        QCOMPARE(
            messages.Texts(),
            QStringList{
                QStringLiteral("端口 \"%1\" 不是有效的端口号, 请输入 1 到 65535 之间的整数.").arg(port)});
        QVERIFY(window.isVisible());
        QCOMPARE(TConfiger().mssqlServer, QStringLiteral("before"));
        window.edtPort->setText(QStringLiteral("5433"));
        window.OkBtn->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(TConfiger().mssqlServer, QStringLiteral("after"));
        QCOMPARE(TConfiger().mssqlPort, 5433);

        // For a file the port takes no part: a wrong one is not asked about and the stored one stays.
        TDBConfigFrm again(c);
        again.cbProvider->setCurrentIndex(TConfiger::pvFile);
        again.edtPort->setText(port);
        again.show();
        again.OkBtn->click();
        QVERIFY(!again.isVisible());
        QCOMPARE(messages.Texts().size(), 1);
        QCOMPARE(TConfiger().providerIdx, int(TConfiger::pvFile));
        QCOMPARE(TConfiger().mssqlPort, 5433);
    }

    // Every field of the three pages is named by its label, the provider list included.
    void everyFieldHasItsLabel() {
        TConfiger c;
        TDBConfigFrm window(c);
        QCOMPARE(testsupport::FieldsWithoutLabel(&window), QStringList());
    }

    // "迁移到服务器..." moves the file page's library to the server page's empty database; the window
    // then closes with the server's settings stored, so the next attempt connects there.
    void migrateFromTheWindow() {
        const QString file = TConfiger::DataFolder() + QStringLiteral("/library.db");
        QFile::remove(file);
        {
            // Scoped so that this connection to the source file closes before the window migrates
            // it.
            TDatabase library;
            library.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file));
            TSchema::Prepare(library);
            library.ExecuteSql(QStringLiteral("insert into publishers(Id, Name) values (7, '城南出版社')"));
        }
        TConfiger c;
        // The server provider is stored with jetfile pointing at the prepared file, so the window
        // opens with both pages filled.
        c.providerIdx = TConfiger::pvServer;
        c.defaultCon = false;
        c.jetfile = file;
        c.SaveSettings();
        TDBConfigFrm window(c);
        window.show();
        {
            // A file that is missing or not a library of this system is refused before anything starts.
            const QString foreign = TConfiger::DataFolder() + QStringLiteral("/foreign.db");
            QFile::remove(foreign);
            {
                TDatabase other;
                other.Open(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(foreign));
                other.ExecuteSql(QStringLiteral("create table notes(Id integer)"));
            }
            TRecordingMessages messages;
            // Each source is refused with its own message. The missing one must not be created by
            // the attempt, and the window stays open.
            for (const QString& source : {file + QStringLiteral(".missing"), foreign}) {
                window.edtFile->setText(source);
                window.MigrateBtn->click();
            }
            QCOMPARE(messages.Texts().size(), 2);
            QVERIFY2(messages.Texts()[0].contains(QStringLiteral("找不到要迁移的数据库文件")),
                     qPrintable(messages.Texts()[0]));
            QVERIFY2(messages.Texts()[1].contains(QStringLiteral("不能迁移")),
                     qPrintable(messages.Texts()[1]));
            QVERIFY(!QFile::exists(file + QStringLiteral(".missing")));
            QVERIFY(window.isVisible());
            window.edtFile->setText(file);
        }
        // The move itself needs a server.
        if (!testsupport::IsPg()) return;
        const TConnectionParams server = TConnectionParams::Parse(qEnvironmentVariable("LBSYS_TEST_PG"));
        // The name carries the process id, so runs in different processes on one server do not
        // collide.
        const QString name = QStringLiteral("moved_%1").arg(QCoreApplication::applicationPid());
        TDatabase admin;
        admin.Open(qEnvironmentVariable("LBSYS_TEST_PG"));
        admin.ExecuteSql(QStringLiteral("drop database if exists %1").arg(name));
        admin.ExecuteSql(QStringLiteral("create database %1").arg(name));
        // DropAfter removes the target database when the function returns, including after a
        // failed check. with (force) ends any sessions still open on it.
        struct DropAfter {
            TDatabase& admin;
            QString name;
            ~DropAfter() {
                admin.ExecuteSql(QStringLiteral("drop database if exists %1 with (force)").arg(name));
            }
        } dropAfter{admin, name};
        window.edtServer->setText(server.dataSource);
        window.edtPort->setText(QString::number(server.port));
        window.edtDatabase->setText(name);
        window.edtUser->setText(server.user);
        window.edtPassword->setText(server.password);
        TRecordingMessages messages;
        // The migration window is confirmed at once; Handled() counts it.
        ModalScript script{[](QDialog* d) { As<TMigrateFrm>(d)->OkBtn()->click(); }};
        window.MigrateBtn->click();
        QCOMPARE(script.Handled(), 1);
        QVERIFY2(messages.Texts().size() == 1 && messages.Texts()[0].contains(QStringLiteral("迁移完成")),
                 qPrintable(messages.Texts().join(u'|')));
        // After the move the connection window accepts and closes itself, with the server settings
        // and the new database name stored.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        const TConfiger stored;
        QCOMPARE(stored.providerIdx, int(TConfiger::pvServer));
        QCOMPARE(stored.mssqlDb, name);
        TDatabase moved;
        // Opening with the stored settings reaches the moved data, so the publisher row must read
        // back with its name intact.
        moved.Open(TConfiger().GetConnectionString());
        QCOMPARE(moved.Value(QStringLiteral("select Name from publishers where Id=7")).toString(),
                 QStringLiteral("城南出版社"));
    }

    void providerChoosesThePage() {
        TConfiger c;
        TDBConfigFrm window(c);
        window.show();
        // The entries say what they connect to, in the order of the stored provider index.
        QCOMPARE(window.cbProvider->count(), 3);
        QCOMPARE(window.cbProvider->itemText(TConfiger::pvServer), QStringLiteral("PostgreSQL 数据库服务器"));
        QCOMPARE(window.cbProvider->itemText(TConfiger::pvFile), QStringLiteral("SQLite 数据库文件"));
        QCOMPARE(window.cbProvider->itemText(TConfiger::pvDip),
                 QStringLiteral("DIP 网址给出的 PostgreSQL 服务器"));
        // Index 2 must bring up the page named zxdip.
        window.cbProvider->setCurrentIndex(2);
        QCOMPARE(window.pages->currentWidget()->objectName(), QStringLiteral("zxdip"));
        // Enter moves to the next field instead of closing the window.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.edtDipUrl->setFocus();
        QTest::keyClick(window.edtDipUrl, Qt::Key_Return);
        QVERIFY(window.edtDipUser->hasFocus());
        QVERIFY(window.isVisible());
        QTest::keyClick(window.edtDipUser, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }
};

// The factory that main.cpp declares and passes to LBSYS_TEST_MAIN, which runs the returned object
// through RunTests.
QObject* makeConnectionTests() {
    return new ConnectionTests;
}

#include "tst_connection.moc"
