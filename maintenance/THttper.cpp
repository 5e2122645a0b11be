/*
 * Posts Fields as a URL-encoded form and waits in a local event loop; success needs both no
 * network error and a body of exactly "ok" after trimming.
 */
#include "maintenance/THttper.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

bool THttper::Post(const QString& address, QString* response, QString* error) {
    if (response) response->clear();
    const QUrl url(address);
    // Only http and https URLs are sent; response stays cleared.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        if (error) *error = QStringLiteral("地址 %1 不是有效的网址.").arg(address);
        return false;
    }
    // Every name and value encoded in full, so that a value's own "&" or "=" stays inside it.
    QByteArray body;
    for (const QString& line : Fields) {
        // With no "=", eq is -1: left(-1) gives the whole line as the name and the value is empty,
        // so "Flag" becomes "Flag="; "Data=a&b" becomes "Data=a%26b".
        const int eq = line.indexOf(u'=');
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(line.left(eq)) + '=' +
                QUrl::toPercentEncoding(eq < 0 ? QString() : line.mid(eq + 1));
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    // A stalled transfer is aborted after TimeoutMs, ending the reply with an error.
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Read even on an error, so a server's refusal text reaches the caller.
    const QString answer = QString::fromUtf8(reply->readAll());
    const bool failed = reply->error() != QNetworkReply::NoError;
    if (failed && error) *error = reply->errorString();
    reply->deleteLater();
    if (response) *response = answer;
    return !failed && answer.trimmed() == QLatin1String("ok");
}
