/*
 * Starts the web catalogue for one test on top of the circulation fixture's database, and seeds it
 * with titles, journals, classes, PINs and the renewal setting through the application's own data
 * sets. Browser is a small HTTP client over httplib that keeps the cookies the server sets and
 * sends them back. A test builds the fixture, adds its data, then points a Browser at Port().
 * Every seeding or binding failure calls qFatal and stops the process instead of recording a test
 * failure.
 */
#include "tests/opac/OpacFixture.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "core/TDatabase.h"
#include "holdings/catalog/TCatalogSet.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"
#include "holdings/readers/TReaderSet.h"

// Port 0 lets the system choose a free port, which Port() later reads back from the server. The
// server uses the same connection string as the test database, so it sees the rows the fixture
// adds.
OpacFixture::OpacFixture(const TOpacSessions::TLimits& limits) {
    TOpacServer::TOptions options;
    options.Port = 0;
    options.Connection = db.ConnectionString();
    options.LibraryName = QStringLiteral("澄谷中学图书馆");
    options.Threads = 4;
    options.Limits = limits;
    // Server workers may call this from several threads at once, so each append holds logLock_,
    // the same lock Log() takes.
    options.Log = [this](const QString& line) {
        std::lock_guard<std::mutex> lock(logLock_);
        log_ << line;
    };
    server = std::make_unique<TOpacServer>(options);
    QString error;
    if (!server->Bind(&error)) qFatal("%s", qPrintable(error));
    // Bind must succeed before Start; a constructor cannot record a test failure, so a bind error
    // ends the run.
    server->Start();
}

// The server is reset here, before any member or base is destroyed. Without this, the implicit
// order would destroy log_ and logLock_ (declared after server) first, while worker threads may
// still log into them.
OpacFixture::~OpacFixture() {
    server.reset();
}

// Returns a copy taken under the lock, so a test can inspect it while workers keep appending.
QStringList OpacFixture::Log() {
    std::lock_guard<std::mutex> lock(logLock_);
    return log_;
}

// The code is "B" plus the count of saved books plus one, padded with zeros to four digits: with
// three books already saved, the new code is B0004. Codes stay distinct only while books are added
// and never removed during a test.
int OpacFixture::AddTitle(const QString& name, const QString& author, const QString& isbn, int onShelf,
                          std::optional<int> cataId, const QDateTime& getdate) {
    RBook b;
    b.Code = QStringLiteral("B%1").arg(
        gDatabase->Value(QStringLiteral("select count(*) from books")).toInt() + 1, 4, 10, QChar(u'0'));
    b.Name = name;
    b.Author = author;
    b.ISBN = isbn;
    b.Publisher = QStringLiteral("澄谷出版社");
    b.Pubdate = QStringLiteral("2020");
    b.Shou = QStringLiteral("I247/%1").arg(b.Code);
    b.Location = QStringLiteral("二楼书库");
    b.CataId = cataId;
    // An invalid getdate, which is the default argument, falls back to a fixed acquisition date;
    // the title page test expects that date.
    b.Getdate = getdate.isValid() ? getdate : QDateTime(QDate(2024, 1, 1), QTime());
    b.QtyLib = onShelf;
    if (!TBookSet::Save(b)) qFatal("the book could not be saved");
    // Returns the Id that Save leaves in the record, which is the id the /title pages take.
    return b.Id;
}

int OpacFixture::AddJournalTitle(const QString& name, const QString& editor, const QString& issn,
                                 int onShelf) {
    RJournal j;
    // Journal codes are not padded: with two journals already saved, the next one is J3.
    j.Code = QStringLiteral("J%1").arg(
        gDatabase->Value(QStringLiteral("select count(*) from journals")).toInt() + 1);
    j.Name = name;
    j.Editor = editor;
    j.ISSN = issn;
    j.QtyLib = onShelf;
    if (!TJournalSet::Save(j)) qFatal("the journal could not be saved");
    return j.Id;
}

// The two identifiers serve different callers. A child class takes its parent's SlfId as
// parentSlfId, while /browse?node= takes the returned Id, as classTreeBrowses does.
int OpacFixture::AddClass(const QString& mark, const QString& name, int parentSlfId, int* slfId) {
    RCatalog c;
    c.Mark = mark;
    c.Name = name;
    c.PrtId = parentSlfId;
    if (!TCatalogSet::Insert(c)) qFatal("the class could not be saved");
    if (slfId) *slfId = c.SlfId;
    return c.Id;
}

void OpacFixture::SetPin(int readerId, const QString& pin) {
    if (!TReaderSet::SetPin(readerId, pin)) qFatal("the PIN could not be set");
}

void OpacFixture::AllowRenewal(bool on) {
    // settings comes from the base fixture, and kOpacRenew is the key this setter writes.
    if (!settings.Settings().SetBool(TKeyValue2::kOpacRenew, on)) qFatal("the setting could not be stored");
}

// Waits up to 30 seconds for an answer before the request counts as failed.
Browser::Browser(int port) : client_("127.0.0.1", port) {
    client_.set_read_timeout(30, 0);
}

// Returns an empty string when the answer has no such header.
QString Browser::Page::Header(const char* name) const {
    auto it = Headers.find(name);
    return it == Headers.end() ? QString() : QString::fromStdString(it->second);
}

// Joins every kept cookie into one header, for example "a=1; b=2". With no cookies, no Cookie
// header is sent at all.
httplib::Headers Browser::cookieHeader() const {
    QStringList parts;
    for (auto it = cookies.begin(); it != cookies.end(); ++it)
        parts << it.key() + u'=' + it.value();
    if (parts.isEmpty()) return {};
    return {{"Cookie", parts.join(QStringLiteral("; ")).toStdString()}};
}

// When there is no result (no connection or a timeout), a test failure is recorded and a Page with
// Status 0 is returned. qFail does not leave the calling test function, so the caller goes on with
// that empty page.
Browser::Page Browser::take(const httplib::Result& result) {
    Page page;
    if (!result) {
        QTest::qFail("no answer from the server", __FILE__, __LINE__);
        return page;
    }
    page.Status = result->status;
    page.Body = QString::fromStdString(result->body);
    page.Headers = result->headers;
    auto range = result->headers.equal_range("Set-Cookie");
    for (auto it = range.first; it != range.second; ++it) {
        const QString line = QString::fromStdString(it->second);
        // Only the name=value part before the first ';' is kept. For "sid=ab=; Path=/", the cookie
        // sid gets "ab=", because the value is everything after the first '='. Any attribute other
        // than Max-Age=0 is ignored.
        const QString pair = line.section(u';', 0, 0);
        const QString name = pair.section(u'=', 0, 0).trimmed();
        if (line.contains(QStringLiteral("Max-Age=0")))
            cookies.remove(name);
        else
            cookies.insert(name, pair.section(u'=', 1));
    }
    return page;
}

Browser::Page Browser::Get(const QString& target) {
    return take(client_.Get(target.toStdString(), cookieHeader()));
}

// The pairs are passed to the client as form parameters, sent together with the current cookies.
Browser::Page Browser::Post(const QString& path, const QList<QPair<QString, QString>>& form) {
    httplib::Params params;
    for (const auto& [name, value] : form)
        params.emplace(name.toStdString(), value.toStdString());
    return take(client_.Post(path.toStdString(), cookieHeader(), params));
}

// The GET comes first, so the form token and any cookie set with the form are both in place before
// the POST.
Browser::Page Browser::SignIn(const QString& code, const QString& pin) {
    const Page form = Get(QStringLiteral("/login"));
    return Post(QStringLiteral("/login"), {{QStringLiteral("token"), FormToken(form.Body)},
                                           {QStringLiteral("code"), code},
                                           {QStringLiteral("pin"), pin}});
}

// The pattern is compiled once; a page with no token field yields an empty string.
QString Browser::FormToken(const QString& body) {
    static const QRegularExpression token(QStringLiteral("name=\"token\" value=\"([^\"]*)\""));
    return token.match(body).captured(1);
}

// Percent-encodes every byte outside the unreserved set, for example "a&b" becomes "a%26b".
// Non-Latin text is encoded as its UTF-8 bytes, so it can be placed safely into Get targets.
QString Browser::Q(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
