#include "maintenance/TBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "admin/TKeyValue2.h"
#include "core/TConfiger.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TPrivateFiles.h"
#include "core/TSchema.h"
#include "maintenance/TLink.h"

namespace {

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
    TKeyValue2 settings;
    settings.SetDatabase(&db);
    s.keep = settings.GetInt(TKeyValue2::kBackupKeep);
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
    TKeyValue2 stored;
    stored.SetDatabase(&db);
    stored.SetInt(TKeyValue2::kBackupKeep, qMax(0, settings.keep));
    tx.Commit();
}

namespace {

// A default as the engines spell it back ("0", "(0)", "'0'", "0::integer") in one form.
QString plainDefault(QString text) {
    text = text.section(QStringLiteral("::"), 0, 0);
    text.remove(u'(').remove(u')').remove(u'\'').remove(u' ');
    return text;
}

// Why the structure the file would create is not this system's schema, item by item: tables,
// columns with their types and defaults, indexes; nothing else (triggers, views, functions,
// rules) may come with it.
QStringList foreignParts(const TEngine& engine, const TEngine::TBackupContents& contents) {
    QStringList wrong;
    QStringList known;
    for (const TTableDef& t : TSchema::Tables())
        known << t.name.toLower();
    for (const QString& t : contents.tables)
        if (!known.contains(t.toLower()) &&
            t.compare(QLatin1String("schemaversion"), Qt::CaseInsensitive) != 0)
            wrong << QStringLiteral("多余的数据表 %1").arg(t);
    QStringList indexes;
    for (const TIndexDef& ix : TSchema::Indexes())
        indexes << ix.name.toLower();
    // The pair tables were indexed apart from their key before version 4.
    if (contents.version < 4)
        indexes << QStringLiteral("ix_bookgrams_gram") << QStringLiteral("ix_journalgrams_gram");
    // Loans were indexed by LoanDate alone before version 5.
    if (contents.version < 5) indexes << QStringLiteral("ix_loans_loandate");
    // Books were indexed by CataId alone before version 8.
    if (contents.version < 8) indexes << QStringLiteral("ix_books_cataid");
    for (const QString& o : contents.objects) {
        const QString index = o.section(u' ', 1);
        if (o.startsWith(QLatin1String("index ")) && contents.indexes.contains(index) &&
            indexes.contains(index.toLower()))
            continue;
        wrong << QStringLiteral("不属于本系统的对象 %1").arg(o);
    }
    auto checkColumns = [&](const QString& table, const std::vector<TColumnDef>& declared) {
        const auto it = contents.columns.constFind(table.toLower());
        if (it == contents.columns.constEnd()) return;
        QStringList seen;
        for (const TColumnDef& c : declared) {
            const auto col = std::find_if(it->begin(), it->end(), [&](const TEngine::TBackupColumn& f) {
                return f.name.compare(c.name, Qt::CaseInsensitive) == 0;
            });
            if (col == it->end()) {
                wrong << QStringLiteral("数据表 %1 缺少列 %2").arg(table, c.name);
                continue;
            }
            seen << col->name.toLower();
            const QString type = engine.StoredType(c.kind, c.size);
            if (col->type.compare(type, Qt::CaseInsensitive) != 0)
                wrong << QStringLiteral("列 %1.%2 的类型是 %3, 应为 %4").arg(table, c.name, col->type, type);
            else if (plainDefault(col->defaultValue) != plainDefault(c.defaultValue))
                wrong << QStringLiteral("列 %1.%2 的默认值是 \"%3\", 应为 \"%4\"")
                             .arg(table, c.name, col->defaultValue, c.defaultValue);
        }
        for (const TEngine::TBackupColumn& f : *it)
            if (!seen.contains(f.name.toLower()))
                wrong << QStringLiteral("数据表 %1 多余的列 %2").arg(table, f.name);
    };
    for (const TTableDef& t : TSchema::Tables())
        checkColumns(t.name, t.columns);
    checkColumns(QStringLiteral("schemaversion"), {{QStringLiteral("Id"), TColumnKind::Integer, 0, {}},
                                                   {QStringLiteral("Version"), TColumnKind::Integer, 0, {}}});
    return wrong;
}

}  // namespace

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
    const QStringList wrong = foreignParts(*db.Engine(), contents);
    if (!wrong.isEmpty())
        return QStringLiteral("文件中的数据库结构与本系统的不同, 没有恢复任何内容: %1%2")
            .arg(wrong.mid(0, 6).join(QStringLiteral("; ")),
                 wrong.size() > 6 ? QStringLiteral(" 等 %1 处").arg(wrong.size()) : QString());
    return {};
}

void TBackup::CheckFolder(const QString& file) {
    const QFileInfo info(file);
    if (info.absoluteDir().exists()) return;
    // The program's own backup folder is made on first use; any other folder is the operator's
    // and a mistyped or unplugged one is said at once, not made: a backup nobody looks for is no
    // backup.
    const QString own = QDir(TConfiger::DataFolder() + QStringLiteral("/backup")).absolutePath();
    if (info.absolutePath() == own && privatefiles::MakePrivateFolder(own)) return;
    throw backupError(
        QStringLiteral("备份文件夹 %1 不存在, 没有备份.").arg(QDir::toNativeSeparators(info.absolutePath())));
}

void TBackup::BackupTo(TDatabase& db, const QString& file) {
    CheckFolder(file);
    db.Engine()->BackupTo(file);
    // A backup is only worth keeping when it would restore.
    const QString why = CheckFile(db, file);
    if (!why.isEmpty()) {
        QFile::remove(file);
        throw backupError(QStringLiteral("备份文件写入后检查未通过, 已删除: %1").arg(why));
    }
}

QString TBackup::RestoreFrom(TDatabase& db, const QString& file) {
    // The file checked is the file restored: a private copy nobody else can change in between.
    const QString work = TConfiger::DataFolder() + QStringLiteral("/restore");
    if (!privatefiles::MakePrivateFolder(work))
        throw backupError(QStringLiteral("无法创建目录 %1, 数据库没有改变.").arg(work));
    const QString copy = work + QStringLiteral("/incoming.bak");
    struct Removed {
        QString file;
        ~Removed() { QFile::remove(file); }
    } removed{copy};
    QString failure;
    if (!QFileInfo(file).isFile())
        throw backupError(QStringLiteral("该文件不能用于恢复: 找不到文件 %1.").arg(file));
    if (!privatefiles::CopySynced(file, copy, &failure))
        throw backupError(QStringLiteral("恢复时复制文件失败, 数据库没有改变: %1").arg(failure));
    const QString why = CheckFile(db, copy);
    if (!why.isEmpty()) throw backupError(QStringLiteral("该文件不能用于恢复: %1").arg(why));
    return db.Engine()->RestoreFrom(copy, [&db] {
        // A backup of an earlier version is brought up to the current one, and then must be
        // exactly this system's database before it stays.
        TSchema::Prepare(db);
        const TSchemaCheck check = CheckSchema(db);
        if (check.verdict != TSchemaCheck::Ours) throw TDbError(TDbError::Kind::Schema, check.message);
        // Tools start programs: those that came with the file wait for an administrator.
        TLink::HoldAll(db);
    });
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
