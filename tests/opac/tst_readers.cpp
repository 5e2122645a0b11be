// "我的借阅" over real HTTP: sign-in with the reader code and PIN and its limits, the loans with
// their overdue charge, fines, deposit and past loans, the reader's own renewal, and the session
// and form token that guard it.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <QThread>

#include "core/TConnectionString.h"
#include "core/TDatabase.h"
#include "holdings/readers/TReaderSet.h"
#include "tests/opac/OpacFixture.h"

namespace {

// Today's date shifted by offset days, in the yyyy-MM-dd form the reader page is checked for:
// day(-5) is the overdue book's due date and day(15) the fresh loan's.
QString day(int offset) {
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// A reader R001 (PIN 1234, deposit 50, loans of 15 days renewed by 20) with an overdue book, a
// book lent today, a journal returned late and its fine still open; a reader R002 with a PIN and
// R003 without one.
struct ReaderData {
    // Each test builds this on its own fixture; the ids kept below are what the tests use to read
    // due dates back and to post renewals.
    explicit ReaderData(OpacFixture& f) {
        const int kind = f.AddKind(15, 20);
        reader = f.AddReader(QStringLiteral("R001"), kind, 50);
        other = f.AddReader(QStringLiteral("R002"), kind);
        // R003 gets no PIN at all, for readerWithoutPinCannotSignIn.
        f.AddReader(QStringLiteral("R003"), kind);
        f.SetPin(reader, QStringLiteral("1234"));
        f.SetPin(other, QStringLiteral("5678"));
        const QDate today = QDate::currentDate();
        // AddLoan takes the reader, a book title or a journal title (the other left empty), the
        // loan date and the due date. This book was lent 20 days ago and fell due 5 days ago, so
        // the page shows 5 days over.
        overdue = f.AddLoan(reader, f.AddTitle(QStringLiteral("逾期的书"), QString(), QString()),
                            std::nullopt, today.addDays(-20), today.addDays(-5));
        // Lent today and due in 15 days, not overdue, so it is the loan the renewal tests can
        // move.
        fresh = f.AddLoan(reader, f.AddTitle(QStringLiteral("今天借的书"), QString(), QString()),
                          std::nullopt, today, today.addDays(15));
        // Belongs to R002: R001's page must not list it, and R001 must not be able to renew it.
        otherLoan = f.AddLoan(other, f.AddTitle(QStringLiteral("别人的书"), QString(), QString()),
                              std::nullopt, today, today.addDays(15));
        // A journal loan from 40 days ago, due 30 days ago, which the next statement marks
        // returned.
        const int returned = f.AddLoan(reader, std::nullopt,
                                       f.AddJournalTitle(QStringLiteral("读者文摘"), QString(), QString()),
                                       today.addDays(-40), today.addDays(-30));
        // Returned 28 days ago, two days past its due date, with the 1.6 charge recorded. As a
        // returned loan it shows only under the history, so the current list stays at 2 books.
        gDatabase->ExecuteSql(
            QStringLiteral("update loans set ReturnDate=:D, OverDays=2, Overfund=1.6 where Id=:Id"),
            {DBParam(QStringLiteral("D"), today.addDays(-28)), DBParam(QStringLiteral("Id"), returned)});
        // The fine for that late return: 1.6 and still open, which the page totals as 1.60.
        gDatabase->ExecuteSql(
            QStringLiteral("insert into fines(Id, LoanId, Finefund, PaytypeId) values (1, :L, 1.6, 1)"),
            {DBParam(QStringLiteral("L"), returned)});
    }
    int reader = 0, other = 0, overdue = 0, fresh = 0, otherLoan = 0;
};

// Reads the stored due date straight from the loans table, not through the server, so a test sees
// whether a renewal was really saved. Only the date part is compared.
QDate dueOf(int loanId) {
    return gDatabase
        ->Value(QStringLiteral("select ShldretDate from loans where Id=:Id"),
                {DBParam(QStringLiteral("Id"), loanId)})
        .toDateTime()
        .date();
}

}  // namespace

// Each slot builds its own fixture, data and browser, and judges the server by its HTTP responses
// and by the rows it leaves in the database.
class ReaderTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void signInShowsLoans();
    void wrongPinsAreLimited();
    void readerWithoutPinCannotSignIn();
    void signOutEndsTheSession();
    void writingFormsNeedTheToken();
    void renewal();
    void sessionsExpire();
    void serverRoleReadsAndRenews();
};

void ReaderTests::signInShowsLoans() {
    OpacFixture f;
    ReaderData data(f);
    Browser b(f.Port());
    // Not signed in, the reader page redirects to the sign-in form.
    QCOMPARE(b.Get(QStringLiteral("/my")).Header("Location"), QStringLiteral("/login"));
    const Browser::Page signedIn =
        b.SignIn(QStringLiteral("r001"), QStringLiteral("1234"));  // code in any case
    QCOMPARE(signedIn.Status, 303);
    QCOMPARE(signedIn.Header("Location"), QStringLiteral("/my"));
    QVERIFY(b.cookies.contains(QStringLiteral("lbsys_session")));
    // Stays false unless the lbsys_session cookie is set with all three attributes: HttpOnly,
    // SameSite=Strict and a lifetime of 1800 seconds.
    bool flags = false;
    // Headers is a multimap, so every Set-Cookie header is visited. rfind with position 0 can only
    // match at the start, which makes it a prefix test.
    for (auto [it, end] = signedIn.Headers.equal_range("Set-Cookie"); it != end; ++it)
        if (it->second.rfind("lbsys_session=", 0) == 0)
            flags = it->second.find("HttpOnly") != std::string::npos &&
                    it->second.find("SameSite=Strict") != std::string::npos &&
                    it->second.find("Max-Age=1800") != std::string::npos;
    QVERIFY(flags);

    // With the session cookie the same page now opens, and caches must not keep it.
    const Browser::Page my = b.Get(QStringLiteral("/my"));
    QCOMPARE(my.Status, 200);
    QCOMPARE(my.Header("Cache-Control"), QStringLiteral("no-store"));
    const QString& body = my.Body;
    // Each text is checked on its own so that a failure names the missing one. The 2 books are the
    // overdue and the fresh loan; the returned journal appears only in the history and the fine.
    for (const QString& text :
         {QStringLiteral("读者R001 (R001)"), QStringLiteral("50.00 元"), QStringLiteral("当前借阅 (2 册)"),
          QStringLiteral("逾期的书"), day(-5), QStringLiteral("今天借的书"), day(15),
          // five days over at 0.5 a day, by the desk's loan rule
          QStringLiteral("<td data-label=\"超期天数\" class=\"num late\">5</td>"),
          QStringLiteral("<td data-label=\"超期费用\" class=\"num late\">2.50</td>"),
          QStringLiteral("期刊逾期归还"), QStringLiteral("共 1.60 元"), QStringLiteral("借阅历史"),
          QStringLiteral("读者文摘"), day(-28)})
        QVERIFY2(body.contains(text), qPrintable(text));
    // R002's loan must not appear on R001's page.
    QVERIFY(!body.contains(QStringLiteral("别人的书")));
}

void ReaderTests::wrongPinsAreLimited() {
    // Five failures lock a reader code; eight lock the whole address.
    TOpacSessions::TLimits limits;
    limits.ReaderFailures = 5;
    limits.AddressFailures = 8;
    OpacFixture f(limits);
    ReaderData data(f);
    Browser b(f.Port());
    // Each wrong PIN gets 401 and the same message covering code or PIN, which does not say which
    // of the two was wrong.
    for (int i = 0; i < 5; ++i) {
        const Browser::Page wrong = b.SignIn(QStringLiteral("R001"), QStringLiteral("0000"));
        QCOMPARE(wrong.Status, 401);
        QVERIFY(wrong.Body.contains(QStringLiteral("读者编号或密码不正确")));
    }
    // Past the reader's limit even the right PIN is refused; another reader still signs in.
    QCOMPARE(b.SignIn(QStringLiteral("R001"), QStringLiteral("1234")).Status, 429);
    // R002 succeeds from the same address. The refused right PIN above and this success add
    // nothing to the address count: three more failures below still get 401, and only the attempt
    // after them is refused, at 5 + 3 = 8.
    QCOMPARE(b.SignIn(QStringLiteral("R002"), QStringLiteral("5678")).Status, 303);
    // The address's limit counts every reader code tried from it.
    b.cookies.clear();
    // Unknown reader codes count against the address as well, bringing its failures from 5 to 8.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(b.SignIn(QStringLiteral("X%1").arg(i), QStringLiteral("0000")).Status, 401);
    // With 8 failures from this address, even R002's right PIN is now refused with 429 and the
    // too-many-failures message.
    const Browser::Page limited = b.SignIn(QStringLiteral("R002"), QStringLiteral("5678"));
    QCOMPARE(limited.Status, 429);
    QVERIFY(limited.Body.contains(QStringLiteral("登录失败次数过多")));
}

void ReaderTests::readerWithoutPinCannotSignIn() {
    OpacFixture f;
    ReaderData data(f);
    Browser b(f.Port());
    // A reader without a PIN cannot sign in with an empty PIN or with any other.
    QCOMPARE(b.SignIn(QStringLiteral("R003"), QString()).Status, 401);
    QCOMPARE(b.SignIn(QStringLiteral("R003"), QStringLiteral("1234")).Status, 401);
    // A PIN kept in clear (never written by the desk) is no PIN.
    gDatabase->ExecuteSql(QStringLiteral("update readers set Pin='1234' where Code='R003'"));
    QCOMPARE(b.SignIn(QStringLiteral("R003"), QStringLiteral("1234")).Status, 401);
    // The desk removes a PIN by setting an empty one.
    QVERIFY(TReaderSet::SetPin(data.other, QString()));
    QVERIFY(!TReaderSet::HasPin(data.other));
    QCOMPARE(b.SignIn(QStringLiteral("R002"), QStringLiteral("5678")).Status, 401);
    // R001's PIN is kept, and the stored column does not hold 1234 in plain text.
    QVERIFY(TReaderSet::HasPin(data.reader));
    QVERIFY(!gDatabase
                 ->Value(QStringLiteral("select Pin from readers where Id=:Id"),
                         {DBParam(QStringLiteral("Id"), data.reader)})
                 .toString()
                 .contains(QStringLiteral("1234")));
}

void ReaderTests::signOutEndsTheSession() {
    OpacFixture f;
    ReaderData data(f);
    // Renewal is switched on so that the 403 for the replayed renewal below comes from the ended
    // session, not from renewal being off.
    f.AllowRenewal(true);
    Browser b(f.Port());
    QCOMPARE(b.SignIn(QStringLiteral("R001"), QStringLiteral("1234")).Status, 303);
    // The logout form needs the token from the signed-in page.
    const QString token = Browser::FormToken(b.Get(QStringLiteral("/my")).Body);
    // A copy of the cookies, session included, to replay after the logout.
    const QMap<QString, QString> kept = b.cookies;
    const Browser::Page out = b.Post(QStringLiteral("/logout"), {{QStringLiteral("token"), token}});
    QCOMPARE(out.Status, 303);
    // The logout response removes the session cookie from the browser.
    QVERIFY(!b.cookies.contains(QStringLiteral("lbsys_session")));
    // The old cookie, replayed, opens nothing and writes nothing.
    b.cookies = kept;
    QCOMPARE(b.Get(QStringLiteral("/my")).Header("Location"), QStringLiteral("/login"));
    QCOMPARE(b.Post(QStringLiteral("/renew"),
                    {{QStringLiteral("token"), token}, {QStringLiteral("loan"), QString::number(data.fresh)}})
                 .Status,
             403);
    // The refused renewal left the fresh loan due in 15 days.
    QCOMPARE(dueOf(data.fresh), QDate::currentDate().addDays(15));
}

void ReaderTests::writingFormsNeedTheToken() {
    OpacFixture f;
    ReaderData data(f);
    // Renewal is on, so each 403 below comes from the missing or wrong token.
    f.AllowRenewal(true);
    Browser b(f.Port());
    // A sign-in without the form's token (posted from elsewhere) is refused before the PIN is tried.
    QCOMPARE(b.Post(QStringLiteral("/login"), {{QStringLiteral("code"), QStringLiteral("R001")},
                                               {QStringLiteral("pin"), QStringLiteral("1234")}})
                 .Status,
             403);
    QCOMPARE(b.SignIn(QStringLiteral("R001"), QStringLiteral("1234")).Status, 303);
    const QString loan = QString::number(data.fresh);
    // Refused in turn: a renewal with no token, a renewal with a wrong one, and a logout with no
    // token.
    QCOMPARE(b.Post(QStringLiteral("/renew"), {{QStringLiteral("loan"), loan}}).Status, 403);
    QCOMPARE(b.Post(QStringLiteral("/renew"),
                    {{QStringLiteral("loan"), loan}, {QStringLiteral("token"), QStringLiteral("x")}})
                 .Status,
             403);
    QCOMPARE(b.Post(QStringLiteral("/logout"), {}).Status, 403);
    // Nothing was written, and the refused logout did not end the session.
    QCOMPARE(dueOf(data.fresh), QDate::currentDate().addDays(15));
    QCOMPARE(b.Get(QStringLiteral("/my")).Status, 200);  // still signed in
}

void ReaderTests::renewal() {
    OpacFixture f;
    ReaderData data(f);
    Browser b(f.Port());
    QCOMPARE(b.SignIn(QStringLiteral("R001"), QStringLiteral("1234")).Status, 303);
    // Fetches /my before every post, so each renewal carries the token of the page just served.
    auto renew = [&](int loan) {
        const QString token = Browser::FormToken(b.Get(QStringLiteral("/my")).Body);
        return b.Post(QStringLiteral("/renew"),
                      {{QStringLiteral("token"), token}, {QStringLiteral("loan"), QString::number(loan)}});
    };
    // Off until the settings allow it: no button, and a posted renewal is refused.
    QVERIFY(!b.Get(QStringLiteral("/my")).Body.contains(QStringLiteral(">续借</button>")));
    // Refused with 403, and the due date does not change.
    QCOMPARE(renew(data.fresh).Status, 403);
    QCOMPARE(dueOf(data.fresh), QDate::currentDate().addDays(15));

    // Switching renewal on shows the button on the next page load.
    f.AllowRenewal(true);
    QVERIFY(b.Get(QStringLiteral("/my")).Body.contains(QStringLiteral(">续借</button>")));
    const Browser::Page done = renew(data.fresh);
    QCOMPARE(done.Status, 303);
    // The 303 leads back to a page that reports the success.
    QVERIFY(b.Get(done.Header("Location")).Body.contains(QStringLiteral("续借成功")));
    // The kind's 20 renewal days from today, through the desk's renewal save.
    QCOMPARE(dueOf(data.fresh), QDate::currentDate().addDays(20));
    // The renewal is recorded with 网上续借 as the one who renewed.
    QCOMPARE(gDatabase
                 ->Value(QStringLiteral("select Renewman from loans where Id=:Id"),
                         {DBParam(QStringLiteral("Id"), data.fresh)})
                 .toString(),
             QStringLiteral("网上续借"));

    // A second renewal of the same loan is refused with 409 and its reason.
    const Browser::Page again = renew(data.fresh);
    QCOMPARE(again.Status, 409);
    QVERIFY(again.Body.contains(QStringLiteral("已经续借过一次")));
    // The overdue loan cannot be renewed and keeps its due date of 5 days ago.
    const Browser::Page late = renew(data.overdue);
    QCOMPARE(late.Status, 409);
    QVERIFY(late.Body.contains(QStringLiteral("已经超期")));
    QCOMPARE(dueOf(data.overdue), QDate::currentDate().addDays(-5));
    // Another reader's loan is refused with 409 and left unchanged. A loan id that cannot exist
    // gets 400.
    QCOMPARE(renew(data.otherLoan).Status, 409);
    QCOMPARE(dueOf(data.otherLoan), QDate::currentDate().addDays(15));
    QCOMPARE(renew(-1).Status, 400);
}

void ReaderTests::sessionsExpire() {
    TOpacSessions::TLimits limits;
    // Sessions last one second in this fixture.
    limits.Lifetime = std::chrono::seconds(1);
    OpacFixture f(limits);
    ReaderData data(f);
    Browser b(f.Port());
    QCOMPARE(b.SignIn(QStringLiteral("R001"), QStringLiteral("1234")).Status, 303);
    // Checked right after sign-in, while the second has not yet passed.
    QCOMPARE(b.Get(QStringLiteral("/my")).Status, 200);
    // Sleeps 100 ms past the lifetime; after that the expired session redirects to the sign-in
    // form.
    QThread::msleep(1100);
    QCOMPARE(b.Get(QStringLiteral("/my")).Header("Location"), QStringLiteral("/login"));
}

namespace {

// A loopback port nobody listens on at the moment.
int freePort() {
    // Binds to port 0 on loopback so the system picks a free port, reads that port back with
    // getsockname, then closes the socket. Returns 0 if bind or getsockname fails.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

}  // namespace

// The server program itself connected as the role the README gives it (its grants, on this test's
// schema): it starts, shows a reader's loans with settings never stored (the fine rates and the
// renewal switch read as 0 and off, and nothing is written: the role may not), and once the switch
// is saved renews through its three columns.
void ReaderTests::serverRoleReadsAndRenews() {
    // Only PostgreSQL has the roles and grants this test sets up.
    if (!testsupport::IsPg()) QSKIP("roles and grants are the database server's");
    OpacFixture f;
    ReaderData data(f);
    // Empties the settings, so the server finds the fine rates and the renewal switch never
    // stored. The count checked after the first page must still be 0.
    gDatabase->ExecuteSql(QStringLiteral("delete from keyvalue"));
    TConnectionString connection(f.db.ConnectionString());
    // The role is named after the test's schema: opac_ followed by the search path.
    const QString role = QStringLiteral("opac_") + connection.Value(QStringLiteral("Search Path"));
    const QString schema = connection.Value(QStringLiteral("Search Path"));
    // Any role of that name is dropped first, so creating it cannot fail. The role may read the
    // listed tables and may update only the three loan columns a renewal writes.
    const QStringList grants{
        QStringLiteral("drop role if exists %1").arg(role),
        QStringLiteral("create role %1 login password 'web'").arg(role),
        QStringLiteral("grant usage on schema %1 to %2").arg(schema, role),
        QStringLiteral("grant select on schemaversion, books, journals, catalogs, bookisbns, journalissns, "
                       "bookgrams, journalgrams, readers, readerskind, readerstate, loans, writeoffs, fines, "
                       "keyvalue, company to %1")
            .arg(role),
        QStringLiteral("grant update (renewdate, renewman, shldretdate) on loans to %1").arg(role)};
    for (const QString& sql : grants)
        gDatabase->ExecuteSql(sql);
    // From here the connection string names the role, and only the server process uses it;
    // gDatabase stays on the fixture's own connection.
    connection.Set(QStringLiteral("User ID"), role).Set(QStringLiteral("Password"), QStringLiteral("web"));

    const int port = freePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    // The child process gets the test's home directory in LBSYS_HOME.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LBSYS_HOME"), testsupport::HomeDir());
    server.setProcessEnvironment(env);
    // The server listens on the free port and connects with the role's connection string.
    server.start(QStringLiteral(OPAC_SERVER_EXE),
                 {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                  QStringLiteral("--db"), connection.Text()});
    QString output;
    // Output is read until the server reports it is listening, or until ten seconds pass with
    // nothing to read. With merged channels its errors are captured too and printed if it never
    // starts.
    while (!output.contains(QStringLiteral("listening on")) && server.waitForReadyRead(10000))
        output += QString::fromUtf8(server.readAll());
    QVERIFY2(output.contains(QStringLiteral("listening on")), qPrintable(output));

    // This browser talks to the child server, not to the fixture's own.
    Browser b(port);
    QCOMPARE(b.SignIn(QStringLiteral("R001"), QStringLiteral("1234")).Status, 303);
    const Browser::Page mine = b.Get(QStringLiteral("/my"));
    QCOMPARE(mine.Status, 200);
    QVERIFY(mine.Body.contains(QStringLiteral("今天借的书")));
    // The switch reads as off, so there is no renew button, and the settings table is still empty.
    QVERIFY(!mine.Body.contains(QStringLiteral(">续借</button>")));
    QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from keyvalue")).toInt(), 0);

    // Saved through the fixture's connection; the running server shows the button on the next page
    // without a restart.
    f.AllowRenewal(true);
    const Browser::Page allowed = b.Get(QStringLiteral("/my"));
    QVERIFY(allowed.Body.contains(QStringLiteral(">续借</button>")));
    const QString token = Browser::FormToken(allowed.Body);
    const Browser::Page done =
        b.Post(QStringLiteral("/renew"),
               {{QStringLiteral("token"), token}, {QStringLiteral("loan"), QString::number(data.fresh)}});
    QCOMPARE(done.Status, 303);
    // The due date moved to 20 days out through the column grant.
    QCOMPARE(dueOf(data.fresh), QDate::currentDate().addDays(20));

    server.terminate();
    QVERIFY(server.waitForFinished(10000));
    output += QString::fromUtf8(server.readAll());
    // The output gathered up to the stop must contain no error.
    QVERIFY2(!output.contains(QStringLiteral("error")), qPrintable(output));
    // The role's grants and objects are dropped before the role itself.
    gDatabase->ExecuteSql(QStringLiteral("drop owned by %1").arg(role));
    gDatabase->ExecuteSql(QStringLiteral("drop role %1").arg(role));
}

// Returns a new test object for the test runner.
QObject* makeReaderTests() {
    return new ReaderTests;
}

#include "tst_readers.moc"
