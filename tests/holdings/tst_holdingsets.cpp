// Books and journals: search criteria, the catalogue subtree, quick filter, saves with their
// defaults, deletes and copy counters, the list objects, on both engines.
#include <QRegularExpression>
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TMessages.h"
#include "core/TSchema.h"
#include "core/TSearchKeys.h"
#include "core/TSqlFormat.h"
#include "holdings/common/THoldingsEditors.h"
#include "holdings/items/TBookList.h"
#include "holdings/items/TJournalList.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// Inserts a catalogue node with SlfId equal to its Id and PrtId 0. Its place in the tree comes
// only from its Code prefix, because subtree criteria match `a.Code like '<code>%'`. For example,
// "1.5." falls under "1.", while the trailing dot keeps "10." out of "1.%".
void addNode(int id, const char* code, const char* mark, const char* name) {
    gDatabase->ExecuteSql(
        "insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId)values(:Id,:Code,:Mark,:Name,:Id,0)",
        {DBParam("Id", id), DBParam("Code", code), DBParam("Mark", mark), DBParam("Name", name)});
}

// Builds a book with only code, name and node set, and every other field at its RBook default.
// Leaving the node out keeps CataId empty, and the searches then treat the record as having no
// node.
RBook book(const QString& code, const QString& name, std::optional<int> node = std::nullopt) {
    RBook b;
    b.Code = code;
    b.Name = name;
    b.CataId = node;
    return b;
}

// Builds a journal the same way as `book`: code, name and optional node, with everything else at
// the RJournal defaults.
RJournal journal(const QString& code, const QString& name, std::optional<int> node = std::nullopt) {
    RJournal j;
    j.Code = code;
    j.Name = name;
    j.CataId = node;
    return j;
}

template <class S>
QStringList codes(S& set) {
    QStringList out;
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << set.ReadCurrent().Code;
    out.sort();
    return out;
}

template <class S>
QStringList find(S& set, const QString& field, const QVariant& value) {
    // Reset comes first so each look-up stands alone and criteria from an earlier call never
    // narrow it.
    set.Where()->Reset();
    // An empty field sets no criterion, so the search lists every row, the same as the tree's
    // root.
    if (!field.isEmpty()) set.Where()->Set(field, value);
    set.Search();
    return codes(set);
}

// "@date" in an expected condition stands for the engine's literal of that date.
QString withDateLiteral(QString condition) {
    // Only the first "@" is replaced. The 11 characters replaced are the "@" plus a 10-character
    // ISO date, so "@2024-05-01" becomes whatever DateLiteral returns for 1 May 2024 on the
    // current engine.
    const int at = condition.indexOf(u'@');
    if (at >= 0)
        condition.replace(at, 11,
                          gDatabase->DateLiteral(QDate::fromString(condition.mid(at + 1, 10), Qt::ISODate)));
    return condition;
}

// Returns the four counters in a fixed order, QtyLib, QtyLoan, QtyOff, TimesLoan, which is the
// order of the four-element lists the tests compare against.
QList<int> counters(const char* table, int id) {
    TDataSet ds;
    gDatabase->Fetch(
        QStringLiteral("select QtyLib, QtyLoan, QtyOff, TimesLoan from %1 where Id=:Id").arg(table),
        {DBParam("Id", id)}, ds, false);
    return {ds.Field(0)->AsInteger(), ds.Field(1)->AsInteger(), ds.Field(2)->AsInteger(),
            ds.Field(3)->AsInteger()};
}

}  // namespace

// Each test opens its own TestDatabase, so tables start empty and Ids start at 1 in every test;
// data-driven tests run once per row of their _data function.
class HoldingSetTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each criterion alone in its template, for books and for the journals' own criteria; typed
    // apostrophes stay inside their comparison, typed % and _ match literally.
    void condition_data() {
        // The journals flag picks which set's criteria are tested; an empty field means no
        // criterion, so the expected condition is empty.
        QTest::addColumn<bool>("journals");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("condition");
        auto b = [](const char* name, const char* field, const QVariant& value, const char* condition) {
            QTest::addRow("book %s", name) << false << field << value << QString::fromUtf8(condition);
        };
        auto j = [](const char* name, const char* field, const QVariant& value, const char* condition) {
            QTest::addRow("journal %s", name) << true << field << value << QString::fromUtf8(condition);
        };
        b("nothing", "", QVariant(), "");
        b("Id", "Id", 7, " where b.Id=7");
        b("CataId", "CataId", 3, " where b.CataId=3");
        // The tree's root "sys-all" adds no condition at all, so it lists the same rows as no
        // criterion.
        b("root", "CataCode", "sys-all", "");
        // "sys-nulled" selects items with no catalogue row behind them: either no node was given,
        // or the node was deleted.
        b("nulled", "CataCode", "sys-nulled", " where (a.Id is null)");
        b("subtree", "CataCode", "1.5.", " where a.Code like '1.5.%'");
        // Exact match; the typed apostrophe is doubled, so "B'1" becomes 'B''1'.
        b("Code", "Code", "B'1", " where b.Code='B''1'");
        b("Name", "Name", "O'Neil", " where b.Name like '%O''Neil%' escape '\\'");
        // Backslash escapes stop a typed % or _ from acting as a wildcard, so "50%_off" only
        // matches that literal text.
        b("Name with wildcards", "Name", "50%_off", " where b.Name like '%50\\%\\_off%' escape '\\'");
        // The typed number loses its hyphens ("7-5'" becomes "75'") and is looked up in the
        // bookisbns key table. A union also finds rows whose raw ISBN column holds either the bare
        // text or the typed text.
        b("ISBN in any of its forms", "ISBN", "7-5'",
          " where b.Id in (select k.Id from bookisbns k where k.Number='75''' union select x.Id from books x "
          "where x.ISBN in ('75''', '7-5'''))");
        b("Ping", "Ping", "SJ", " where b.Ping='SJ'");
        // The value stays a single quoted string because every apostrophe in it is doubled.
        b("Location", "Location", "'; drop table books; --", " where b.Location='''; drop table books; --'");
        b("Author", "Author", "鲁迅", " where b.Author='鲁迅'");
        b("CataMark", "CataMark", "TP3", " where a.Mark='TP3'");
        b("CataName", "CataName", "计算%", " where a.Name like '%计算\\%%' escape '\\'");
        b("Shou", "Shou", "TP/1", " where b.Shou='TP/1'");
        b("Publisher", "Publisher", "人民", " where b.Publisher like '%人民%' escape '\\'");
        b("Kai", "Kai", "16开", " where b.Kai='16开'");
        b("Zhuang", "Zhuang", "精装", " where b.Binding='精装'");
        b("Lang", "Lang", "中", " where b.Language like '%中%' escape '\\'");
        // Only the date part of the lower bound counts: 09:30 on 1 May still gives >= 1 May.
        b("Getdate1", "Getdate1", QDateTime(QDate(2024, 5, 1), QTime(9, 30)),
          " where b.Getdate>=@2024-05-01");
        // The upper bound takes in the whole day by becoming "< next day", so 31 May turns into <
        // 1 June.
        b("Getdate2 takes the whole day", "Getdate2", QDateTime(QDate(2024, 5, 31), QTime(0, 0)),
          " where b.Getdate<@2024-06-01");
        // Prices are written with two decimals, so 10.0 becomes 10.00 and 20.456 below becomes
        // 20.46.
        b("Price1", "Price1", 10.0, " where b.Price>=10.00");
        b("Price2", "Price2", 20.456, " where b.Price<=20.46");
        // The total is not a column; it is the sum of the library, loan and written-off counters.
        b("QtyTotal1", "QtyTotal1", 2, " where b.QtyLib+b.QtyLoan+b.QtyOff>=2");
        b("QtyTotal2", "QtyTotal2", 5, " where b.QtyLib+b.QtyLoan+b.QtyOff<=5");
        b("QtyLoan1", "QtyLoan1", 0, " where b.QtyLoan>=0");
        b("QtyLoan2", "QtyLoan2", 1, " where b.QtyLoan<=1");
        b("QtyOff1", "QtyOff1", 1, " where b.QtyOff>=1");
        b("QtyOff2", "QtyOff2", 2, " where b.QtyOff<=2");
        b("QtyLib1", "QtyLib1", 3, " where b.QtyLib>=3");
        b("QtyLib2", "QtyLib2", 4, " where b.QtyLib<=4");
        b("TimesLoan1", "TimesLoan1", 5, " where b.TimesLoan>=5");
        b("TimesLoan2", "TimesLoan2", 6, " where b.TimesLoan<=6");
        // A term of three characters gives two adjacent pairs, "k'" and "'%", so the condition has
        // two pair values. The inner select drives the search from the pair with the fewest index
        // rows, counting at most 1000 each. The exists clauses require every pair, and the like
        // clauses over the five columns confirm the exact text.
        b("Keyword narrowed by its character pairs", "Keyword", "k'%",
          " where b.Id in (select g.Id from bookgrams g where g.Gram=(select k.G from (select 7012391 as G "
          "union all "
          "select 2555941 as G) k order by (select count(*) from (select 1 from bookgrams c where c.Gram=k.G "
          "limit 1000) "
          "n) limit 1) and exists (select 1 from bookgrams h where h.Gram=7012391 and h.Id=g.Id) and exists "
          "(select 1 "
          "from bookgrams h where h.Gram=2555941 and h.Id=g.Id)) and (b.Code like '%k''\\%%' escape '\\' or "
          "b.Name like "
          "'%k''\\%%' escape '\\' or b.ISBN like "
          "'%k''\\%%' escape '\\' or b.Ping like '%k''\\%%' escape '\\' or b.Author like '%k''\\%%' escape "
          "'\\')");
        // Same scheme as the ISBN row: "1000-0'" loses its hyphen for journalissns, and the raw
        // ISSN column is checked in both forms.
        j("ISSN in any of its forms", "ISSN", "1000-0'",
          " where b.Id in (select k.Id from journalissns k where k.Number='10000''' union select x.Id from "
          "journals x where x.ISSN in ('10000''', '1000-0'''))");
        j("Editor matches anywhere", "Editor", "张", " where b.Editor like '%张%' escape '\\'");
        j("Pubperiod", "Pubperiod", "月", " where b.Pubperiod like '%月%' escape '\\'");
        j("TotalNo", "TotalNo", "12", " where b.TotalNo like '%12%' escape '\\'");
        j("YearNo", "YearNo", "2023", " where b.YearNo like '%2023%' escape '\\'");
        j("Lang", "Lang", "英", " where b.Lang like '%英%' escape '\\'");
        j("subtree", "CataCode", "2.", " where a.Code like '2.%'");
        // A one-character term has no pair, so the condition falls back to a plain scan of the
        // five columns.
        j("Keyword of one character scans", "Keyword", "X",
          " where (b.Code like '%X%' escape '\\' or b.Name like '%X%' escape '\\' or b.ISSN like '%X%' "
          "escape '\\' or b.Ping like '%X%' escape '\\' or b.Editor like '%X%' escape '\\')");
        // The pairs of "x_y" are "x_" and "_y"; in the like clauses the underscore is escaped so
        // it stays literal.
        j("Keyword narrowed by its character pairs", "Keyword", "x_y",
          " where b.Id in (select g.Id from journalgrams g where g.Gram=(select k.G from (select 7864415 as "
          "G union all "
          "select 6226041 as G) k order by (select count(*) from (select 1 from journalgrams c where "
          "c.Gram=k.G limit 1000) "
          "n) limit 1) and exists (select 1 from journalgrams h where h.Gram=7864415 and h.Id=g.Id) and "
          "exists (select 1 "
          "from journalgrams h where h.Gram=6226041 and h.Id=g.Id)) and (b.Code like '%x\\_y%' escape '\\' "
          "or b.Name like "
          "'%x\\_y%' escape '\\' or b.ISSN like "
          "'%x\\_y%' escape '\\' or b.Ping like '%x\\_y%' escape '\\' or b.Editor like '%x\\_y%' escape "
          "'\\')");
    }
    void condition() {
        QFETCH(bool, journals);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, condition);
        TestDatabase db;
        TBookSet books;
        TJournalSet jours;
        // Criteria live in the set's own Where object, and the later Search reads them from there.
        THoldingWhere* where = journals ? jours.Where() : books.Where();
        if (!field.isEmpty()) where->Set(field, value);
        // The SQL text is compared first; running it next shows the engine accepts it.
        QCOMPARE(where->Condition(), withDateLiteral(condition));
        // The statement runs on the engine (nothing matches in empty tables).
        if (journals)
            jours.Search();
        else
            books.Search();
        TDataSet* ds = journals ? jours.DataSet() : books.DataSet();
        // An active dataset with zero rows means the statement ran; the tables are empty, so any
        // match would be wrong.
        QVERIFY(ds->Active());
        QCOMPARE(ds->RecordCount(), 0);
    }

    // Several criteria join in the templates' order; only the first " and " becomes " where ".
    void conditionCombines() {
        TestDatabase db;
        TBookSet set;
        // QtyTotal2 is set before QtyTotal1 but comes out after it, so the order comes from the
        // templates, not from the order of Set calls.
        set.Where()->Set("QtyTotal2", 5);
        set.Where()->Set("QtyTotal1", 2);
        QCOMPARE(set.Where()->Condition(),
                 QString(" where b.QtyLib+b.QtyLoan+b.QtyOff>=2 and b.QtyLib+b.QtyLoan+b.QtyOff<=5"));
        set.Where()->Set("CataCode", "1.");
        // A Name value of "and" checks that only the leading " and " of the joined condition is
        // turned into " where ", not the word inside the value.
        set.Where()->Set("Name", "and");
        QCOMPARE(set.Where()->Condition(),
                 QString(" where a.Code like '1.%' and b.Name like '%and%' escape '\\' and "
                         "b.QtyLib+b.QtyLoan+b.QtyOff>=2 and b.QtyLib+b.QtyLoan+b.QtyOff<=5"));
        // After Reset the condition is the empty string, not a bare " where ".
        set.Where()->Reset();
        QCOMPARE(set.Where()->Condition(), QString());
    }

    // The tree's root lists everything, also items whose node is missing or was deleted; a node
    // lists its subtree; texts match as typed, letter case ignored.
    void bookSearch() {
        TestDatabase db;
        addNode(1, "1.", "I", "文学");
        addNode(2, "1.5.", "I2", "中国文学");
        // Node "10." does not start with "1.", so E stays out of the "1." subtree below.
        addNode(3, "10.", "K", "历史");
        addNode(4, "2.", "O", "数理");
        RBook a = book("A", "呐喊", 1);
        a.Author = "鲁迅";
        a.Price = 12.5;
        a.Getdate = QDateTime(QDate(2024, 5, 31), QTime(15, 20));
        RBook b = book("B", "打折50%", 2);
        b.Price = 30.0;
        b.ISBN = "978-7-5";
        RBook c = book("C", "500页的书 O'Reilly");
        c.Ping = "ABC";
        RBook d = book("D", "Qt编程", 4);
        RBook e = book("E", "史记", 3);
        e.ISBN = "978-0-306-40615-7";
        for (RBook* r : {&a, &b, &c, &d, &e})
            QVERIFY(TBookSet::Save(*r));
        // Deleting the node directly leaves D's CataId pointing at a missing row, which the
        // "sys-nulled" search must catch.
        gDatabase->ExecuteSql("delete from catalogs where Id=4");

        TBookSet set;
        // The root lists D even though its node row is gone.
        QCOMPARE(find(set, "CataCode", "sys-all"), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(find(set, "", {}), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(find(set, "CataCode", "sys-nulled"), (QStringList{"C", "D"}));
        QCOMPARE(find(set, "CataCode", "1."), (QStringList{"A", "B"}));
        QCOMPARE(find(set, "CataCode", "1.5."), QStringList{"B"});
        QCOMPARE(find(set, "Keyword", "50%"), QStringList{"B"});
        QCOMPARE(find(set, "Keyword", "50"), (QStringList{"B", "C"}));
        // Matches C's initials "ABC" with letter case ignored.
        QCOMPARE(find(set, "Keyword", "abc"), QStringList{"C"});
        QCOMPARE(find(set, "Keyword", "鲁迅"), QStringList{"A"});
        QCOMPARE(find(set, "Keyword", "7-5"), QStringList{"B"});
        // An ISBN in any form, as a scanner or a catalogue gives it.
        for (const char* typed : {"9780306406157", "978 0 306 40615 7", "0-306-40615-2", "0306406152"})
            QCOMPARE(find(set, "Keyword", typed), QStringList{"E"});
        QCOMPARE(find(set, "Name", "o'reilly"), QStringList{"C"});
        // Author is an exact comparison, so a part of the name finds nothing.
        QCOMPARE(find(set, "Author", "鲁"), QStringList{});
        // CataName matches anywhere, so "文学" finds both 文学 and 中国文学. CataMark below is exact, so
        // "I" does not match "I2".
        QCOMPARE(find(set, "CataName", "文学"), (QStringList{"A", "B"}));
        QCOMPARE(find(set, "CataMark", "I"), QStringList{"A"});
        // A was accessioned at 15:20 on 31 May and is still found, because the upper bound is < 1
        // June.
        QCOMPARE(find(set, "Getdate2", QDateTime(QDate(2024, 5, 31), QTime(0, 0))), QStringList{"A"});
        // A falls before 1 June. B to E were saved without a date and carry the accession date
        // their save gave them.
        QCOMPARE(find(set, "Getdate1", QDateTime(QDate(2024, 6, 1), QTime(0, 0))),
                 (QStringList{"B", "C", "D", "E"}));
        set.Where()->Reset();
        // Both bounds together make a range of 10 to 20: A at 12.5 falls inside and B at 30 does
        // not.
        set.Where()->Set("Price1", 10.0);
        set.Where()->Set("Price2", 20.0);
        set.Search();
        QCOMPARE(codes(set), QStringList{"A"});

        // The joined node travels with the record.
        set.Where()->Reset();
        set.Where()->Set("Code", "B");
        set.Search();
        // The record read back carries the mark and name of its joined node, and a total of one
        // copy from the default QtyLib.
        const RBook read = set.ReadCurrent();
        QCOMPARE(read.CataMark, QString("I2"));
        QCOMPARE(read.CataName, QString("中国文学"));
        QCOMPARE(read.Price, std::optional<double>(30.0));
        QCOMPARE(read.QtyTotal, 1);
    }

    // The journals' contained matches: language, issue numbers, editor, and the keyword on ISSN.
    void journalSearch() {
        TestDatabase db;
        RJournal a = journal("J1", "读者");
        a.Lang = "中文简体";
        a.YearNo = "2023-05";
        a.Editor = "张三";
        a.ISSN = "1000-1234";
        RJournal b = journal("J2", "Nature");
        b.Lang = "英文";
        b.YearNo = "2024-01";
        QVERIFY(TJournalSet::Save(a));
        QVERIFY(TJournalSet::Save(b));
        TJournalSet set;
        QCOMPARE(find(set, "Lang", "中文"), QStringList{"J1"});
        QCOMPARE(find(set, "YearNo", "2023"), QStringList{"J1"});
        QCOMPARE(find(set, "Editor", "三"), QStringList{"J1"});
        QCOMPARE(find(set, "Keyword", "1234"), QStringList{"J1"});
        // The ISSN typed without its hyphen is found by the keyword, although "10001234" is not
        // contained in "1000-1234" as text.
        QCOMPARE(find(set, "Keyword", "10001234"), QStringList{"J1"});
        // Upper-case "NATURE" finds "Nature": the keyword ignores letter case.
        QCOMPARE(find(set, "Keyword", "NATURE"), QStringList{"J2"});
        // Neither journal was given a node, so both count as having none.
        QCOMPARE(find(set, "CataCode", "sys-nulled"), (QStringList{"J1", "J2"}));
    }

    // A look-up by number finds the title however either side typed it: with or without hyphens
    // or blanks, as ISBN-10 or ISBN-13, x or X; a different number, or a 979 number asked for by
    // the ISBN-10 of its digits, finds nothing. A row written around the saves (no key) is still
    // found by the text it holds.
    void numberLookup_data() {
        QTest::addColumn<bool>("journals");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        auto b = [](const char* name, const char* stored, const char* typed, bool found) {
            QTest::addRow("book %s", name) << false << QString(stored) << QString(typed) << found;
        };
        auto j = [](const char* name, const char* stored, const char* typed, bool found) {
            QTest::addRow("journal %s", name) << true << QString(stored) << QString(typed) << found;
        };
        b("hyphens stored, scanned bare", "978-7-111-21382-6", "9787111213826", true);
        b("bare stored, typed with hyphens", "9787111213826", "978-7-111-21382-6", true);
        b("ISBN-10 stored, ISBN-13 scanned", "7-111-21382-3", "9787111213826", true);
        b("ISBN-13 with blanks stored, ISBN-10 typed", "978 7 111 21384 0", "711121384x", true);
        b("ISBN-10 with X stored, its ISBN-13 typed", "711121384X", "978-7-111-21384-0", true);
        b("another number", "9787111213826", "9787111300434", false);
        // A 979 number has no ISBN-10 form, so its digits typed as an ISBN-10 must not reach it.
        b("979 has no ISBN-10", "9797111213825", "7111213823", false);
        // A stored text that is not an ISBN is still matched with hyphens dropped and letter case
        // ignored.
        b("not an ISBN, hyphens ignored", "TEMP-001", "temp001", true);
        j("hyphen stored, typed bare", "1234-5679", "12345679", true);
        j("bare stored, typed with hyphen", "12345679", "1234-5679", true);
        j("x and X", "1234-561x", "1234561X", true);
        j("another number", "1234-5679", "2049-3630", false);
    }
    void numberLookup() {
        QFETCH(bool, journals);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        TestDatabase db;
        TBookSet books;
        TJournalSet jours;
        // Codes are chosen so that sorted results put the saved title before "RAW" on either
        // table.
        const QString code = journals ? "J1" : "B1";
        const QString field = journals ? "ISSN" : "ISBN";
        auto lookUp = [&](const QString& text) {
            return journals ? find(jours, field, text) : find(books, field, text);
        };
        if (journals) {
            RJournal r = journal(code, "期刊");
            r.ISSN = stored;
            QVERIFY(TJournalSet::Save(r));
        } else {
            RBook r = book(code, "图书");
            r.ISBN = stored;
            QVERIFY(TBookSet::Save(r));
        }
        // The first look-up goes through the saved title's key.
        QCOMPARE(lookUp(typed), found ? QStringList{code} : QStringList{});
        gDatabase->ExecuteSql(
            QStringLiteral("insert into %1(Id, Code, Name, %2, QtyLib)values(9, 'RAW', '', :N, 1)")
                .arg(journals ? "journals" : "books", field),
            {DBParam("N", stored)});
        QCOMPARE(lookUp(stored), (QStringList{code, "RAW"}));
    }

    // The keys follow the title: a changed number is found by the new one only, a deleted title
    // leaves no key behind, and a save that writes no row writes no key.
    void numberKeysFollowSaves() {
        TestDatabase db;
        TBookSet set;
        RBook r = book("B1", "图书");
        r.ISBN = "7-111-21382-3";
        QVERIFY(TBookSet::Save(r));
        r.ISBN = "978-7-111-30043-4";
        // The first save filled r.Id, so this second save is an update of the same title.
        QVERIFY(TBookSet::Save(r));
        // The old number, given here in its ISBN-13 form, no longer finds the title, so the update
        // dropped the old key.
        QCOMPARE(find(set, "ISBN", "9787111213826"), QStringList{});
        // The ISBN-10 form of the new number finds the title, so the key is stored in a form both
        // kinds of number reach.
        QCOMPARE(find(set, "ISBN", "7111300432"), QStringList{"B1"});
        QVERIFY(TBookSet::Remove(r.Id));
        // Remove takes the title's number keys with it.
        QCOMPARE(gDatabase->Value("select count(*) from bookisbns").toInt(), 0);
        RBook gone = book("B2", "不存在");
        // No title has this Id, so the save updates no row, returns false and adds no key.
        gone.Id = 4711;
        QVERIFY(!TBookSet::Save(gone));
        QCOMPARE(gDatabase->Value("select count(*) from bookisbns").toInt(), 0);
    }

    // Pair tables of the version before the key (rows beside an index, a pair possibly held twice
    // by a path around the saves) are made keyed by (Gram, Id): every pair kept once, the
    // keyword still finding its titles, and a pair held twice refused from then on.
    void gramTablesKeyedOnUpgrade() {
        TestDatabase db;
        RBook r = book("B1", "管理学原理");
        QVERIFY(TBookSet::Save(r));
        RJournal j = journal("J1", "管理世界");
        QVERIFY(TJournalSet::Save(j));
        // Each table holds one saved title, so the pair with the smallest Gram exists exactly
        // once. Copying it again therefore makes the old-style table hold exactly pairs + 1 rows.
        for (const char* table : {"bookgrams", "journalgrams"}) {
            const QString t = QString::fromLatin1(table);
            const int pairs = gDatabase->Value(QStringLiteral("select count(*) from %1").arg(t)).toInt();
            QVERIFY(pairs > 0);
            gDatabase->ExecuteSql(QStringLiteral("create table %1_old (Gram integer, Id integer)").arg(t));
            gDatabase->ExecuteSql(QStringLiteral("insert into %1_old select Gram, Id from %1").arg(t));
            gDatabase->ExecuteSql(
                QStringLiteral("insert into %1_old select Gram, Id from %1 where Gram=(select "
                               "min(Gram) from %1)")
                    .arg(t));
            gDatabase->ExecuteSql(QStringLiteral("drop table %1").arg(t));
            gDatabase->ExecuteSql(QStringLiteral("alter table %1_old rename to %1").arg(t));
            // An index without a key stands in for the layout before the key; it allows duplicate
            // pairs.
            gDatabase->ExecuteSql(QStringLiteral("create index ix_%1_gram on %1(Gram, Id)").arg(t));
            QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from %1").arg(t)).toInt(), pairs + 1);
        }
        // Setting the stored version back makes Prepare run the upgrade steps from there on.
        gDatabase->ExecuteSql("update schemaversion set Version=3");
        TSchema::Prepare(*gDatabase);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
        for (const char* table : {"bookgrams", "journalgrams"}) {
            const QString t = QString::fromLatin1(table);
            // After preparing, the row count equals the count of distinct (Gram, Id), so the
            // duplicated pair is kept once.
            QCOMPARE(
                gDatabase->Value(QStringLiteral("select count(*) from %1").arg(t)).toInt(),
                gDatabase
                    ->Value(
                        QStringLiteral("select count(*) from (select distinct Gram, Id from %1) x").arg(t))
                    .toInt());
            // Inserting an existing pair again must now fail with TDbError, which shows that the
            // key holds.
            QVERIFY_THROWS_EXCEPTION(
                TDbError,
                gDatabase->ExecuteSql(
                    QStringLiteral("insert into %1(Gram, Id) select Gram, Id from %1 where Gram=(select "
                                   "min(Gram) from %1)")
                        .arg(t)));
        }
        // The file engine keeps the pairs in their key alone.
        if (!gDatabase->Engine()->IsServer())
            QVERIFY_THROWS_EXCEPTION(TDbError, gDatabase->Value("select rowid from bookgrams"));
        TBookSet books;
        TJournalSet jours;
        QCOMPARE(find(books, "Keyword", "学原"), QStringList{"B1"});
        QCOMPARE(find(jours, "Keyword", "管理"), QStringList{"J1"});
        QVERIFY(TBookSet::Remove(r.Id));
        // Removing the only book leaves no pairs in bookgrams.
        QCOMPARE(gDatabase->Value("select count(*) from bookgrams").toInt(), 0);
    }

    // A library prepared before the keys existed is still this system's, and preparing it gives
    // the titles it holds their number keys and character pairs.
    void numberKeysUpgrade() {
        TestDatabase db;
        RBook r = book("B1", "图书");
        r.ISBN = "978-7-111-21382-6";
        QVERIFY(TBookSet::Save(r));
        RJournal j = journal("J1", "期刊");
        j.ISSN = "1234-5679";
        QVERIFY(TJournalSet::Save(j));
        // Dropping the key and pair tables and setting the version to 1 reproduces a library from
        // before the keys.
        for (const char* table : {"bookisbns", "journalissns", "bookgrams", "journalgrams"})
            gDatabase->ExecuteSql(QStringLiteral("drop table %1").arg(table));
        gDatabase->ExecuteSql("update schemaversion set Version=1");
        // CheckSchema must still recognise the old library as this system's before Prepare is
        // allowed to upgrade it.
        QCOMPARE(CheckSchema(*gDatabase).verdict, TSchemaCheck::Ours);
        TSchema::Prepare(*gDatabase);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
        TBookSet books;
        TJournalSet jours;
        // Both number look-ups and both keyword look-ups succeed only if Prepare rebuilt keys and
        // pairs from the rows already stored.
        QCOMPARE(find(books, "ISBN", "7111213823"), QStringList{"B1"});
        QCOMPARE(find(jours, "ISSN", "12345679"), QStringList{"J1"});
        QCOMPARE(find(books, "Keyword", "图书"), QStringList{"B1"});
        QCOMPARE(find(jours, "Keyword", "期刊"), QStringList{"J1"});
    }

    // The keyword search narrowed by the character pairs finds exactly what the scan of every
    // title finds: Chinese pairs, Latin letters in either case, ISBN digits, initials, typed % and
    // _, a longer term, a term that only spans two columns (no match); after inserts, updates and
    // deletes. A one-character term and one with digits scan.
    void keywordIndexMatchesScan_data() {
        QTest::addColumn<bool>("journals");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void keywordIndexMatchesScan() {
        QFETCH(bool, journals);
        TestDatabase db;
        const char* number = journals ? "ISSN" : "ISBN";
        const char* person = journals ? "Editor" : "Author";
        // The terms mix Chinese pairs, both letter cases, digits, initials, literal % and _, a
        // four-character term, single characters and an apostrophe.
        const QStringList terms{"管理", "理系",     "ab", "AB",   "978", "7-111", "gl", "50%",
                                "a_b",  "管理系统", "BC", "王伟", "管",  "%",     "'s"};
        // The codes the keyword finds, and those the scan of every title finds.
        auto both = [&](const QString& term) {
            TBookSet books;
            TJournalSet jours;
            const QStringList found = journals ? find(jours, "Keyword", term) : find(books, "Keyword", term);
            const QString condition = journals ? jours.Where()->Condition() : books.Where()->Condition();
            const QString table = journals ? "journal" : "book";
            const bool digits = term.contains(QRegularExpression("[0-9]"));
            // A term of two or more characters without digits must use the pairs table. If its
            // condition does not name that table, the marker "(scanned)" fails the check even when
            // the results agree.
            if (term.size() >= 2 && !digits && !condition.contains(table + "grams"))
                return QStringList{"(scanned)"};
            QStringList likes;
            for (const QString& c :
                 {QString("Code"), QString("Name"), QString(number), QString("Ping"), QString(person)})
                likes << QStringLiteral("b.%1 like '%%2%' escape '\\'").arg(c, SqlLikeEscape(term));
            TDataSet ds;
            gDatabase->Fetch(
                QStringLiteral("select b.Code from %1s b where %2").arg(table, likes.join(" or ")), {}, ds,
                false);
            QStringList scanned;
            for (ds.First(); !ds.Eof(); ds.Next())
                scanned << ds.Field(0)->AsString();
            scanned.sort();
            return found == scanned ? found : QStringList{"found"} + found + QStringList{"scanned"} + scanned;
        };
        auto save = [&](const QString& code, const QString& name, const QString& num, const QString& ping,
                        const QString& who, int id = 0) {
            if (journals) {
                RJournal r = journal(code, name);
                r.Id = id;
                r.ISSN = num;
                r.Ping = ping;
                r.Editor = who;
                QVERIFY(TJournalSet::Save(r));
            } else {
                RBook r = book(code, name);
                r.Id = id;
                r.ISBN = num;
                r.Ping = ping;
                r.Author = who;
                QVERIFY(TBookSet::Save(r));
            }
        };
        auto check = [&](const char* stage) {
            for (const QString& term : terms) {
                const QStringList found = both(term);
                QVERIFY2(!found.contains("scanned") && !found.contains("(scanned)"),
                         qPrintable(QStringLiteral("%1 '%2': %3").arg(stage, term, found.join(u' '))));
            }
        };
        save("A1", "图书馆管理系统", "978-7-111-21382-6", "", "王伟");
        save("A2", "物理系统", "7111213823", "WLXT", "");
        save("AB", "CD", "", "ab", "Mr. Abbot");
        save("X4", "打折50%", "", "", "张三");
        save("X5", "500页的书", "", "", "O's");
        save("X6", "a_b", "", "", "");
        save("X7", "axb 管 理", "", "GLX", "");
        check("inserted");
        QCOMPARE(both("管理"), (QStringList{"A1"}));
        // Titles changed: a term stops and starts matching; pairs of the old texts are gone.
        const int a1 =
            gDatabase
                ->Value(
                    QStringLiteral("select Id from %1 where Code='A1'").arg(journals ? "journals" : "books"))
                .toInt();
        // Renaming A1 and clearing its number must remove its old pairs, or "管理" would still find
        // it.
        save("A1", "历史", "", "", "", a1);
        const int x7 =
            gDatabase
                ->Value(
                    QStringLiteral("select Id from %1 where Code='X7'").arg(journals ? "journals" : "books"))
                .toInt();
        // X7 now holds "管理系统" without the blank, so it becomes the only match for "管理".
        save("X7", "管理系统", "", "", "王伟", x7);
        check("updated");
        QCOMPARE(both("管理"), QStringList{"X7"});
        QVERIFY(journals ? TJournalSet::Remove(x7) : TBookSet::Remove(x7));
        check("removed");
        QCOMPARE(both("管理"), QStringList{});
        // Removing X7 must leave no pair rows under its Id.
        QCOMPARE(gDatabase
                     ->Value(QStringLiteral("select count(*) from %1grams where Id=:Id")
                                 .arg(journals ? "journal" : "book"),
                             {DBParam("Id", x7)})
                     .toInt(),
                 0);
        // A title written around the saves is found once the pairs are rebuilt, which gives the
        // saved titles the same pairs they had.
        const int pairs =
            gDatabase
                ->Value(QStringLiteral("select count(*) from %1grams").arg(journals ? "journal" : "book"))
                .toInt();
        // Id 99 is written straight into the table, so it gets no pairs until the rebuild.
        gDatabase->ExecuteSql(QStringLiteral("insert into %1(Id, Code, Name, QtyLib)values(99, 'RAW', "
                                             "'管理学', 1)")
                                  .arg(journals ? "journals" : "books"));
        searchkeys::RebuildAll(*gDatabase);
        check("rebuilt");
        QCOMPARE(both("管理"), QStringList{"RAW"});
        QCOMPARE(
            gDatabase
                ->Value(QStringLiteral("select count(*) from %1grams").arg(journals ? "journal" : "book"))
                .toInt(),
            pairs + 4);
    }

    // The quick filter over the open rows: code, title, initials, ISBN/ISSN, as typed, case
    // ignored; empty shows all. After a new search books drop it, journals keep it.
    void quickFilter_data() {
        QTest::addColumn<bool>("journals");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void quickFilter() {
        QFETCH(bool, journals);
        TestDatabase db;
        TBookSet books;
        TJournalSet jours;
        TDataSet* ds = journals ? jours.DataSet() : books.DataSet();
        auto search = [&] { journals ? jours.Search() : books.Search(); };
        auto filter = [&](const QString& t) { journals ? jours.QuickFilter(t) : books.QuickFilter(t); };
        auto visible = [&] {
            QStringList out;
            for (ds->First(); !ds->Eof(); ds->Next())
                out << ds->FieldByName("Code")->AsString();
            out.sort();
            return out;
        };
        // Typing before anything is open does nothing.
        filter("x");
        QVERIFY(!ds->Filtered());
        const char* isbn = journals ? "ISSN" : "ISBN";
        const QList<QStringList> rows{{"AB1", "一", "", ""},   {"X2", "aBc", "", ""},
                                      {"X3", "二", "QAB", ""}, {"X4", "三", "", "9AB"},
                                      {"X5", "5%折", "", ""},  {"X6", "无", "", ""}};
        // The raw inserts take their Id from the last character of the code, so rows get Ids 1 to
        // 6.
        for (const QStringList& r : rows)
            gDatabase->ExecuteSql(
                QStringLiteral(
                    "insert into %1(Id, Code, Name, Ping, %2, QtyLib)values(:Id,:Code,:Name,:Ping,:Isbn,1)")
                    .arg(journals ? "journals" : "books", isbn),
                {DBParam("Id", r[0].right(1).toInt()), DBParam("Code", r[0]), DBParam("Name", r[1]),
                 DBParam("Ping", r[2]), DBParam("Isbn", r[3])});
        search();
        // "ab" matches AB1 by code, X2 by name "aBc" (case ignored), X3 by initials "QAB" and X4
        // by number "9AB"; X5 and X6 hold no "ab".
        filter("ab");
        QCOMPARE(visible(), (QStringList{"AB1", "X2", "X3", "X4"}));
        // % is matched literally, so only X5's "5%折" shows.
        filter("%");
        QCOMPARE(visible(), QStringList{"X5"});
        // An apostrophe matches no row and does not break the filter.
        filter("'");
        QCOMPARE(visible(), QStringList{});
        // An empty text takes the filter off, so all six rows are back.
        filter("");
        QVERIFY(!ds->Filtered());
        QCOMPARE(ds->RecordCount(), 6);
        filter("ab");
        // A new search after filtering "ab": books show all six rows again, journals stay filtered
        // to the same four.
        search();
        QCOMPARE(ds->Filtered(), journals);
        QCOMPARE(ds->RecordCount(), journals ? 4 : 6);
    }

    // A new title saved as it comes: one copy in the library, nothing out, accessioned today,
    // initials of its Chinese title; an update writes the editable columns and never the loan
    // counters; a delete leaves the loans.
    void saveDefaults() {
        TestDatabase db;
        addNode(1, "1.", "I", "文学");
        RBook b;
        // A new record starts with one copy in the library, so its total is 1 before any save.
        QCOMPARE(b.QtyLib, 1);
        QCOMPARE(b.QtyTotal, 1);
        b.Name = "围城";
        b.CataId = 1;
        QVERIFY(TBookSet::Save(b));
        // Save writes the new Id back into the record; the first title in an empty table gets 1.
        QCOMPARE(b.Id, 1);
        // The initials are made from the Chinese title "围城" because none were typed.
        QCOMPARE(b.Ping, QString("WC"));
        QCOMPARE(b.CataMark, QString("I"));
        // No accession date was given, so the save uses today's.
        QCOMPARE(b.Getdate.date(), QDate::currentDate());
        // The new row has one copy in the library, none on loan, none written off and no loans
        // yet.
        QCOMPARE(counters("books", b.Id), (QList<int>{1, 0, 0, 0}));
        TBookSet set;
        set.Search();
        RBook read = set.ReadCurrent();
        QCOMPARE(read.Getdate.date(), QDate::currentDate());
        QCOMPARE(read.Ping, QString("WC"));
        QVERIFY(!read.Price);

        // Typed initials stay; a Latin title gets none; the loan counters are not written.
        read.Ping = "X";
        read.QtyLib = 4;
        read.QtyLoan = 9;
        read.Price = 19.9;
        read.CataId.reset();
        // An emptied date on an update stays empty; only a new title gets today's date.
        read.Getdate = QDateTime();
        QVERIFY(TBookSet::Save(read));
        // Clearing CataId also clears the node name held in the record.
        QCOMPARE(read.CataName, QString());
        QCOMPARE(counters("books", b.Id), (QList<int>{4, 0, 0, 0}));
        set.Search();
        read = set.ReadCurrent();
        QCOMPARE(read.Ping, QString("X"));
        QCOMPARE(read.Price, std::optional<double>(19.9));
        QVERIFY(!read.CataId);
        QVERIFY(!read.Getdate.isValid());
        RBook latin;
        // A Latin title gets no initials.
        latin.Name = "Qt 6";
        QVERIFY(TBookSet::Save(latin));
        QCOMPARE(latin.Id, 2);
        QCOMPARE(latin.Ping, QString());

        RJournal j;
        j.Name = "读者";
        j.QtyLoan = 3;
        QVERIFY(TJournalSet::Save(j));
        QCOMPARE(j.Ping, QString("DZ"));
        QCOMPARE(counters("journals", j.Id), (QList<int>{1, 0, 0, 0}));
        QCOMPARE(j.QtyLoan, 0);

        // The loan row refers to book 1, which is removed next.
        gDatabase->ExecuteSql("insert into loans(Id, ReaderId, BookId)values(1, 1, 1)");
        QVERIFY(TBookSet::Remove(b.Id));
        // A second Remove of the same Id finds no row and returns false.
        QVERIFY(!TBookSet::Remove(b.Id));
        // The loan row outlives the title it refers to.
        QVERIFY(gDatabase->Exists("select 1 from loans where BookId=1"));
        // An update of a title deleted meanwhile reports that nothing was saved.
        QVERIFY(!TBookSet::Save(read));
        QVERIFY(TJournalSet::Remove(j.Id));
    }

    // The import's batch save writes the rows and keys that saving each record would: cleaned
    // texts, initials, today's accession date, number keys and pairs (keys a path around the
    // saves left under the new Ids taken out first), over more records than one batch sends. A
    // record the rules refuse is named by its index and nothing is written.
    void saveNewMatchesSave() {
        TestDatabase db;
        addNode(1, "1.", "I", "文学");
        std::vector<RBook> records;
        // The 300 records vary by index: codes padded with blanks, seven names, no node every
        // third, no ISBN every fifth, an author with a tab every fourth, typed initials every
        // sixth, prices on odd indexes, a set date every ninth, and QtyLib from 0 to 3.
        for (int i = 0; i < 300; ++i) {
            RBook b = book(QStringLiteral(" B%1 ").arg(i), QStringLiteral("数据库系统概论%1").arg(i % 7),
                           i % 3 ? std::optional<int>(1) : std::nullopt);
            // The index is padded to five digits, so i = 12 gives "978-7-111-00012-2", and i = 0,
            // 5, 10 … get no ISBN.
            b.ISBN = i % 5 ? QStringLiteral("978-7-111-%1-2").arg(i, 5, 10, QChar(u'0')) : QString();
            b.Author = i % 4 ? QStringLiteral("王珊\t编") : QString();
            b.Ping = i % 6 ? QString() : QStringLiteral("X%1").arg(i);
            if (i % 2) b.Price = 12.5 + i;
            if (i % 9 == 0) b.Getdate = QDateTime(QDate(2020, 3, 4), QTime(0, 0));
            b.QtyLib = i % 4;
            records.push_back(b);
        }
        // Leaves one pair under Id 2 and one number key under Id 3, Ids the new titles will take.
        // Both ways of saving must clear them first for the dumps to match.
        auto leaveStaleKeys = [] {
            gDatabase->ExecuteSql("insert into bookgrams(Gram, Id) values (:Gram, 2)",
                                  {DBParam("Gram", searchkeys::Grams({QStringLiteral("数据")}).front())});
            gDatabase->ExecuteSql("insert into bookisbns(Id, Number) values (3, 'x')");
        };
        // The dump flattens books, number keys and pairs into lines in a fixed order, writing a
        // null cell as "<null>", so the two ways of saving can be compared line by line.
        auto dump = [] {
            QStringList out;
            for (const char* sql :
                 {"select * from books order by Id", "select Id, Number from bookisbns order by Id",
                  "select Gram, Id from bookgrams order by Id, Gram"}) {
                TDataSet ds;
                gDatabase->Fetch(QString::fromLatin1(sql), {}, ds, false);
                for (int r = 0; r < ds.RecordCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < ds.FieldCount(); ++c)
                        cells << (ds.CellIsNull(r, c) ? QStringLiteral("<null>") : ds.CellText(r, c));
                    out << cells.join(u'|');
                }
            }
            return out;
        };
        leaveStaleKeys();
        // Each record is saved through a copy, so the Ids written back do not reach `records`, and
        // the batch below starts from the same unsaved records.
        for (RBook b : records)
            QVERIFY(TBookSet::Save(b));
        const QStringList saved = dump();
        for (const char* table : {"books", "bookisbns", "bookgrams"})
            gDatabase->ExecuteSql(QStringLiteral("delete from %1").arg(table));
        leaveStaleKeys();
        std::vector<RBook> batch = records;
        // failed starts at -2 so the check below proves SaveNew wrote -1 for "no record refused".
        int failed = -2;
        QVERIFY(TBookSet::SaveNew(batch, *gDatabase, &failed));
        QCOMPARE(failed, -1);
        // The batch's Ids start at 1 again after the tables were emptied, so the 300th record gets
        // Id 300.
        QCOMPARE(batch.back().Id, 300);
        const QStringList written = dump();
        QCOMPARE(written.size(), saved.size());
        for (qsizetype i = 0; i < saved.size(); ++i)
            QCOMPARE(written[i], saved[i]);
        TBookSet set;
        // Every name holds "系统概论", so all 300 titles are found through the pairs the batch wrote.
        QCOMPARE(find(set, "Keyword", "系统概论").size(), 300);

        std::vector<RBook> refused(records.begin(), records.begin() + 4);
        // A negative price is refused by the rules. The exception names index 2, and the dump
        // shows that records 0 and 1 were not written either.
        refused[2].Price = -1;
        QVERIFY_THROWS_EXCEPTION(TDbError, TBookSet::SaveNew(refused, *gDatabase, &failed));
        QCOMPARE(failed, 2);
        QCOMPARE(dump(), written);
    }

    // The counters move by their statements alone, for books and journals.
    void counterMoves_data() {
        QTest::addColumn<bool>("journals");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void counterMoves() {
        QFETCH(bool, journals);
        TestDatabase db;
        const char* table = journals ? "journals" : "books";
        int id = 0;
        if (journals) {
            RJournal j = journal("J", "刊");
            // Starting from two copies in the library, the counters below read as {QtyLib,
            // QtyLoan, QtyOff, TimesLoan}.
            j.QtyLib = 2;
            QVERIFY(TJournalSet::Save(j));
            id = j.Id;
        } else {
            RBook b = book("B", "书");
            b.QtyLib = 2;
            QVERIFY(TBookSet::Save(b));
            id = b.Id;
        }
        auto loan = [&](int i) { return journals ? TJournalSet::NoteLoan(i) : TBookSet::NoteLoan(i); };
        auto ret = [&](int i) { return journals ? TJournalSet::NoteReturn(i) : TBookSet::NoteReturn(i); };
        auto off = [&](int i, bool apply) {
            return journals ? TJournalSet::NoteWriteoff(i, apply) : TBookSet::NoteWriteoff(i, apply);
        };
        QVERIFY(loan(id));
        QVERIFY(loan(id));
        // Each loan moves one copy from the library to loans and adds one to TimesLoan: {2,0,0,0}
        // becomes {0,2,0,2}.
        QCOMPARE(counters(table, id), (QList<int>{0, 2, 0, 2}));
        QVERIFY(ret(id));
        // A return moves one copy back and leaves TimesLoan alone.
        QCOMPARE(counters(table, id), (QList<int>{1, 1, 0, 2}));
        QVERIFY(off(id, true));
        // Writing off moves one copy from the library to written-off. Passing false below undoes
        // it exactly.
        QCOMPARE(counters(table, id), (QList<int>{0, 1, 1, 2}));
        QVERIFY(off(id, false));
        QCOMPARE(counters(table, id), (QList<int>{1, 1, 0, 2}));
        // Nothing checks against zero.
        QVERIFY(ret(id));
        QVERIFY(ret(id));
        // Two more returns push QtyLoan to -1 and QtyLib to 3; the statements do not stop at zero.
        QCOMPARE(counters(table, id), (QList<int>{3, -1, 0, 2}));
        // An Id with no row makes each call return false.
        QVERIFY(!loan(id + 1));
        QVERIFY(!ret(id + 1));
        QVERIFY(!off(id + 1, true));
    }

    // The list object: a new book from the edit window lands in the local rows, an edit changes
    // its row, the delete asks first, the pick hands over the current record.
    void bookList() {
        TestDatabase db;
        // TRecordingMessages records each message text and answers from its queue of answers.
        TRecordingMessages messages;
        // The installed editor is kept so it can be put back at the end.
        const auto installed = holdingseditors::EditBook;
        RBook typed = book("N1", "新书");
        // Instead of showing a window, this editor saves `typed` under the Id of the record it was
        // given: 0 for a new title, so it is inserted, and the existing Id for an edit, so it is
        // updated.
        holdingseditors::EditBook = [&](const RBook& r, const holdingseditors::TBookSave& save) {
            RBook copy = typed;
            copy.Id = r.Id;
            return save(copy);
        };
        TBookList list;
        list.Search();
        QCOMPARE(list.DataSet()->RecordCount(), 0);
        // The new title appears in the list's rows without another Search.
        list.AddItem();
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.ReadCurrent().Code, QString("N1"));
        QCOMPARE(list.ReadCurrent().QtyTotal, 1);
        // The editor reads `typed` only when called, so renaming it here makes the edit below save
        // the new name.
        typed.Name = "改名";
        list.EditItem();
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.ReadCurrent().Name, QString("改名"));
        QCOMPARE(gDatabase->Value("select Name from books").toString(), QString("改名"));

        RBook picked;
        list.OnPick = [&](const RBook& r) {
            picked = r;
            return true;
        };
        // PickItem hands the current record to OnPick and returns what OnPick returns.
        QVERIFY(list.PickItem());
        QCOMPARE(picked.Code, QString("N1"));

        // The first Cancel keeps the row; the Ok on the second try removes it, from the list and
        // from the table.
        messages.answers = {TMsgResult::Cancel, TMsgResult::Ok};
        list.RemoveItem();
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        list.RemoveItem();
        QCOMPARE(list.DataSet()->RecordCount(), 0);
        // Both tries showed the same confirmation text.
        QCOMPARE(messages.Texts(), (QStringList(2, "\r\n确定要删除记录吗?\t")));
        QVERIFY(!gDatabase->Exists("select 1 from books"));
        holdingseditors::EditBook = installed;
    }
};

// Returns a new test object for the caller to run and own.
QObject* makeHoldingSetTests() {
    return new HoldingSetTests;
}

#include "tst_holdingsets.moc"
