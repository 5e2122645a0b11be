#pragma once

#include <httplib.h>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

#include "opac/TOpacServer.h"
#include "tests/circulation/CirculationFixture.h"

// One test's database (the circulation fixture: kinds, readers, loans, the fine rates) with the web
// catalogue serving it on a free loopback port, and builders of the titles and classes it shows.
// Titles are saved through the holdings sets, so their search keys are kept as the desk keeps them.
struct OpacFixture : CirculationFixture {
    explicit OpacFixture(const TOpacSessions::TLimits& limits = {});
    ~OpacFixture();

    int Port() const { return server->Port(); }
    QStringList Log();

    int AddTitle(const QString& name, const QString& author, const QString& isbn, int onShelf = 1,
                 std::optional<int> cataId = std::nullopt, const QDateTime& getdate = QDateTime());
    int AddJournalTitle(const QString& name, const QString& editor, const QString& issn, int onShelf = 1);
    // A class under the node with the SlfId (0: top level); returns its Id, slfId its SlfId.
    int AddClass(const QString& mark, const QString& name, int parentSlfId = 0, int* slfId = nullptr);
    void SetPin(int readerId, const QString& pin);
    void AllowRenewal(bool on);

    std::unique_ptr<TOpacServer> server;

private:
    std::mutex logLock_;
    QStringList log_;
};

// A browser on loopback: real HTTP, and the cookies the server sets kept and sent back as a browser
// does (a cookie set with Max-Age=0 is dropped).
class Browser {
public:
    explicit Browser(int port);

    struct Page {
        int Status = 0;
        QString Body;
        httplib::Headers Headers;
        QString Header(const char* name) const;
    };

    // The path with its query, already percent-encoded (Q() encodes a value).
    Page Get(const QString& target);
    Page Post(const QString& path, const QList<QPair<QString, QString>>& form);
    // GET /login, then the form posted with its token.
    Page SignIn(const QString& code, const QString& pin);

    QMap<QString, QString> cookies;
    // The value of the first hidden "token" field of the page.
    static QString FormToken(const QString& body);
    static QString Q(const QString& value);

private:
    Page take(const httplib::Result& result);
    httplib::Headers cookieHeader() const;
    httplib::Client client_;
};
