/*
 * Builds and runs a PostgreSQL cluster of its own. The constructor finds the newest server
 * programs and reserves a temporary folder. Start runs initdb there, then pg_ctl start on a probed
 * loopback port, trying up to three times. Every tool goes through run(), which switches to the
 * postgres user when running as root and keeps the tool's output in failure_ when it fails. Start
 * must come before Restart or ConnectionString, since port_ is 0 until then.
 */
#include "tests/support/PrivateServer.h"

#include <pwd.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <algorithm>

namespace testsupport {

namespace {

// The newest installed server's programs (/usr/lib/postgresql/<version>/bin), as the throwaway
// server script picks them.
QString serverPrograms() {
    // Lists only the subfolders, one per installed version.
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric collation sorts "9" before "16"; plain text order would put "16" first and pick the
    // older version.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // Tries versions from the newest down and takes the first whose initdb is executable. Returns
    // empty when none has one, which Start reports.
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*v);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) return bin;
    }
    return {};
}

// A loopback port nobody listens on at this moment.
int freePort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope, which
    // frees the port for the server; 0 is returned when listening fails.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool asRoot() {
    return ::geteuid() == 0;
}

}  // namespace

PrivateServer::PrivateServer()
    : bin_(serverPrograms()), dir_(QDir::tempPath() + QStringLiteral("/lbsys-pgp-XXXXXX")) {}

PrivateServer::~PrivateServer() {
    stop();
}

bool PrivateServer::run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = bin_ + u'/' + tool;
    // As root, the tool runs as "runuser -u postgres -- program args".
    if (asRoot())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                    args);
    else
        p.start(program, args);
    // Waits up to 120000 ms, that is two minutes.
    const bool finished = p.waitForFinished(120000);
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    // A tool still running after the wait is killed.
    if (!finished) p.kill();
    // The message holds the tool, its arguments, Qt's error string and the merged output.
    failure_ = QStringLiteral("%1 %2 failed: %3%4")
                   .arg(tool, args.join(u' '), p.errorString(), QString::fromLocal8Bit(p.readAll()));
    return false;
}

bool PrivateServer::Start() {
    if (bin_.isEmpty()) {
        failure_ = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql");
        return false;
    }
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return false;
    }
    // The temporary folder belongs to root, so it is handed to the postgres user, who must write
    // the cluster into it.
    if (asRoot()) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            failure_ = QStringLiteral("the postgres user cannot be given %1").arg(dir_.path());
            return false;
        }
    }
    const QString data = dir_.filePath(QStringLiteral("data"));
    // Trust authentication means no password is needed, matching the empty Password in
    // ConnectionString.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
        return false;
    // Another program may take the port between the probe and the start: a few ports are tried.
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
        // A fresh port is probed on each try. The loop stops at the first successful start, or
        // after three failures with failure_ from the last one.
        port_ = freePort();
        running_ = run(
            QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), data, QStringLiteral("-l"), dir_.filePath(QStringLiteral("server.log")),
             QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
             QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                            "-c shared_buffers=16MB -c max_connections=20")
                 .arg(port_)
                 .arg(dir_.path()),
             QStringLiteral("start")});
    }
    return running_;
}

// "-m fast" ends the open sessions rather than waiting for them.
bool PrivateServer::Restart() {
    // The options of the start are kept by the server (postmaster.opts) and used again.
    return run(
        QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
         dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
         QStringLiteral("60"), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("restart")});
}

void PrivateServer::stop() {
    // running_ is cleared before the stop, so the stop runs at most once even when it fails.
    if (!running_) return;
    running_ = false;
    // "immediate" shuts down without a clean checkpoint; its result is not checked.
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
         QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString PrivateServer::ConnectionString(const QString& database) const {
    return QStringLiteral(
               "Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;User ID=postgres;Password=;Initial "
               "Catalog=%2;")
        .arg(port_)
        .arg(database);
}

}  // namespace testsupport
