#pragma once

#include <QDate>
#include <QString>

class TDatabase;

// Backups of the open database: the plan kept in table [backup] (and how many automatic backups
// to keep), a backup written with the engine's own means and verified, a backup file checked
// before a restore may replace anything, and the automatic backup at exit.
class TBackup {
public:
    enum TPlan { bpNone = 0, bpEveryExit = 1, bpMonday = 2, bpFirstOfMonth = 3 };

    struct TSettings {
        int typeId = bpNone;
        QString backDir;  // with a trailing separator once saved
        // 0: one automatic backup per day (bakyyyymmdd.bak, the day's later backup replaces it);
        // N > 0: every automatic backup has its own file and the N newest are kept.
        int keep = 0;
    };

    // The row of [backup]; an empty table reads as plan 0 with no folder.
    static TSettings Load(TDatabase& db);
    // Stores plan and folder (a separator appended when the folder text does not end in one).
    // Raises TDbError.
    static void Save(TDatabase& db, const TSettings& settings);
    static QString WithTrailingSeparator(const QString& folder);

    // Raises TDbError(Kind::Backup) "备份文件夹 ... 不存在, 没有备份." when the file's folder does
    // not exist; only the program's own backup folder in the data folder is made.
    static void CheckFolder(const QString& file);
    // Writes the backup and then checks it as a restore would; raises TDbError(Kind::Backup)
    // when the folder does not exist (CheckFolder) or either fails (a file that fails the check
    // is removed).
    static void BackupTo(TDatabase& db, const QString& file);
    // Why the file may not be restored into this program's database; empty when it may.
    static QString CheckFile(TDatabase& db, const QString& file);
    // Checks (a private copy of) the file, then replaces the database with it; the database is
    // untouched when the file is refused, and put back when the restore fails. A restored database
    // of an older version is upgraded and must then pass the opening checks; its tools wait for an
    // administrator's confirmation. Returns where the replaced database is kept. Raises
    // TDbError(Kind::Backup) with the reason and the state the library is in.
    static QString RestoreFrom(TDatabase& db, const QString& file);

    // Whether the plan backs up at an exit on that day.
    static bool Due(int typeId, const QDate& day);
    // The automatic backup's file: bakyyyymmdd.bak in the folder, or with the time of day when
    // several are kept.
    static QString AutoFile(const TSettings& settings, const QDateTime& now,
                            const QString& prefix = QStringLiteral("bak"));
    // Runs the plan: returns the file written, or empty when the plan did not ask for one.
    // Raises TDbError on failure.
    static QString AutoBackup(TDatabase& db, const QDateTime& now);
};
