#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A PostgreSQL cluster of the test's own, in a temporary folder on a free loopback port: for what
// the shared throwaway server must not suffer while the other test executables use it, such as a
// restart. Run as the postgres user when the test runs as root (the server refuses root). The
// destructor stops the cluster and removes its folder.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Makes and starts the cluster; false (with Failure()) when it could not.
    bool Start();
    // pg_ctl restart: every session is ended, and the call returns once the server accepts new
    // ones. False (with Failure()) when it could not.
    bool Restart();
    const QString& Failure() const { return failure_; }
    // The connection string of a database on this server (trusted, as the postgres role).
    QString ConnectionString(const QString& database = QStringLiteral("postgres")) const;

private:
    bool run(const QString& tool, const QStringList& args);
    void stop();

    QString bin_;
    QTemporaryDir dir_;
    int port_ = 0;
    bool running_ = false;
    QString failure_;
};

}  // namespace testsupport
