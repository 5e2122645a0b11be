#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/TEngine.h"

class TDatabase;

// The database schema, declared once; each engine's DDL is generated from it.
struct TColumnDef {
    QString name;
    TColumnKind kind;
    int size = 0;          // text width the system handles (informational on both engines)
    QString defaultValue;  // SQL literal, or empty
};

struct TTableDef {
    QString name;
    std::vector<TColumnDef> columns;
    QString primaryKey;  // empty: none; an Identity column is its own key
};

struct TIndexDef {
    QString name;
    QString table;
    QString columns;  // "ReaderId, ReturnDate"
    QString where;    // partial index condition, or empty
    bool unique = false;
};

// What a connected database holds, judged without changing anything in it.
struct TSchemaCheck {
    enum Verdict {
        Ours,      // this system's tables with their columns, at this program's version or older
        Empty,     // no tables at all: the schema may be created in it
        Foreign,   // tables of another application and none of ours
        Mismatch,  // some of our tables missing, or our table names with other columns
        Newer      // prepared by a newer version of the program
    };
    Verdict verdict = Empty;
    int version = 0;  // the stored schema version (0 when there is none)
    QString message;  // for the operator, naming the database; empty for Ours and Empty
};

class TSchema {
public:
    // The version a database prepared by this program carries.
    static int CurrentVersion();
    static const std::vector<TTableDef>& Tables();
    static const std::vector<TIndexDef>& Indexes();
    static QStringList TableNames();

    // Creates every table, key, index and required row on an empty database, or upgrades a
    // database of this system to the current version step by step. Any other verdict of
    // CheckSchema raises TDbError(Kind::Schema) with its message, and the database is left as it was.
    static void Prepare(TDatabase& db);
    // The stored schema version: 0 when the database has none of the system's tables.
    static int StoredVersion(TDatabase& db);
    // The DDL statements that create one table on the connected engine.
    static QStringList CreateTableSql(const TTableDef& table, const TEngine& engine);
};

// Looks at the connected database and says whether it is this system's; reads only. Start-up
// refuses anything but Ours and Empty, and so does a restore before it replaces a database.
TSchemaCheck CheckSchema(TDatabase& db);
