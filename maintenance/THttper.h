#pragma once

#include <QString>
#include <QStringList>

// A form post over HTTP: the fields (name=value lines) go URL-encoded to the address and the
// answer's body comes back. Runs to its end (or its time limit) before returning.
class THttper {
public:
    QStringList Fields;
    int TimeoutMs = 15000;

    // True exactly when the server answered "ok". response gets the answer's body (empty when
    // the request failed); error says why a request failed.
    bool Post(const QString& address, QString* response, QString* error = nullptr);
};
