#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

#include "opac/TOpacSessions.h"

class TDatabase;

// One request to the web catalogue as the pages see it, and the answer they give: the HTTP library
// stays behind the server (TOpacServer), the pages only read parameters and write HTML.
namespace opac {

struct TOpacRequest {
    QString Method;
    QString Path;
    QMap<QString, QString> Params;  // query and form fields, decoded; a repeated name keeps the first
    QMap<QString, QString> Cookies;
    QString Address;
    QString Param(const QString& name) const { return Params.value(name); }
};

struct TOpacReply {
    int Status = 200;
    QString ContentType = QStringLiteral("text/html; charset=utf-8");
    QByteArray Body;
    QList<QPair<QString, QString>> Headers;

    static TOpacReply Html(int status, const QString& html);
    static TOpacReply Redirect(const QString& location);
};

// A parameter that is not what a page expects: answered 400 with the message.
struct TBadRequest {
    QString Message;
};

// What every page may use: the request, the worker's connection, the sessions, the signed-in
// reader's session (if any) and the library's name.
struct TOpacContext {
    const TOpacRequest& Request;
    TDatabase& Db;
    TOpacSessions& Sessions;
    QString SessionId;
    std::optional<TOpacSessions::TSession> Session;
    QString LibraryName;
};

// A page of the site with the given title and body (HTML), the signed-in reader's name in its header.
TOpacReply HtmlPage(TOpacContext& c, const QString& title, const QString& body, int status = 200);

// The catalogue's pages (TOpacCataloguePages.cpp) ...
TOpacReply HomePage(TOpacContext& c);
TOpacReply SearchPage(TOpacContext& c);
TOpacReply BrowsePage(TOpacContext& c);
TOpacReply NewArrivalsPage(TOpacContext& c);
TOpacReply TitlePage(TOpacContext& c);
// ... and the reader's (TOpacReaderPages.cpp).
TOpacReply SignInPage(TOpacContext& c);
TOpacReply SignIn(TOpacContext& c);
TOpacReply MyLoansPage(TOpacContext& c);
TOpacReply Renew(TOpacContext& c);
TOpacReply SignOut(TOpacContext& c);

// The cookie names.
inline const char* const kSessionCookie = "lbsys_session";
inline const char* const kSignInCookie = "lbsys_signin";
// The operator name a renewal on the web is saved under.
inline const char* const kWebRenewer = "网上续借";

}  // namespace opac
