#include "maintenance/TBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/TConfiger.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TSchema.h"

namespace {

// The number of automatic backups to keep lives among the numbered settings.
const int kBackupKeepSetting = 20;

TDbError backupError(const QString& message) {
    return TDbError(TDbError::Kind::Backup, message);
}

}  // namespace

TBackup::TSettings TBackup::Load(TDatabase& db) {
    TSettings s;
    TDataSet ds;
    db.Fetch(QStringLiteral("select * from [backup]"), {}, ds, false);
    if (!ds.IsEmpty()) {
        s.typeId = ds.FieldByName(QStringLiteral("TypeId"))->AsInteger();
        s.backDir = ds.FieldByName(QStringLiteral("BackDir"))->AsString();
    }
    s.keep = db.Value(QStringLiteral("select Vint from keyvalue where KeyId=:KeyId"),
                      {DBParam(QStringLiteral("KeyId"), kBackupKeepSetting)})
                 .toInt();
    return s;
}

QString TBackup::WithTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

void TBackup::Save(TDatabase& db, const TSettings& settings) {
    TTransaction tx(db);
    db.ExecuteSqlCommand(QStringLiteral("update [backup] set TypeId=:TypeId, BackDir=:BackDir"),
                         {DBParam(QStringLiteral("TypeId"), settings.typeId),
                          DBParam(QStringLiteral("BackDir"), WithTrailingSeparator(settings.backDir))});
    db.UpdateOrInsert(QStringLiteral("update keyvalue set Vint=:Vint where KeyId=:KeyId"),
                      QStringLiteral("insert into keyvalue(KeyId, Vint) values (:KeyId, :Vint)"),
                      {DBParam(QStringLiteral("KeyId"), kBackupKeepSetting),
                       DBParam(QStringLiteral("Vint"), qMax(0, settings.keep))});
    tx.Commit();
}

QString TBackup::CheckFile(TDatabase& db, const QString& file) {
    TEngine::TBackupContents contents;
    try {
        contents = db.Engine()->ReadBackup(file);
    } catch (const TDbError& e) {
        return e.message();
    }
    QStringList missing;
    for (const QString& table : TSchema::TableNames())
        if (!contents.tables.contains(table, Qt::CaseInsensitive)) missing << table;
    if (!missing.isEmpty())
        return QStringLiteral("文件中没有本系统的数据表(缺少 %1), 它不是本系统的数据库备份.")
            .arg(missing.mid(0, 5).join(QStringLiteral(", ")));
    if (contents.version > TSchema::CurrentVersion())
        return QStringLiteral("备份文件的数据库版本(%1)比本程序(%2)新, 请使用新版本的程序恢复.")
            .arg(contents.version)
            .arg(TSchema::CurrentVersion());
    return {};
}

void TBackup::BackupTo(TDatabase& db, const QString& file) {
    const QFileInfo info(file);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
        throw backupError(QStringLiteral("备份目录 %1 不存在, 也无法创建.").arg(info.absolutePath()));
    db.Engine()->BackupTo(file);
    // A backup is only worth keeping when it would restore.
    const QString why = CheckFile(db, file);
    if (!why.isEmpty()) {
        QFile::remove(file);
        throw backupError(QStringLiteral("备份文件写入后检查未通过, 已删除: %1").arg(why));
    }
}

void TBackup::RestoreFrom(TDatabase& db, const QString& file) {
    const QString why = CheckFile(db, file);
    if (!why.isEmpty()) throw backupError(QStringLiteral("该文件不能用于恢复: %1").arg(why));
    db.Engine()->RestoreFrom(file);
    // A backup of an earlier version is brought up to the current one.
    TSchema::Prepare(db);
}

bool TBackup::Due(int typeId, const QDate& day) {
    switch (typeId) {
        case bpEveryExit:
            return true;
        case bpMonday:
            return day.dayOfWeek() == Qt::Monday;
        case bpFirstOfMonth:
            return day.day() == 1;
        default:
            return false;
    }
}

QString TBackup::AutoFile(const TSettings& settings, const QDateTime& now, const QString& prefix) {
    // Without a folder the backups go to the data folder's "backup" folder.
    QString dir = settings.backDir.isEmpty() ? TConfiger::DataFolder() + QStringLiteral("/backup/")
                                             : WithTrailingSeparator(settings.backDir);
    const QString stamp = settings.keep > 0 ? now.toString(QStringLiteral("yyyyMMdd-hhmmss"))
                                            : now.date().toString(QStringLiteral("yyyyMMdd"));
    return QStringLiteral("%1%2%3.bak").arg(dir, prefix, stamp);
}

QString TBackup::AutoBackup(TDatabase& db, const QDateTime& now) {
    const TSettings s = Load(db);
    if (!Due(s.typeId, now.date())) return {};
    const QString file = AutoFile(s, now);
    BackupTo(db, file);
    if (s.keep > 0) {
        // The names sort by time: everything after the newest N goes.
        static const QRegularExpression name(QStringLiteral(R"(^bak\d{8}(-\d{6})?\.bak$)"));
        QDir dir = QFileInfo(file).absoluteDir();
        QStringList backups;
        for (const QString& f :
             dir.entryList({QStringLiteral("bak*.bak")}, QDir::Files, QDir::Name | QDir::Reversed))
            if (name.match(f).hasMatch()) backups << f;
        for (int i = s.keep; i < backups.size(); ++i)
            dir.remove(backups[i]);
    }
    return file;
}
