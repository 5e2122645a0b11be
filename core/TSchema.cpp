#include "core/TSchema.h"

#include <algorithm>
#include <functional>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TSearchKeys.h"

namespace {

using K = TColumnKind;

TColumnDef I(const char* n, const char* def = "") {
    return {QString::fromLatin1(n), K::Integer, 0, QString::fromLatin1(def)};
}
TColumnDef F(const char* n, const char* def = "") {
    return {QString::fromLatin1(n), K::Float, 0, QString::fromLatin1(def)};
}
TColumnDef D(const char* n) {
    return {QString::fromLatin1(n), K::DateTime, 0, {}};
}
TColumnDef B(const char* n) {
    return {QString::fromLatin1(n), K::Boolean, 0, {}};
}
TColumnDef T(const char* n, int size = 50) {
    return {QString::fromLatin1(n), K::Text, size, {}};
}
TColumnDef M(const char* n) {
    return {QString::fromLatin1(n), K::Memo, 0, {}};
}
TColumnDef Blob(const char* n) {
    return {QString::fromLatin1(n), K::Blob, 0, {}};
}

std::vector<TTableDef> buildTables() {
    return {
        {"books",
         {I("Id"),          T("Code"),          T("Name"),         T("Ping"),
          T("Author"),      T("ISBN"),          I("CataId"),       T("Zhong"),
          T("Shou"),        T("Publisher"),     T("Pubdate"),      T("Kai"),
          T("Binding"),     T("Language"),      T("Belongs", 250), T("Pages"),
          T("Appendix"),    T("Location"),      F("Price"),        D("Getdate"),
          M("Contents"),    T("Notes", 250),    I("QtyLib", "0"),  I("QtyLoan", "0"),
          I("QtyOff", "0"), I("TimesLoan", "0")},
         "Id"},
        {"journals",
         {I("Id"),          T("Code"),          T("Name"),      T("Ping"),        T("Editor"),
          T("ISSN"),        I("CataId"),        T("Publisher"), T("PubPeriod"),   T("YearNo"),
          T("TotalNo"),     T("Lang"),          T("Kai"),       T("Location"),    T("Appendix"),
          F("Price"),       D("Getdate"),       M("Contents"),  I("QtyLib", "0"), I("QtyLoan", "0"),
          I("QtyOff", "0"), I("TimesLoan", "0")},
         "Id"},
        {"catalogs",
         {I("Id"), T("Code", 0), T("Mark"), T("Name"), T("Note"), I("SlfId"), I("PrtId", "0")},
         "Id"},
        {"publishers", {I("Id"), T("Name"), T("ISBN"), T("Addr")}, "Id"},
        {"readers",
         {I("Id"), T("Code"), T("Name"), T("Ping"), T("Sex"), I("KindId"), T("Tel"), T("Dept"), D("Adddate"),
          T("Address"), T("IDCode"), T("Notes"), I("StateId", "1"), I("Loaning", "0"), I("Loanall", "0"),
          I("Loanover", "0"), F("Deposit", "0"), T("Pin", 0)},
         "Id"},
        {"readerskind",
         {I("Id"), T("Name", 30), I("BookTop", "1"), I("BookDays", "15"), I("BookRelet", "15"),
          I("JourTop", "1"), I("JourDays", "10"), I("JourRelet", "10")},
         "Id"},
        {"readerstate", {I("Id"), T("Name")}, "Id"},
        {"readersphoto", {I("ReaderId"), T("Ext", 10), Blob("Photo")}, "ReaderId"},
        {"loans",
         {I("Id"), D("LoanDate"), I("ReaderId"), I("BookId"), I("JourId"), T("Loanman", 0), D("ShldretDate"),
          D("RenewDate"), T("Renewman", 0), D("ReturnDate"), T("Returnman", 0), I("OverDays"), F("Overfund")},
         "Id"},
        {"writeoffs",
         {I("Id"), D("Offdate"), T("Offman", 0), I("BookId"), I("JourId"), I("LoanId"), T("Reason")},
         "Id"},
        {"fines",
         {I("Id"), I("OffId"), I("LoanId"), D("Finedate"), T("Fineman", 0), F("Finefund", "0"),
          T("Finenote", 0), I("PaytypeId", "0")},
         "Id"},
        {"finetypes", {I("Id"), T("Name", 0)}, "Id"},
        {"charges", {I("Id"), D("Chardate"), F("Charfund", "0"), I("ReaderId"), T("Charman", 0)}, "Id"},
        {"operator",
         {T("LoginId", 0), T("Password", 0), T("Name", 0), T("Contact", 0), T("Note", 0), M("Rights"),
          M("Menus")},
         "LoginId"},
        {"options", {I("Key"), T("Label", 0), M("List")}, "Key"},
        {"keyvalue", {I("KeyId"), M("Vstr"), I("Vint"), F("Vfloat"), B("Vbool")}, "KeyId"},
        {"Company",
         {I("Id"), T("CompanyName", 0), T("Manager", 0), T("Tel", 0), T("Fax", 0), T("Address", 0),
          T("Zip", 0), M("Profile"), B("Updated")},
         "Id"},
        {"report", {I("Id"), I("GrpId"), T("Title", 0), Blob("Fr3File")}, "Id"},
        {"link",
         {{QStringLiteral("Id"), K::Identity, 0, {}},
          I("GroupId", "0"),
          T("Title", 0),
          T("lpFile", 0),
          T("lpParameters", 0),
          T("Note", 0)},
         ""},
        {"syscols", {I("F02"), M("F06")}, "F02"},
        {"backup", {I("TypeId", "0"), T("BackDir", 0)}, ""},
        // The key of each title's ISBN (ISSN), kept by the saves (core/TSearchKeys).
        {"bookisbns", {I("Id"), T("Number")}, "Id"},
        {"journalissns", {I("Id"), T("Number")}, "Id"},
        // The character pairs of each title's keyword columns, kept by the saves (core/TSearchKeys),
        // keyed by pair and title: the key is the index the search reads.
        {"bookgrams", {I("Gram"), I("Id")}, "Gram, Id"},
        {"journalgrams", {I("Gram"), I("Id")}, "Gram, Id"},
    };
}

// The schema version that added a table; the others are there since version 1.
int sinceVersion(const QString& table) {
    if (table == QLatin1String("bookisbns") || table == QLatin1String("journalissns")) return 2;
    if (table == QLatin1String("bookgrams") || table == QLatin1String("journalgrams")) return 3;
    return 1;
}

std::vector<TIndexDef> buildIndexes() {
    return {
        {"ix_books_code", "books", "Code", ""},
        {"ix_books_isbn", "books", "ISBN", ""},
        {"ix_books_ping", "books", "Ping", ""},
        // The books of a class, and the class totals' stock (copies and their value per class)
        // read from the index alone instead of every book row (version 8: it replaces one on
        // CataId only).
        {"ix_books_cata_stock", "books", "CataId, QtyLib, QtyOff, QtyLoan, Price", ""},
        // The titles and readers added on a day (the today views) or in a period.
        {"ix_books_getdate", "books", "Getdate", ""},
        {"ix_journals_code", "journals", "Code", ""},
        {"ix_journals_issn", "journals", "ISSN", ""},
        {"ix_journals_ping", "journals", "Ping", ""},
        {"ix_journals_cataid", "journals", "CataId", ""},
        {"ix_journals_getdate", "journals", "Getdate", ""},
        {"ix_catalogs_code", "catalogs", "Code", ""},
        // Each node has its own tree number: two workstations taking the same one get an error.
        {"ix_catalogs_slfid", "catalogs", "SlfId", "", true},
        {"ix_catalogs_prtid", "catalogs", "PrtId", ""},
        {"ix_readers_code", "readers", "Code", ""},
        {"ix_readers_ping", "readers", "Ping", ""},
        {"ix_readers_adddate", "readers", "Adddate", ""},
        // A reader's open loans; the composite index also serves "loans of a reader".
        {"ix_loans_reader", "loans", "ReaderId, ReturnDate", ""},
        {"ix_loans_book", "loans", "BookId", ""},
        {"ix_loans_jour", "loans", "JourId", ""},
        // Loans of a period: the rankings and category totals count them per book, journal or
        // reader from this index alone, without reading the rows (it replaces one on LoanDate
        // only, version 5).
        {"ix_loans_date_items", "loans", "LoanDate, BookId, JourId, ReaderId", ""},
        // A reader's loans of a period, counted in reader order: the reader ranking.
        {"ix_loans_reader_date", "loans", "ReaderId, LoanDate", ""},
        // Items still out by due date, and returns by day; a plain ReturnDate index misleads SQLite.
        {"ix_loans_due_open", "loans", "ShldretDate", "ReturnDate is null"},
        {"ix_loans_returned", "loans", "ReturnDate", "ReturnDate is not null"},
        {"ix_loans_renewdate", "loans", "RenewDate", "RenewDate is not null"},
        {"ix_writeoffs_loan", "writeoffs", "LoanId", ""},
        {"ix_writeoffs_book", "writeoffs", "BookId", ""},
        {"ix_writeoffs_jour", "writeoffs", "JourId", ""},
        {"ix_writeoffs_offdate", "writeoffs", "Offdate", ""},
        {"ix_fines_loan", "fines", "LoanId", ""},
        {"ix_fines_off", "fines", "OffId", ""},
        {"ix_fines_finedate", "fines", "Finedate", ""},
        {"ix_charges_reader", "charges", "ReaderId", ""},
        {"ix_charges_chardate", "charges", "Chardate", ""},
        {"ix_report_grp", "report", "GrpId", ""},
        {"ix_bookisbns_number", "bookisbns", "Number", ""},
        {"ix_journalissns_number", "journalissns", "Number", ""},
    };
}

const QString kVersionTable = QStringLiteral("schemaversion");

// The required rows, each inserted only when missing, so that the step can run again.
QStringList requiredRowsSql() {
    auto ensure = [](const QString& table, const QString& columns, const QString& values,
                     const QString& key) {
        return QStringLiteral("insert into %1(%2) select %3 where not exists (select 1 from %1 where %4)")
            .arg(table, columns, values, key);
    };
    return {
        ensure("operator", "LoginId, [Password], Name, Rights, Menus", "'sa', '', '系统管理员', '', ''",
               "LoginId='sa'"),
        ensure("readerstate", "Id, Name", "1, '正常'", "Id=1"),
        ensure("readerstate", "Id, Name", "2, '挂失'", "Id=2"),
        ensure("readerstate", "Id, Name", "3, '停用'", "Id=3"),
        ensure("finetypes", "Id, Name", "1, '以后再罚'", "Id=1"),
        ensure("finetypes", "Id, Name", "2, '从押金中支付'", "Id=2"),
        ensure("finetypes", "Id, Name", "3, '现金支付'", "Id=3"),
        QStringLiteral(
            "insert into [backup](TypeId, BackDir) select 0, '' where not exists (select 1 from [backup])"),
    };
}

struct Step {
    int version;
    std::function<void(TDatabase&)> apply;
};

// Version 1: every table, index and required row.
void createAll(TDatabase& db) {
    TEngine& e = *db.Engine();
    if (e.IsServer()) db.ExecuteSql(QStringLiteral("create extension if not exists citext schema public"));
    for (const TTableDef& t : TSchema::Tables())
        if (!e.TableExists(t.name))
            for (const QString& sql : TSchema::CreateTableSql(t, e))
                db.ExecuteSql(sql);
    for (const TIndexDef& ix : TSchema::Indexes()) {
        QStringList cols;
        for (const QString& c : ix.columns.split(u','))
            cols << e.QuoteName(c.trimmed());
        QString sql = QStringLiteral("create %1index if not exists %2 on %3(%4)")
                          .arg(ix.unique ? QStringLiteral("unique ") : QString(), ix.name,
                               e.QuoteName(ix.table), cols.join(QStringLiteral(", ")));
        if (!ix.where.isEmpty()) sql += QStringLiteral(" where ") + ix.where;
        db.ExecuteSql(sql);
    }
    for (const QString& sql : requiredRowsSql())
        db.ExecuteSql(sql);
}

void rekeyGrams(TDatabase& db) {
    TEngine& e = *db.Engine();
    for (const TTableDef& t : TSchema::Tables()) {
        if (t.name != QLatin1String("bookgrams") && t.name != QLatin1String("journalgrams")) continue;
        // Copied whole, also when an upgrade from before the pairs has just made the table keyed:
        // the old table goes, and with it its index.
        TTableDef keyed = t;
        keyed.name = t.name + QStringLiteral("_keyed");
        for (const QString& sql : TSchema::CreateTableSql(keyed, e))
            db.ExecuteSql(sql);
        db.ExecuteSql(
            QStringLiteral("insert into %1(Gram, Id) select distinct Gram, Id from %2 order by Gram, Id")
                .arg(keyed.name, t.name));
        db.ExecuteSql(QStringLiteral("drop table %1").arg(t.name));
        db.ExecuteSql(QStringLiteral("alter table %1 rename to %2").arg(keyed.name, t.name));
        // A new table has no statistics yet: without them the server's planner read all of a
        // common pair's list for every keyword until its next automatic analysis.
        db.ExecuteSql(QStringLiteral("analyze %1").arg(t.name));
    }
}

// Adds the declared columns a table of an older database lacks (each kept null in the rows there).
void addMissingColumns(TDatabase& db, const QString& table) {
    TEngine& e = *db.Engine();
    TDataSet have;
    db.Fetch(QStringLiteral("select * from %1 where 1=0").arg(e.QuoteName(table)), {}, have, false);
    for (const TTableDef& t : TSchema::Tables()) {
        if (t.name != table) continue;
        for (const TColumnDef& c : t.columns)
            if (!have.FindField(c.name))
                db.ExecuteSql(
                    QStringLiteral("alter table %1 add column %2 %3")
                        .arg(e.QuoteName(table), e.QuoteName(c.name), e.ColumnType(c.kind, c.size)));
    }
}

const std::vector<Step>& steps() {
    static const std::vector<Step> s = {
        {1, createAll},
        // Look-ups by ISBN and ISSN through stored keys (computed in the next step).
        {2, createAll},
        // Keyword searches through character pairs; the keys of the titles already there.
        {3,
         [](TDatabase& db) {
             createAll(db);
             searchkeys::RebuildAll(db);
         }},
        // The pair tables keyed by (Gram, Id) instead of carrying a separate index of both: on the
        // file engine the pairs are then stored once, in the key's order, without row ids.
        {4, rekeyGrams},
        // The statistics' covering loan indexes; the plain LoanDate index they replace goes.
        {5,
         [](TDatabase& db) {
             createAll(db);
             db.ExecuteSql(QStringLiteral("drop index if exists ix_loans_loandate"));
         }},
        // The titles and readers by the day they were added.
        {6, createAll},
        // The readers' PINs of the web catalogue's sign-in, salted hashes as the operators'
        // passwords; a reader without one cannot sign in.
        {7, [](TDatabase& db) { addMissingColumns(db, QStringLiteral("readers")); }},
        // The class totals' covering index of the books' stock; the plain CataId index it
        // replaces goes.
        {8,
         [](TDatabase& db) {
             createAll(db);
             db.ExecuteSql(QStringLiteral("drop index if exists ix_books_cataid"));
             db.ExecuteSql(QStringLiteral("analyze books"));
         }},
    };
    return s;
}

void writeVersion(TDatabase& db, int version) {
    db.ExecuteSql(QStringLiteral("create table if not exists %1 (Id integer primary key, Version integer)")
                      .arg(kVersionTable));
    if (db.ExecuteSql(QStringLiteral("update %1 set Version=:V where Id=1").arg(kVersionTable),
                      {DBParam(QStringLiteral("V"), version)}) != 1)
        db.ExecuteSql(QStringLiteral("insert into %1(Id, Version) values (1, :V)").arg(kVersionTable),
                      {DBParam(QStringLiteral("V"), version)});
}

}  // namespace

int TSchema::CurrentVersion() {
    return steps().back().version;
}

const std::vector<TTableDef>& TSchema::Tables() {
    static const std::vector<TTableDef> tables = [] {
        std::vector<TTableDef> t = buildTables();
        QStringList names;
        for (const auto& table : t) {
            names << table.name;
            for (const auto& c : table.columns)
                names << c.name;
        }
        RegisterCanonicalNames(names);
        return t;
    }();
    return tables;
}

const std::vector<TIndexDef>& TSchema::Indexes() {
    static const std::vector<TIndexDef> ix = buildIndexes();
    return ix;
}

QStringList TSchema::TableNames() {
    QStringList n;
    for (const auto& t : Tables())
        n << t.name;
    return n;
}

QStringList TSchema::CreateTableSql(const TTableDef& table, const TEngine& engine) {
    QStringList key;
    for (const QString& c : table.primaryKey.split(u',', Qt::SkipEmptyParts))
        key << c.trimmed();
    QStringList cols;
    for (const TColumnDef& c : table.columns) {
        QString def = engine.QuoteName(c.name) + u' ' + engine.ColumnType(c.kind, c.size);
        if (key.contains(c.name)) def += QStringLiteral(" not null");
        if (!c.defaultValue.isEmpty()) def += QStringLiteral(" default ") + c.defaultValue;
        cols << def;
    }
    if (!key.isEmpty()) {
        QStringList quoted;
        for (const QString& c : key)
            quoted << engine.QuoteName(c);
        cols << QStringLiteral("primary key (%1)").arg(quoted.join(QStringLiteral(", ")));
    }
    QString sql = QStringLiteral("create table %1 (%2)")
                      .arg(engine.QuoteName(table.name), cols.join(QStringLiteral(", ")));
    // A table keyed by several columns holds nothing but its key (the character pairs): on the file
    // engine it is stored in the key's order alone instead of as rows with an index beside them.
    if (key.size() > 1 && !engine.IsServer()) sql += QStringLiteral(" without rowid");
    return {sql};
}

int TSchema::StoredVersion(TDatabase& db) {
    TEngine& e = *db.Engine();
    if (e.TableExists(kVersionTable)) {
        const QVariant v = db.Value(QStringLiteral("select Version from %1 where Id=1").arg(kVersionTable));
        if (!v.isNull()) return v.toInt();
    }
    for (const TTableDef& t : Tables())
        if (sinceVersion(t.name) == 1 && !e.TableExists(t.name)) return 0;
    return 1;
}

namespace {

bool containsName(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

// A few names for a message; the rest is summarised.
QString someNames(const QStringList& names) {
    const int shown = 8;
    QString text = QStringList(names.mid(0, shown)).join(QStringLiteral(", "));
    if (names.size() > shown) text += QStringLiteral(" 等 %1 个").arg(names.size());
    return text;
}

}  // namespace

TSchemaCheck CheckSchema(TDatabase& db) {
    TEngine& e = *db.Engine();
    const QString where = db.DisplayName();
    const QStringList existing = e.TableNames();
    QStringList present;
    for (const TTableDef& t : TSchema::Tables())
        if (containsName(existing, t.name)) present << t.name;
    // The tables a database of the version should have and lacks.
    auto missingAt = [&](int version) {
        QStringList missing;
        for (const TTableDef& t : TSchema::Tables())
            if (sinceVersion(t.name) <= std::max(version, 1) && !containsName(existing, t.name))
                missing << t.name;
        return missing;
    };
    const bool hasVersion = containsName(existing, kVersionTable);

    TSchemaCheck check;
    if (existing.isEmpty()) return check;
    if (present.isEmpty() && !hasVersion) {
        check.verdict = TSchemaCheck::Foreign;
        check.message = QStringLiteral(
                            "%1 不是本系统的数据库: 其中有其他程序的数据表 (%2), 没有本系统的数据表.\r\n"
                            "程序没有对它做任何修改, 请选择本系统的数据库.")
                            .arg(where, someNames(existing));
        return check;
    }
    if (hasVersion) {
        const QVariant v = db.Value(QStringLiteral("select Version from %1 where Id=1").arg(kVersionTable));
        check.version = v.isNull() ? 0 : v.toInt();
    } else if (missingAt(1).isEmpty()) {
        check.version = 1;  // complete, prepared before versions were recorded
    }
    if (check.version > TSchema::CurrentVersion()) {
        check.verdict = TSchemaCheck::Newer;
        check.message =
            QStringLiteral("%1 的版本(%2)比本程序(%3)新, 请使用新版本的程序.")
                .arg(where, QString::number(check.version), QString::number(TSchema::CurrentVersion()));
        return check;
    }
    const QStringList missing = missingAt(check.version);
    if (!missing.isEmpty() || check.version <= 0) {
        check.verdict = TSchemaCheck::Mismatch;
        check.message =
            QStringLiteral("%1 中缺少以下数据表: %2\r\n这不是一个完整的本系统数据库, 没有对它做任何修改.")
                .arg(where, someNames(missing.isEmpty() ? QStringList{kVersionTable} : missing));
        return check;
    }
    // The columns are those of the declaration only at its own version; older databases get
    // theirs from the upgrade steps.
    if (check.version == TSchema::CurrentVersion()) {
        QStringList wrong;
        for (const TTableDef& t : TSchema::Tables()) {
            TDataSet ds;
            db.Fetch(QStringLiteral("select * from %1 where 1=0").arg(e.QuoteName(t.name)), {}, ds, false);
            QStringList have;
            for (int f = 0; f < ds.FieldCount(); ++f)
                have << ds.Field(f)->FieldName();
            QStringList lacking;
            for (const TColumnDef& c : t.columns)
                if (!containsName(have, c.name)) lacking << c.name;
            if (!lacking.isEmpty()) wrong << QStringLiteral("%1 (缺少 %2)").arg(t.name, someNames(lacking));
        }
        if (!wrong.isEmpty()) {
            check.verdict = TSchemaCheck::Mismatch;
            check.message = QStringLiteral(
                                "%1 中的数据表与本系统的不同: %2\r\n"
                                "这可能是其他程序的数据库, 程序没有对它做任何修改.")
                                .arg(where, wrong.join(QStringLiteral("; ")));
            return check;
        }
    }
    check.verdict = TSchemaCheck::Ours;
    return check;
}

void TSchema::Prepare(TDatabase& db) {
    const TSchemaCheck check = CheckSchema(db);
    if (check.verdict != TSchemaCheck::Ours && check.verdict != TSchemaCheck::Empty)
        throw TDbError(TDbError::Kind::Schema, check.message);
    db.Engine()->Claim();
    if (check.verdict == TSchemaCheck::Ours && check.version >= steps().back().version &&
        db.Engine()->TableExists(kVersionTable))
        return;
    // Another workstation may be preparing the same database right now: wait for it, then look
    // again at what it left, and do only what is still missing.
    TTransaction tx(db);
    db.Engine()->LockSchemaChanges();
    const TSchemaCheck now = CheckSchema(db);
    if (now.verdict != TSchemaCheck::Ours && now.verdict != TSchemaCheck::Empty)
        throw TDbError(TDbError::Kind::Schema, now.message);
    const bool hasVersion = db.Engine()->TableExists(kVersionTable);
    int version = now.version;
    for (const Step& step : steps()) {
        if (step.version <= version) continue;
        step.apply(db);
        writeVersion(db, step.version);
        version = step.version;
    }
    // A complete database prepared elsewhere: record the version it has.
    if (!hasVersion && now.verdict == TSchemaCheck::Ours) writeVersion(db, version);
    tx.Commit();
}
