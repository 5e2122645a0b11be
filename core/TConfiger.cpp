#include "core/TConfiger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "core/TAppInfo.h"
#include "core/TConnectionString.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TMoveMark.h"
#include "core/TPrivateFiles.h"
#include "core/TSchema.h"
#include "core/TScramble.h"

namespace {

const QString kDb = QStringLiteral("db/");

QSettings openConfig() {
    return QSettings(TConfiger::ConfigFile(), QSettings::IniFormat);
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// cfg.ini holds the scrambled database password: only its owner may read it. The file is made
// with those permissions before the first write, and they are set again after each one.
QSettings openConfigForWriting() {
    const QString file = TConfiger::ConfigFile();
    if (!QFileInfo::exists(file)) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.setPermissions(kOwnerOnly);
    }
    return openConfig();
}

void finishWriting(QSettings& ini) {
    ini.sync();
    QFile::setPermissions(ini.fileName(), kOwnerOnly);
}

}  // namespace

QString TConfiger::DataFolder() {
    const QString home = qEnvironmentVariable("LBSYS_HOME");
    if (!home.isEmpty()) return QDir(home).absolutePath();
    const QString programFolder = QCoreApplication::applicationDirPath();
    // An installed program (in .../lib/lbsys) keeps each user's data in the user's own data folder.
    if (programFolder.endsWith(QLatin1String("/lib/lbsys"))) {
        const QString data =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lbsys");
        QDir().mkpath(data);
        return data;
    }
    return programFolder;
}

QString TConfiger::ConfigFile() {
    return DataFolder() + QStringLiteral("/cfg.ini");
}

QString TConfiger::DefaultDatabaseFile() {
    return DataFolder() + QStringLiteral("/lbsys.db");
}

TConfiger::TConfiger() {
    LoadSettings();
}

void TConfiger::LoadSettings() {
    QSettings ini = openConfig();
    auto text = [&](const char* key) { return ini.value(kDb + QLatin1String(key)).toString(); };
    auto clear = [&](const char* key) { return ScrambleText(text(key)); };
    // A missing provider means the embedded default file, so a new installation (or a cfg.ini
    // that holds only the login name) starts without questions.
    providerIdx = ini.value(kDb + QStringLiteral("providerIdx"), int(pvFile)).toInt();
    defaultCon = ini.value(kDb + QStringLiteral("defaultCon"), 1).toInt() != 0;
    mssqlServer = text("mssqlServer");
    bool ok = false;
    mssqlPort = ini.value(kDb + QStringLiteral("mssqlPort"), 5432).toInt(&ok);
    if (!ok) mssqlPort = 5432;
    mssqlDb = text("mssqlDb");
    mssqlUser = text("mssqlUser");
    mssqlPw = clear("mssqlPw");
    jetfile = clear("jetfile");
    jetUser = text("jetUser");
    jetPw = clear("jetPw");
    dipUrl = text("dipUrl");
    dipUser = text("dipUser");
}

void TConfiger::SaveSettings() {
    QSettings ini = openConfigForWriting();
    auto put = [&](const char* key, const QVariant& value) { ini.setValue(kDb + QLatin1String(key), value); };
    put("mssqlServer", mssqlServer);
    put("mssqlPort", mssqlPort);
    put("mssqlDb", mssqlDb);
    put("mssqlUser", mssqlUser);
    put("mssqlPw", ScrambleText(mssqlPw));
    put("jetfile", ScrambleText(jetfile));
    put("jetUser", jetUser);
    put("jetPw", ScrambleText(jetPw));
    put("dipUrl", dipUrl);
    put("dipUser", dipUser);
    put("providerIdx", providerIdx);
    put("defaultCon", defaultCon ? 1 : 0);
    QString connStr;
    if (providerIdx == pvServer)
        connStr = ServerConnectionString();
    else if (providerIdx == pvFile)
        connStr = FileConnectionString();
    put("ConnStr", ScrambleText(connStr));
    finishWriting(ini);
}

namespace {

QString serverString(const QString& host, const QString& port, const QString& user, const QString& password,
                     const QString& database) {
    return TConnectionString()
        .Set(QStringLiteral("Provider"), TDatabase::kPgProvider)
        .Set(QStringLiteral("Data Source"), host)
        .Set(QStringLiteral("Port"), port)
        .Set(QStringLiteral("User ID"), user)
        .Set(QStringLiteral("Password"), password)
        .Set(QStringLiteral("Initial Catalog"), database)
        .Text();
}

QString fileString(const QString& file) {
    return TConnectionString()
        .Set(QStringLiteral("Provider"), TDatabase::kSqliteProvider)
        .Set(QStringLiteral("Data Source"), file)
        .Text();
}

}  // namespace

QString TConfiger::ServerConnectionString() const {
    return serverString(mssqlServer, QString::number(mssqlPort), mssqlUser, mssqlPw, mssqlDb);
}

QString TConfiger::FileConnectionString() const {
    return fileString(jetfile);
}

QString TConfiger::DefaultConnectionString() {
    return fileString(DefaultDatabaseFile());
}

QString TConfiger::DipConnectionString(const QStringList& lines) {
    return serverString(lines[0], lines[1], lines[2], lines[3], lines[4]);
}

QString TConfiger::GetConnectionString() {
    if (providerIdx == pvFile && defaultCon) return DefaultConnectionString();
    if (providerIdx == pvDip) return FetchDipConnection();
    return ScrambleText(openConfig().value(kDb + QStringLiteral("ConnStr")).toString());
}

QString TConfiger::FetchDipConnection() {
    // The address and user are inserted as they are, as the DIP service expects them.
    const QUrl url(QStringLiteral("%1?user=%2").arg(dipUrl, dipUser));
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(dipTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A dead address must not hold the start-up forever, whatever the transfer time-out does.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(dipTimeoutMs + 1000);
    if (!reply->isFinished()) loop.exec();
    const bool failed = reply->error() != QNetworkReply::NoError || !url.isValid() || url.scheme().isEmpty();
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();
    if (failed) {
        ShowInfo(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return QString();
    }
    QString text = QString::fromUtf8(body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (lines.size() != 5) return QString();
    return DipConnectionString(lines);
}

QString TConfiger::ReadLastLoginId() {
    return openConfig().value(QStringLiteral("Login/LastLoginId")).toString();
}

void TConfiger::WriteLastLoginId(const QString& loginId) {
    QSettings ini = openConfigForWriting();
    ini.setValue(QStringLiteral("Login/LastLoginId"), loginId);
    finishWriting(ini);
}

bool OfferKeptDatabase(const QString& file) {
    const QFileInfo live(file);
    if (live.exists() && live.size() > 0) return true;
    const QFileInfoList kept = live.absoluteDir().entryInfoList(
        {live.fileName() + QStringLiteral(".before-restore*")}, QDir::Files, QDir::Name | QDir::Reversed);
    if (kept.isEmpty()) return true;
    const QFileInfo& newest = kept.first();
    const QString question =
        QStringLiteral(
            "\r\n数据库文件 %1 %2, 但找到了恢复前保存的数据库:\r\n%3 (%4, %5 KB)\r\n\r\n"
            "这通常是一次没有完成的数据恢复留下的. 是否把它放回原处?\r\n"
            "(选\"否\"则程序不会启动, 也不会建立新的空数据库.)\t")
            .arg(file, live.exists() ? QStringLiteral("是空的") : QStringLiteral("不存在"),
                 newest.absoluteFilePath(),
                 newest.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            .arg(newest.size() / 1024);
    if (MessageBox(TMsgKind::Warning, TMsgButtons::YesNo, question) != TMsgResult::Yes) return false;
    // The empty file is moved aside, not deleted: nothing is lost whatever it was.
    if (live.exists() &&
        !QFile::rename(file, file + QStringLiteral(".empty-") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))) {
        ShowInfo(QStringLiteral("无法移走空的数据库文件 %1, 请检查文件权限.").arg(file));
        return false;
    }
    for (const char* log : {"-wal", "-shm"})
        QFile::remove(file + QString::fromLatin1(log));
    if (!QFile::rename(newest.absoluteFilePath(), file)) {
        ShowInfo(QStringLiteral("无法把 %1 改名为 %2, 请检查文件权限.").arg(newest.absoluteFilePath(), file));
        return false;
    }
    return true;
}

namespace {

// Opens the settings' database; prepares it when it has none of the system's tables. Shows the
// reason and returns false when it cannot be used.
bool tryConnect(const QString& connectionString) {
    // An empty string (no stored settings, a DIP answer that gave nothing) fails here: handed to
    // the server engine it would reach whatever server runs on this machine.
    if (connectionString.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n没有设置数据库连接参数."));
        return false;
    }
    const TConnectionParams params = TConnectionParams::Parse(connectionString);
    // Only the embedded default file is created; a named file that is missing is a mistake in the
    // settings, not a reason to start an empty database somewhere.
    if (params.IsSqlite() && !params.dataSource.isEmpty() && !QFileInfo::exists(params.dataSource) &&
        QFileInfo(params.dataSource).absoluteFilePath() !=
            QFileInfo(TConfiger::DefaultDatabaseFile()).absoluteFilePath()) {
        ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n找不到数据库文件: %1").arg(params.dataSource));
        return false;
    }
    if (params.IsSqlite() && !OfferKeptDatabase(params.dataSource)) return false;
    if (!gDatabase->Connect(connectionString)) return false;
    try {
        TSchema::Prepare(*gDatabase);
    } catch (const TDbError& e) {
        gDatabase->SetConnected(false);
        ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.message()));
        return false;
    }
    return true;
}

}  // namespace

namespace {

// A file whose library was moved to a server: asks whether to connect to the server instead. True
// when the settings now name the server (the file is closed); false to go on with the file.
bool offerMovedServer(TConfiger& configer) {
    if (gDatabase->IsSqlServer()) return false;
    const std::optional<TMoveMark> mark = TMoveMark::Read(*gDatabase);
    if (!mark) return false;
    const QString text =
        QStringLiteral(
            "\r\n数据库文件 %1 中的数据已于 %2 迁移到服务器上的%3, 此后的数据都在服务器上, "
            "文件中的数据已经过时.\r\n\r\n是否改为连接服务器?\r\n"
            "选 \"否\" 仍打开此文件, 在其中所做的修改不会出现在服务器上.\t")
            .arg(gDatabase->GetDataSource(), mark->when.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                 mark->ServerName());
    if (MessageBox(TMsgKind::Warning, TMsgButtons::YesNo, text) != TMsgResult::Yes) return false;
    const TConnectionParams p = TConnectionParams::Parse(mark->server);
    // The server's password is the one stored for that server and login; another server starts
    // without one, and the connection window asks when it is needed.
    const bool sameLogin = configer.mssqlServer == p.dataSource && configer.mssqlUser == p.user;
    configer.providerIdx = TConfiger::pvServer;
    configer.mssqlServer = p.dataSource;
    if (p.port > 0) configer.mssqlPort = p.port;
    configer.mssqlDb = p.database;
    configer.mssqlUser = p.user;
    if (!sameLogin) configer.mssqlPw.clear();
    configer.SaveSettings();
    gDatabase->SetConnected(false);
    return true;
}

}  // namespace

bool ConnectAtStartup(TConfiger& configer, const std::function<bool(TConfiger&)>& askSettings) {
    // Readers' identity numbers and the operators' password hashes are the owner's only: what the
    // program writes from here on, and what earlier versions left readable.
    privatefiles::RestrictNewFiles();
    privatefiles::TightenDataFolder(TConfiger::DataFolder());
    for (;;) {
        if (tryConnect(configer.GetConnectionString())) {
            if (!offerMovedServer(configer)) break;
            continue;
        }
        if (!askSettings || !askSettings(configer)) break;
        QCoreApplication::processEvents();
    }
    return gDatabase->Connected();
}
