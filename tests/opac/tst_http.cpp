// The server as HTTP sees it: health, the request log, security headers, hostile and malformed
// requests, size limits, and many clients at once.
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <thread>

#include "core/TDatabase.h"
#include "tests/opac/OpacFixture.h"

namespace {

// Sends raw bytes and returns the status line of the answer (empty when the server closed first).
QString rawExchange(int port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000)) return QStringLiteral("no connection");
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    while (!answer.contains("\r\n") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return QString::fromLatin1(answer.left(answer.indexOf("\r\n")));
}

}  // namespace

class HttpTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void healthAndLog();
    void securityHeadersOnEveryAnswer();
    void hostileTextIsShownAndFoundLiterally_data();
    void hostileTextIsShownAndFoundLiterally();
    void badParametersAre400_data();
    void badParametersAre400();
    void malformedAndOversizedRequests();
    void manyClientsAtOnce();
    void connectionsKeptOpenHoldNoWorker();
    void aPortInUseIsRefused();
};

void HttpTests::healthAndLog() {
    OpacFixture f;
    Browser b(f.Port());
    const Browser::Page health = b.Get(QStringLiteral("/healthz"));
    QCOMPARE(health.Status, 200);
    QCOMPARE(health.Body, QStringLiteral("ok\n"));
    QCOMPARE(b.Get(QStringLiteral("/nowhere")).Status, 404);
    // The line is written once the answer has gone out.
    QTRY_COMPARE(f.Log().size(), 2);
    // Workers write their lines as they finish, in either order.
    const QStringList log = f.Log();
    const QString line = log.filter(QStringLiteral("/healthz")).value(0);
    // Time, address, method, path, status, duration.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT[\\d:.]+Z 127\\.0\\.0\\.1 GET /healthz 200 [\\d.]+ms$"))
            .match(line)
            .hasMatch(),
        qPrintable(line));
    QCOMPARE(log.filter(QStringLiteral(" GET /nowhere 404 ")).size(), 1);
}

void HttpTests::securityHeadersOnEveryAnswer() {
    OpacFixture f;
    Browser b(f.Port());
    for (const QString& target : {QStringLiteral("/"), QStringLiteral("/nowhere"),
                                  QStringLiteral("/search?page=x"), QStringLiteral("/login")}) {
        const Browser::Page page = b.Get(target);
        QVERIFY2(page.Header("Content-Security-Policy").contains(QStringLiteral("default-src 'none'")),
                 qPrintable(target));
        QVERIFY(page.Header("Content-Security-Policy").contains(QStringLiteral("frame-ancestors 'none'")));
        QVERIFY(!page.Header("Content-Security-Policy").contains(QStringLiteral("unsafe-inline")));
        QCOMPARE(page.Header("X-Frame-Options"), QStringLiteral("DENY"));
        QCOMPARE(page.Header("X-Content-Type-Options"), QStringLiteral("nosniff"));
        QVERIFY(!page.Body.contains(QStringLiteral("<script")));
        QVERIFY(!page.Body.contains(QStringLiteral("style=")));
    }
}

void HttpTests::hostileTextIsShownAndFoundLiterally_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("script") << QStringLiteral("<script>alert('x')</script>");
    QTest::newRow("attribute") << QStringLiteral("\" onmouseover=\"alert(1)");
    QTest::newRow("sql quote") << QStringLiteral("O'Brien' or '1'='1");
    QTest::newRow("sql comment") << QStringLiteral("x'); drop table books; --");
    QTest::newRow("like wildcards") << QStringLiteral("100%_\\");
}

void HttpTests::hostileTextIsShownAndFoundLiterally() {
    QFETCH(QString, text);
    OpacFixture f;
    // The text is a title and an author: searching it finds that title and no other.
    const int id = f.AddTitle(QStringLiteral("书名") + text, text, QString());
    f.AddTitle(QStringLiteral("书名 其他"), QStringLiteral("作者"), QString());
    Browser b(f.Port());
    const QString escaped = text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
    for (const QString& by : {QStringLiteral("keyword"), QStringLiteral("author")}) {
        const Browser::Page page = b.Get(QStringLiteral("/search?by=%1&q=%2").arg(by, Browser::Q(text)));
        QCOMPARE(page.Status, 200);
        QVERIFY2(page.Body.contains(QStringLiteral("id=%1\"").arg(id)), qPrintable(by));
        QVERIFY(!page.Body.contains(QStringLiteral("书名 其他")));
        QVERIFY(page.Body.contains(escaped));
        if (text.contains(u'<') || text.contains(u'"')) QVERIFY(!page.Body.contains(text));
    }
    const Browser::Page title = b.Get(QStringLiteral("/title?id=%1").arg(id));
    QVERIFY(title.Body.contains(escaped));
    // Every other parameter refuses the text and does not repeat it.
    const QString value = Browser::Q(text);
    for (const QString& target :
         {QStringLiteral("/search?q=a&kind=") + value, QStringLiteral("/search?q=a&by=") + value,
          QStringLiteral("/search?q=a&page=") + value, QStringLiteral("/title?id=") + value,
          QStringLiteral("/browse?node=") + value}) {
        const Browser::Page bad = b.Get(target);
        QCOMPARE(bad.Status, 400);
        if (text.contains(u'<')) QVERIFY(!bad.Body.contains(text));
    }
    QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from books")).toInt(), 2);
}

void HttpTests::badParametersAre400_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("page zero") << "/search?q=a&page=0";
    QTest::newRow("page huge") << "/search?q=a&page=99999999999";
    QTest::newRow("kind") << "/new?kind=magazine";
    QTest::newRow("id missing") << "/title?kind=book";
    QTest::newRow("id text") << "/title?id=1%20or%201%3D1";
    QTest::newRow("node negative") << "/browse?node=-3";
}

void HttpTests::badParametersAre400() {
    QFETCH(QString, target);
    OpacFixture f;
    Browser b(f.Port());
    const Browser::Page page = b.Get(target);
    QCOMPARE(page.Status, 400);
    QVERIFY(page.Body.contains(QStringLiteral("出错了 (400)")));
}

void HttpTests::malformedAndOversizedRequests() {
    OpacFixture f;
    QCOMPARE(rawExchange(f.Port(), "THIS IS NOT HTTP\r\n\r\n"), QStringLiteral("HTTP/1.1 400 Bad Request"));
    QCOMPARE(rawExchange(f.Port(), "GET /search?q=%ZZ HTTP/1.1\r\nHost: x\r\n\r\n").left(12),
             QStringLiteral("HTTP/1.1 200"));
    // An address longer than the limit, a form larger than the limit.
    QCOMPARE(rawExchange(f.Port(), "GET /search?q=" + QByteArray(10000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n")
                 .left(12),
             QStringLiteral("HTTP/1.1 414"));
    QCOMPARE(
        rawExchange(f.Port(),
                    "POST /login HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: 20000\r\n\r\n" +
                        QByteArray(20000, 'a'))
            .left(12),
        QStringLiteral("HTTP/1.1 413"));
    // And the server goes on answering.
    Browser b(f.Port());
    QCOMPARE(b.Get(QStringLiteral("/healthz")).Status, 200);
}

void HttpTests::manyClientsAtOnce() {
    OpacFixture f;
    for (int i = 0; i < 30; ++i)
        f.AddTitle(QStringLiteral("并发测试%1").arg(i), QStringLiteral("作者"), QString());
    // A bounded load: 20 clients, 20 pages each, on loopback; every page must come back whole.
    constexpr int clients = 20, pages = 20;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", f.Port());
            client.set_read_timeout(30, 0);
            for (int p = 0; p < pages; ++p) {
                const std::string target = (p + c) % 2 ? "/search?q=%E5%B9%B6%E5%8F%91" : "/new?page=2";
                auto res = client.Get(target);
                if (res && res->status == 200 && res->body.find("</html>") != std::string::npos) ++ok;
            }
        });
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(ok.load(), clients * pages);
}

// Browsers keep their connections open between pages. More such connections than the fixture's 4
// database workers, all idle after a first page, hold up neither one another nor a new client: each
// is answered, a new client gets its page, and every kept connection answers again on the same
// socket (the server closed none of them to make room).
void HttpTests::connectionsKeptOpenHoldNoWorker() {
    OpacFixture f;
    const QByteArray request = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> kept;
    auto answered = [](QTcpSocket& socket) {
        QByteArray answer;
        while (!answer.contains("ok\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        return answer.startsWith("HTTP/1.1 200") && answer.contains("ok\n");
    };
    for (int i = 0; i < 6; ++i) {
        kept.push_back(std::make_unique<QTcpSocket>());
        kept.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
        QVERIFY(kept.back()->waitForConnected(5000));
        kept.back()->write(request);
        QVERIFY2(answered(*kept.back()), qPrintable(QStringLiteral("connection %1").arg(i)));
    }
    Browser b(f.Port());
    QCOMPARE(b.Get(QStringLiteral("/search?q=x")).Status, 200);
    for (auto& socket : kept) {
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
        socket->write(request);
        QVERIFY(answered(*socket));
    }
}

void HttpTests::aPortInUseIsRefused() {
    OpacFixture f;
    TOpacServer::TOptions options;
    options.Port = f.Port();
    options.Connection = f.db.ConnectionString();
    TOpacServer second(options);
    QString error;
    QVERIFY(!second.Bind(&error));
    QVERIFY2(error.contains(QStringLiteral("端口已被占用")), qPrintable(error));
}

QObject* makeHttpTests() {
    return new HttpTests;
}

#include "tst_http.moc"
