// lbsys-opac: the readers' web catalogue, served from the library's database.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <iostream>

#include "admin/TAdminGlobals.h"
#include "core/TAppInfo.h"
#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TSchema.h"
#include "opac/TOpacServer.h"

namespace {

int fail(const QString& message, int code) {
    std::cerr << "lbsys-opac: " << message.toStdString() << std::endl;
    return code;
}

// "host:port", "[v6 address]:port" or a port alone (on loopback).
bool parseListen(const QString& text, QString* host, int* port) {
    const qsizetype colon = text.lastIndexOf(u':');
    QString h = colon < 0 ? QStringLiteral("127.0.0.1") : text.left(colon);
    if (h.startsWith(u'[') && h.endsWith(u']')) h = h.mid(1, h.size() - 2);
    bool ok = false;
    const int p = text.mid(colon + 1).toInt(&ok);
    if (!ok || p < 1 || p > 65535 || h.isEmpty()) return false;
    *host = h;
    *port = p;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lbsys-opac"));
    SetIdentityTexts();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("读者书目检索 (网页版), 使用与桌面程序相同的数据库."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("listen"), QStringLiteral("监听的地址和端口 (默认 127.0.0.1:8080)."),
                      QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8080")});
    parser.addOption({QStringLiteral("db"),
                      QStringLiteral("数据库连接串; 省略时使用数据目录 (LBSYS_HOME) 中 cfg.ini 的设置."),
                      QStringLiteral("connection")});
    parser.addOption({QStringLiteral("threads"), QStringLiteral("处理请求的线程数 (默认 8)."),
                      QStringLiteral("n"), QStringLiteral("8")});
    parser.process(app);

    TOpacServer::TOptions options;
    if (!parseListen(parser.value(QStringLiteral("listen")), &options.Host, &options.Port))
        return fail(QStringLiteral("--listen 的格式是 host:port"), 2);
    bool ok = false;
    options.Threads = parser.value(QStringLiteral("threads")).toInt(&ok);
    if (!ok || options.Threads < 1 || options.Threads > 256)
        return fail(QStringLiteral("--threads 须在 1 到 256 之间"), 2);

    CreateDatabaseGlobals();
    try {
        if (parser.isSet(QStringLiteral("db"))) {
            options.Connection = parser.value(QStringLiteral("db"));
        } else {
            TConfiger configer;
            options.Connection = configer.GetConnectionString();
        }
        gDatabase->Open(options.Connection);
        // Only a database this version of the program has prepared: the catalogue never changes
        // the schema (the desktop program prepares and upgrades it). The version alone is read, so
        // that a role that may read only the catalogue's tables can start it.
        const int version = TSchema::StoredVersion(*gDatabase);
        if (version != TSchema::CurrentVersion())
            return fail(
                QStringLiteral("%1 的数据库版本是 %2, 本程序需要版本 %3: 请先用同一版本的桌面程序打开它一次.")
                    .arg(gDatabase->DisplayName())
                    .arg(version)
                    .arg(TSchema::CurrentVersion()),
                3);
        CreateAdminGlobals();
        options.LibraryName =
            gDatabase->Value(QStringLiteral("select top 1 CompanyName from Company")).toString().trimmed();
    } catch (const TDbError& e) {
        return fail(QStringLiteral("连接数据库失败: %1").arg(e.message()), 3);
    }
    if (options.LibraryName.isEmpty()) options.LibraryName = QStringLiteral("图书馆");

    // SIGINT and SIGTERM end the server cleanly; they are taken by sigwait below, not by handlers,
    // so they are blocked before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TOpacServer server(options);
    QString error;
    if (!server.Bind(&error)) return fail(error, 4);
    std::cerr << "lbsys-opac: listening on " << options.Host.toStdString() << ':' << server.Port()
              << std::endl;
    server.Start();
    int caught = 0;
    sigwait(&stopSignals, &caught);
    server.Stop();
    FreeAdminGlobals();
    FreeDatabaseGlobals();
    return 0;
}
