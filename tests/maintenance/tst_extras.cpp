// Tips, the about window and the feedback post against a real HTTP server on loopback.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "maintenance/TFeedback.h"
#include "maintenance/TFeedbackFrm.h"
#include "maintenance/TTips.h"
#include "maintenance/TTipsFrm.h"
#include "maintenance/TaboutFrm.h"
#include "tests/support/TestSupport.h"
#include "widgets/TzxEdit.h"

using testsupport::TestDatabase;

namespace {

// Answers each HTTP request with the given body and keeps the request bodies it received.
class HttpServer : public QTcpServer {
public:
    // Listens on a free loopback port. Each new connection gets a readyRead handler bound to that
    // socket, and the handler runs once per chunk of data that arrives.
    explicit HttpServer(QByteArray answer) : answer_(std::move(answer)) {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
        });
    }
    // The port is read from the listening server; Url must be taken before close() to point at a
    // port nothing answers.
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/back").arg(serverPort()); }
    QList<QByteArray> bodies;

private:
    // Buffers per socket until the blank line ending the headers and then Content-Length more
    // bytes have arrived. For example, headers ending at offset 100 with length 20 need 124 bytes.
    // mid(15) skips the 15 characters of "content-length:". Without that header the length stays
    // 0. Then it stores the body, sends the fixed answer, closes the socket and drops its buffer.
    void read(QTcpSocket* s) {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        int length = 0;
        for (const QByteArray& line : buf.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
        if (buf.size() < end + 4 + length) return;
        bodies << buf.mid(end + 4, length);
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(answer_.size()) + "\r\n\r\n" + answer_);
        s->disconnectFromHost();
        pending_.remove(s);
    }
    QByteArray answer_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The separator line of the feedback text: 45 dashes and CRLF.
const QString kRule = QString(45, u'-') + QStringLiteral("\r\n");

}  // namespace

class ExtrasTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void tipsCanAllBeSeen() {
        const int n = int(TTips::All().size());
        // There must be at least 30 tips, and the set check below needs them all to be distinct.
        QVERIFY(n >= 30);
        TTips tips(0);
        QSet<QString> seen{tips.Current()};
        // After n-1 steps from the first tip, every tip has been seen and the cursor is on the
        // last one.
        for (int i = 1; i < n; ++i)
            seen << tips.Next();
        QCOMPARE(int(seen.size()), n);
        // Stepping wraps both ways.
        QCOMPARE(tips.Next(), TTips::All().first());
        QCOMPARE(tips.Previous(), TTips::All().last());
        for (const QString& tip : TTips::All())
            QVERIFY2(!tip.trimmed().isEmpty() && tip.size() < 80, qPrintable(tip));
    }

    void tipWindowStoresItsSwitch() {
        TestDatabase db;
        TKeyValue2 settings;
        // The window reads and writes the global settings; the pointer is reset before settings
        // goes out of scope.
        gKeyValue2 = &settings;
        settings.SetDailyTipPrompt(true);
        {
            TTipsFrm frm;
            QVERIFY(frm.ShowAtStart()->isChecked());
            QVERIFY(TTips::All().contains(frm.TipText()));
            const QString first = frm.TipText();
            frm.NextTip();
            QVERIFY(frm.TipText() != first);
            frm.PreviousTip();
            QCOMPARE(frm.TipText(), first);
            // The inner block destroys the window before the fresh read below.
            frm.ShowAtStart()->click();
        }
        gKeyValue2 = nullptr;
        // Stored at once: a fresh read of the settings (the next login) sees it off.
        TKeyValue2 fresh;
        QCOMPARE(fresh.DailyTipPrompt(), false);
    }

    void aboutShowsWhereDataLive() {
        TestDatabase db;
        TaboutFrm frm;
        QCOMPARE(frm.Value(QStringLiteral("数据地址:")), gDatabase->GetDataSource());
    }

    void feedbackTextLayout() {
        TFeedback f;
        // Labels are right-aligned to 13 characters: "Company" plus 6 spaces, or "Zip" plus 10.
        f.Company = QStringLiteral("城南小学");
        f.Email = QStringLiteral("lib@school.example");
        const QString head =
            QStringLiteral(
                "      Company: 城南小学\r\n      Address: \r\n          Zip: \r\n      Linkman: \r\n"
                "      LinkTel: \r\n        Email: lib@school.example\r\n         Note: \r\n") +
            kRule;
        // Empty remarks still give the labels and both rules.
        QCOMPARE(f.Text(), head + kRule);
        f.Remarks = QStringLiteral("第一行\n第二行");
        // Line breaks in the remarks come out as CRLF, and the last line also ends in CRLF before
        // the closing rule.
        QCOMPARE(f.Text(), head + QStringLiteral("第一行\r\n第二行\r\n") + kRule);
    }

    void feedbackPost_data() {
        QTest::addColumn<QString>("server");  // the answer, or "none" for no server, "unset" for no address
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        // An answer of "ok" counts as success; any other body is shown as the reason for refusal.
        QTest::newRow("accepted") << "ok" << true << ":) 反馈成功！谢谢您的支持！";
        QTest::newRow("refused with reason") << "内容太短" << false << "内容太短";
        QTest::newRow("no server") << "none" << false << "对不起,发送失败,请检查网络后重试,";
        QTest::newRow("no address") << "unset" << false << "没有设置反馈地址";
    }

    void feedbackPost() {
        QFETCH(QString, server);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        // A server is made for every row. "none" closes it, so the connection fails; "unset" sends
        // with an empty address.
        HttpServer http(server.toUtf8());
        QString url = http.Url();
        if (server == QLatin1String("none")) http.close();
        if (server == QLatin1String("unset")) url.clear();
        TFeedback f;
        // The ampersands, equals sign and plus sign would break the form if they were not encoded.
        f.Company = QStringLiteral("城南小学 & 分校");
        f.Remarks = QStringLiteral("希望增加 a=b&c 这样的功能 +1");
        QString said;
        QCOMPARE(f.Send(url, &said, 5000), sent);
        // Checked with startsWith, since the message may go on past the expected words.
        QVERIFY2(said.startsWith(message), qPrintable(said));
        if (server == QLatin1String("none") || server == QLatin1String("unset")) return;
        // The one form field Data carries the text unchanged.
        QCOMPARE(http.bodies.size(), 1);
        // Form encoding percent-encodes non-ASCII text, so reading the body as Latin-1 loses
        // nothing before decoding.
        const QUrlQuery form(QString::fromLatin1(http.bodies.first()));
        QCOMPARE(form.queryItems().size(), 1);
        QCOMPARE(form.queryItemValue(QStringLiteral("Data"), QUrl::FullyDecoded), f.Text());
    }

    void feedbackFormSendsAndCloses() {
        TestDatabase db;
        HttpServer http("ok");
        TCompany company;
        company.CompanyName = QStringLiteral("城南小学");
        company.Manager = QStringLiteral("王老师");
        // The company name and manager fill the Company and Linkman lines of the sent text.
        gCompany = &company;
        // The endpoint is stored in the database, and the form shows it in its Endpoint field.
        TFeedback::SetEndpoint(*gDatabase, http.Url());
        TRecordingMessages messages;
        {
            TFeedbackFrm frm;
            frm.TimeoutMs = 5000;
            QCOMPARE(frm.Endpoint()->text(), http.Url());
            frm.Remarks()->setPlainText(QStringLiteral("很好用"));
            frm.accept();
            QCOMPARE(frm.result(), int(QDialog::Accepted));
        }
        gCompany = nullptr;
        QCOMPARE(messages.Texts(), QStringList{"\r\n:) 反馈成功！谢谢您的支持！\t"});
        // value(0) gives an empty body if no request arrived, so the checks below fail instead of
        // crashing.
        const QString data = QUrlQuery(QString::fromLatin1(http.bodies.value(0)))
                                 .queryItemValue(QStringLiteral("Data"), QUrl::FullyDecoded);
        QVERIFY(data.startsWith(QStringLiteral("      Company: 城南小学\r\n")));
        QVERIFY(data.contains(QStringLiteral("      Linkman: 王老师\r\n")));
        QVERIFY(data.contains(QStringLiteral("很好用\r\n")));
    }
};

QObject* makeExtrasTests() {
    return new ExtrasTests;
}

#include "tst_extras.moc"
