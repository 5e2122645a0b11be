#pragma once

#include <QList>
#include <QString>
#include <functional>

class TDatabase;

// The move of a library from the embedded file to a server in one step: every table of the
// system copied into an empty server database (its schema created there), then each table's
// row count and key sum compared on both sides.
class TMigration {
public:
    struct TTableCheck {
        QString table;
        qint64 sourceRows = 0, targetRows = 0;
        double sourceKeySum = 0, targetKeySum = 0;  // 0 for tables without a numeric key
        bool Matches() const { return sourceRows == targetRows && sourceKeySum == targetKeySum; }
    };
    // Called before each table is copied (done of total) and once more at the end.
    using TProgress = std::function<void(int done, int total, const QString& table)>;

    // Refuses (TDbError, Kind::Schema) a target that holds any of a library's records. A target
    // holding only what the program prepares (settings, report layouts, pick lists, operators) is
    // accepted: those rows are replaced by the file's. The copy runs in one transaction on the
    // target: a failure leaves it as it was. A mismatch after the copy raises
    // TDbError(Kind::Backup) naming the tables.
    static QList<TTableCheck> Migrate(TDatabase& source, TDatabase& target, const TProgress& progress = {});
    // Counts and key sums of one database.
    static QList<TTableCheck> Totals(TDatabase& db);

    // Whether the table holds the program's own settings (rather than the library's records):
    // such rows in a target do not stop a move.
    static bool IsSetupTable(const QString& table);
    // After a move: marks the source file as moved to the server and switches cfg.ini to it.
    static void Finish(TDatabase& source, const QString& serverConnectionString);

    // The connection string of the server given as a full connection string or as
    // "host[:port]/database user password" parts; the settings of cfg.ini switched to it.
    static void SwitchConfiguration(const QString& serverConnectionString);

    // "lbsys --migrate-to CONN": migrates the stored connection's database, prints per-table
    // results, and switches cfg.ini. Returns the process exit code.
    static int RunCommand(const QString& serverConnectionString);
};
