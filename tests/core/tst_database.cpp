// The database access layer and the schema, run once per engine (SQLite file, PostgreSQL server).
#include <QDate>
#include <QTest>

#include "admin/TOperator.h"
#include "admin/TOperatorSet.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TQuerySet.h"
#include "core/TRecordSet.h"
#include "core/TSchema.h"
#include "core/TSqlFormat.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// Runs the statement and returns the first column of its current row as an integer. It serves
// count(*), max() and single-value selects alike, so the statement must yield at least one row.
int count(const QString& sql) {
    TDataSet ds;
    gDatabase->Fetch(sql, {}, ds, false);
    return ds.Field(0)->AsInteger();
}

// Returns the text of the TDbError that the statement raises, or a null QString when it runs.
// Exceptions of any other type pass through to the test.
QString statementErrorOf(const QString& sql) {
    try {
        gDatabase->ExecuteSql(sql);
    } catch (const TDbError& e) {
        return e.message();
    }
    return QString();
}

// Inserts the least reader row the other tests build on: state 1 and all three loan counters at
// zero, with the three given values bound as named parameters.
void addReader(int id, const QString& code, const QString& name) {
    gDatabase->ExecuteSql(
        QStringLiteral("insert into readers(Id, Code, Name, StateId, Loaning, Loanall, Loanover) "
                       "values (:Id, :Code, :Name, 1, 0, 0, 0)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", name)});
}

}  // namespace

class DatabaseTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // A TestDatabase arrives prepared: every table TSchema lists exists, and the seed rows are
    // there (the 'sa' operator, three reader states in Id order, fine type 2 and one backup row of
    // type 0).
    void schemaHasTablesAndRequiredRows() {
        TestDatabase db;
        for (const QString& t : TSchema::TableNames())
            QVERIFY2(gDatabase->Engine()->TableExists(t), qPrintable(t));
        QCOMPARE(count("select count(*) from operator where LoginId='sa'"), 1);
        TQuerySet states;
        states.AddField(TFieldKind::Integer, "Id");
        states.AddField(TFieldKind::Text, "Name", 50);
        // OpenSql returns the number of rows read, here the three seeded states.
        QCOMPARE(states.OpenSql("select Id, Name from readerstate order by Id"), 3);
        // JoinValues joins the Name of every row in the query's order, so the comparison also
        // checks the Id order of the seeded states.
        QCOMPARE(states.JoinValues(states.FieldByName("Name"), ","), QStringLiteral("正常,挂失,停用"));
        QCOMPARE(count("select count(*) from finetypes where Name='从押金中支付' and Id=2"), 1);
        // The brackets around a table name are accepted on both engines, as
        // bracketsTopBlobsAndDeclaredFields also relies on.
        QCOMPARE(count("select count(*) from [backup] where TypeId=0"), 1);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
        // Preparing again changes nothing and adds no rows.
        TSchema::Prepare(*gDatabase);
        QCOMPARE(count("select count(*) from readerstate"), 3);
        QCOMPARE(count("select count(*) from [backup]"), 1);
    }

    // A library of version 4 gets the statistics' loan indexes and loses the plain LoanDate one
    // they replace, and the indexes of the day a title or reader was added; its loans stay.
    void loanIndexesUpgrade() {
        TestDatabase db;
        // The loan row is written before the schema is taken back to version 4, so the final count
        // shows that the upgrade keeps existing data.
        addReader(1, "R1", "甲");
        gDatabase->ExecuteSql(
            "insert into loans(Id, LoanDate, ReaderId, BookId, ShldretDate) "
            "values (1, :D, 1, 7, :D)",
            {DBParam("D", QDate(2026, 3, 5))});
        // These steps rebuild the version 4 layout: drop the indexes the upgrade adds, create the
        // old single-column LoanDate index and store version 4.
        gDatabase->ExecuteSql("drop index ix_loans_date_items");
        gDatabase->ExecuteSql("drop index ix_loans_reader_date");
        for (const char* ix : {"ix_books_getdate", "ix_journals_getdate", "ix_readers_adddate"})
            gDatabase->ExecuteSql(QStringLiteral("drop index %1").arg(ix));
        gDatabase->ExecuteSql("create index ix_loans_loandate on loans(LoanDate)");
        gDatabase->ExecuteSql("update schemaversion set Version=4");
        // Prepare sees stored version 4 and runs the upgrade up to the current version.
        TSchema::Prepare(*gDatabase);
        QCOMPARE(TSchema::StoredVersion(*gDatabase), TSchema::CurrentVersion());
        // Dropping the old index must fail, because the upgrade removed it.
        QVERIFY_THROWS_EXCEPTION(TDbError, gDatabase->ExecuteSql("drop index ix_loans_loandate"));
        // Each drop succeeds only if the upgrade created that index, so this loop is the check
        // that all five exist.
        for (const char* ix : {"ix_loans_date_items", "ix_loans_reader_date", "ix_books_getdate",
                               "ix_journals_getdate", "ix_readers_adddate"})
            gDatabase->ExecuteSql(QStringLiteral("drop index %1").arg(ix));
        QCOMPARE(count("select count(*) from loans where ReaderId=1"), 1);
    }

    void emptyDatabaseIsPreparedAndPartialOneRefused() {
        // TestDatabase::Empty gives a database without tables, and Prepare creates the schema
        // along with its three seeded fine types.
        auto empty = TestDatabase::Empty();
        TSchema::Prepare(*gDatabase);
        QCOMPARE(count("select count(*) from finetypes"), 3);
        // A database with only some of the tables is reported and left as it was.
        gDatabase->ExecuteSql("drop table fines");
        gDatabase->ExecuteSql("drop table schemaversion");
        bool raised = false;
        try {
            TSchema::Prepare(*gDatabase);
        } catch (const TDbError& e) {
            // raised stays false unless the error is of the Schema kind and names a missing table,
            // here "fines".
            raised = e.kind() == TDbError::Kind::Schema && e.message().contains("fines");
        }
        QVERIFY(raised);
        // Neither dropped table is recreated: the refusal changes nothing.
        QVERIFY(!gDatabase->Engine()->TableExists("fines"));
        QVERIFY(!gDatabase->Engine()->TableExists("schemaversion"));
    }

    void connectionValues() {
        TestDatabase db;
        // The provider name follows the engine the suite runs on, and IsSqlServer is true only for
        // PostgreSQL.
        QCOMPARE(gDatabase->GetProvider(),
                 testsupport::IsPg() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        QCOMPARE(gDatabase->IsSqlServer(), testsupport::IsPg());
    }

    void failedConnectShowsProviderMessage() {
        // TRecordingMessages keeps the message boxes in a list, so the test can count them and
        // read their text.
        TRecordingMessages boxes;
        TDatabase other;
        // Port 1 on the local host, or a file in a folder that does not exist, makes the connect
        // fail on each engine.
        const QString bad = testsupport::IsPg()
                                ? QStringLiteral(
                                      "Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;User ID=x;Password=;"
                                      "Initial Catalog=none;Connect Timeout=2;")
                                : QStringLiteral("Provider=SQLite;Data Source=/nonexistent-folder/x.db;");
        // A failed Connect returns false and shows exactly one box that opens with the fixed
        // failure heading.
        QVERIFY(!other.Connect(bad));
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes.first().text.startsWith("\r\n连接时失败,提示如下:\r\n"));
    }

    void newKeysAndRowsAffected() {
        TestDatabase db;
        // On an empty table NewKey gives 1. The second argument names the key column when it is
        // not Id, brackets included.
        QCOMPARE(gDatabase->NewKey("books"), 1);
        QCOMPARE(gDatabase->NewKey("options", "[Key]"), 1);
        for (int id = 1; id <= 3; ++id)
            gDatabase->ExecuteSql("insert into publishers(Id, Name) values (:Id, :Name)",
                                  {DBParam("Id", id), DBParam("Name", QStringLiteral("社%1").arg(id))});
        // With Ids 1 to 3 present the next key is 4, one above the highest.
        QCOMPARE(gDatabase->NewKey("publishers"), 4);
        // ExecuteSql returns the number of rows touched: Id>1 hits rows 2 and 3, and Id=99 hits
        // none.
        QCOMPARE(gDatabase->ExecuteSql("update publishers set Addr=:A where Id>1", {DBParam("A", "x")}), 2);
        QCOMPARE(gDatabase->ExecuteSql("update publishers set Addr=:A where Id=99", {DBParam("A", "x")}), 0);
        // Two inserts of one key: the primary key refuses the second.
        QVERIFY(statementErrorOf("insert into publishers(Id, Name) values (1, 'dup')")
                    .contains("insert into publishers"));
        // The database numbers link rows itself.
        gDatabase->ExecuteSql("insert into link(GroupId, Title) values (0, 'a')");
        // No Id is given in these inserts, yet the rows get Ids 1 and 2.
        gDatabase->ExecuteSql("insert into link(GroupId, Title) values (0, 'b')");
        QCOMPARE(count("select max(Id) from link"), 2);
    }

    void transactionRollsBackOnZeroRows() {
        TestDatabase db;
        addReader(1, "R001", "张三");
        // The pattern of every multi-row operation: stop at the first statement that does not
        // touch exactly one row and roll everything back.
        QString message;
        {
            // A TTransaction left without Commit rolls back when it goes out of scope.
            TTransaction tx(*gDatabase);
            // The && stops at the first update that does not touch one row. No reader has Id 2, so
            // ok is false and Commit is skipped, and the scope's end undoes the first update.
            const bool ok = gDatabase->ExecuteSql("update readers set Loaning=Loaning+1 where Id=1") == 1 &&
                            gDatabase->ExecuteSql("update readers set Loaning=Loaning+1 where Id=2") == 1;
            if (ok)
                tx.Commit();
            else
                message = "failed";
        }
        QCOMPARE(message, QStringLiteral("failed"));
        // After the rollback no transaction is left open and Loaning is back at 0.
        QVERIFY(!gDatabase->InTransaction());
        QCOMPARE(count("select Loaning from readers where Id=1"), 0);
        // An exception inside the transaction rolls back too.
        try {
            TTransaction tx(*gDatabase);
            gDatabase->ExecuteSql("update readers set Loaning=5 where Id=1");
            // The missing table throws before Commit; unwinding destroys tx, which undoes
            // Loaning=5.
            gDatabase->ExecuteSql("update nosuchtable set x=1");
            tx.Commit();
        } catch (const TDbError&) {
        }
        QCOMPARE(count("select Loaning from readers where Id=1"), 0);
        // And a committed one stays.
        {
            TTransaction tx(*gDatabase);
            // Only this block reaches Commit, so its value of 2 is the one that stays.
            gDatabase->ExecuteSql("update readers set Loaning=2 where Id=1");
            tx.Commit();
        }
        QCOMPARE(count("select Loaning from readers where Id=1"), 2);
    }

    void statementErrorsCarryMessageAndSql() {
        TestDatabase db;
        const QString sql = "select nosuchcolumn from books";
        const QString text = statementErrorOf(sql);
        // The message is the provider's text, a CRLF, then the statement. The size check proves
        // the provider text is not empty.
        QVERIFY(text.endsWith("\r\n" + sql));
        QVERIFY(text.size() > sql.size() + 2);
        // The provider's words and the statement are kept apart as well.
        try {
            gDatabase->ExecuteSql(sql);
            QFAIL("the statement ran");
        } catch (const TDbError& e) {
            QCOMPARE(e.Sql(), sql);
            QVERIFY(!e.ProviderText().isEmpty());
            QVERIFY(!e.ProviderText().endsWith(sql));
            // message() is exactly the two parts joined by CRLF, so either part can be shown
            // alone.
            QCOMPARE(e.message(), e.ProviderText() + "\r\n" + sql);
        }
        // A bad statement in OpenSql raises the one error that names the statement; the set
        // shows no box itself.
        TRecordingMessages boxes;
        // OpenSql raises its own wrapped error: a heading, the statement, a blank line, a second
        // heading and then the provider's text. It shows no box, and the dataset is left closed.
        TQuerySet q;
        QString raised;
        try {
            q.OpenSql(sql);
        } catch (const TDbError& e) {
            raised = e.message();
        }
        QVERIFY(raised.startsWith("SQL语句错误,原文如下:\r\n" + sql + "\r\n\r\n错误提示:\r\n"));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!q.DataSet()->Active());
    }

    void caseInsensitiveCodesAndApostrophes() {
        TestDatabase db;
        addReader(1, "R001", "O'Brien");
        addReader(2, "r002", "李四");
        // Codes compare without regard to case on both engines: 'r001' finds R001, and 'R00%' also
        // finds r002.
        QCOMPARE(count("select count(*) from readers where Code='r001'"), 1);
        QCOMPARE(count("select count(*) from readers where Code like 'R00%'"), 2);
        // The doubled apostrophe in the literal stands for one, and like ignores case here too, so
        // '%o''b%' finds O'Brien.
        QCOMPARE(count("select count(*) from readers where Name like '%o''b%'"), 1);
        // A typed criterion with apostrophes cannot change the statement.
        TSqlWhere w;
        // In a TSqlWhere format the first %s takes the conditions built so far and the second
        // takes the value, with its apostrophes doubled. The whole injection text therefore stays
        // one literal, which matches no name.
        w.Text("%s and Name like '%%%s%%'", "x' or '1'='1");
        QCOMPARE(count("select count(*) from readers" + w.Condition()), 0);
        TSqlWhere name;
        // With the apostrophe doubled, the exact name still finds its single row.
        name.Text("%s and Name='%s'", "O'Brien");
        QCOMPARE(count("select count(*) from readers" + name.Condition()), 1);
    }

    // Typed texts put into statements by the one quoting routine, and bound as parameters: they
    // come back exactly, an equality finds exactly them, and a "like" with the text between two
    // '%' finds them (a backslash is an ordinary character on both engines).
    void quotedTextsRoundTrip_data() {
        // Each text holds a character that quoting or escaping could alter: apostrophes,
        // backslashes, and the wildcards '%' and '_'.
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "O'Brien";
        QTest::newRow("backslash") << "C:\\书\\x";
        QTest::newRow("backslash apostrophe") << "a\\'; delete from publishers; --";
        QTest::newRow("trailing backslash") << "end\\";
        QTest::newRow("doubled apostrophes") << "''''";
        QTest::newRow("percent and underscore") << "50%_off";
        QTest::newRow("backslash before wildcard") << "a\\%b\\_c";
    }
    void quotedTextsRoundTrip() {
        QFETCH(QString, text);
        TestDatabase db;
        // Row 1 gets the text through SqlQuote as a literal, and row 2 gets it as a bound
        // parameter.
        gDatabase->ExecuteSql("insert into publishers(Id, Name) values (1, " + SqlQuote(text) + ")");
        gDatabase->ExecuteSql("insert into publishers(Id, Name) values (2, :Name)", {DBParam("Name", text)});
        // Row 3 matches none of the criteria below, even where the text's own '%' or '_' act as
        // wildcards. The count of 2 therefore shows that exactly rows 1 and 2 are found.
        gDatabase->ExecuteSql("insert into publishers(Id, Name) values (3, 'other')");
        for (int id : {1, 2})
            QCOMPARE(
                gDatabase->Value("select Name from publishers where Id=:Id", {DBParam("Id", id)}).toString(),
                text);
        TSqlWhere equal;
        equal.Text("%s and Name='%s'", text);
        QCOMPARE(count("select count(*) from publishers" + equal.Condition()), 2);
        TSqlWhere like;
        // The doubled %% in the format gives one literal percent sign on each side of the inserted
        // value.
        like.Text("%s and Name like '%%%s%%'", text);
        QCOMPARE(count("select count(*) from publishers" + like.Condition()), 2);
        TDataSet found;
        // The same like with a bound parameter, its percent signs added to the value itself.
        gDatabase->Fetch("select Id from publishers where Name like :P", {DBParam("P", "%" + text + "%")},
                         found, false);
        QCOMPARE(found.RecordCount(), 2);
    }

    // A contained-text criterion finds the typed text wherever it stands and takes '%', '_' and
    // '\' literally: "100%" must not find "1000", "a_b" must not find "axb".
    void containsTakesWildcardsLiterally_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // Each row gives the typed text and the comma-joined names it must find among the six rows
        // inserted below.
        QTest::newRow("percent") << "0%"
                                 << "100%";
        QTest::newRow("lone percent") << "%"
                                      << "100%";
        QTest::newRow("underscore") << "a_"
                                    << "a_b";
        QTest::newRow("lone underscore") << "_"
                                         << "a_b";
        QTest::newRow("backslash") << "c\\"
                                   << "c\\d";
        QTest::newRow("apostrophe") << "'b"
                                    << "O'Brien";
        QTest::newRow("plain text") << "00"
                                    << "100%,1000";
        // An empty text adds no criterion, so all six rows are found.
        QTest::newRow("empty sets no bound") << ""
                                             << "100%,1000,O'Brien,a_b,axb,c\\d";
    }
    void containsTakesWildcardsLiterally() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestDatabase db;
        int id = 0;
        // The six names get Ids 1 to 6, and their '%', '_', '\' and apostrophe let each data row
        // tell literal matching from wildcard matching.
        for (const char* name : {"100%", "1000", "a_b", "axb", "c\\d", "O'Brien"})
            gDatabase->ExecuteSql("insert into publishers(Id, Name) values (:Id, :Name)",
                                  {DBParam("Id", ++id), DBParam("Name", QString::fromUtf8(name))});
        TSqlWhere w;
        // Contains builds the criterion that Name holds the typed text anywhere, taking every
        // character literally.
        w.Contains("Name", typed);
        TDataSet rows;
        gDatabase->Fetch("select Name from publishers" + w.Condition(), {}, rows, false);
        QStringList names;
        for (rows.First(); !rows.Eof(); rows.Next())
            names << rows.FieldByName("Name")->AsString();
        // Both lists are sorted, so the order the engine returns rows in does not matter.
        names.sort();
        QStringList expected = found.split(u',');
        expected.sort();
        QCOMPARE(names, expected);
    }

    // The one save of a row that may not exist: the first call inserts, the second updates; a
    // failing write leaves nothing behind. (Joining an open transaction is tested with the engine.)
    void updateOrInsertSavesOneRow() {
        TestDatabase db;
        const QString update = "update options set [List]=:List where [Key]=:Key";
        const QString insert = "insert into options([Key], [List]) values (:Key, :List)";
        // Each call returns 1, the rows its single save touched.
        QCOMPARE(gDatabase->UpdateOrInsert(update, insert, {DBParam("Key", 40), DBParam("List", "a")}), 1);
        QCOMPARE(gDatabase->UpdateOrInsert(update, insert, {DBParam("Key", 40), DBParam("List", "b")}), 1);
        QCOMPARE(count("select count(*) from options where [Key]=40"), 1);
        QCOMPARE(gDatabase->Value("select [List] from options where [Key]=40").toString(),
                 QStringLiteral("b"));
        // A failing insert leaves nothing behind and no transaction open.
        QVERIFY_THROWS_EXCEPTION(
            TDbError, gDatabase->UpdateOrInsert(
                          update, "insert into options([Key], [List]) values (:Key, :List || nosuchcolumn)",
                          {DBParam("Key", 42), DBParam("List", "e")}));
        // No transaction stays open after the failure, and no row with key 42 was written.
        QVERIFY(!gDatabase->InTransaction());
        QVERIFY(!gDatabase->Exists("select 1 from options where [Key]=42"));
    }

    // The test scopes put back what they replaced, nested too; sets and operations given a
    // database work on it even when the global one is not connected at all.
    void scopesAndAnExplicitDatabase() {
        TestDatabase db;
        {
            // TOperatorScope sets gOperator to an operator with the given login and list of
            // rights.
            testsupport::TOperatorScope outer(QStringLiteral("clerk"), {10002});
            QVERIFY(HasRight(10002));
            {
                // A null operator has no rights at all.
                testsupport::TOperatorScope nobody(nullptr);
                QVERIFY(!HasRight(10002));
                testsupport::TOperatorScope sa(QStringLiteral("sa"));
                // The 'sa' operator has right 10004 although no list of rights was given for it.
                QVERIFY(HasRight(10004));
            }
            // Leaving the inner block puts the outer operator back; leaving the outer one leaves
            // none.
            QCOMPARE(gOperator, &outer.Operator());
        }
        QVERIFY(!gOperator);

        gDatabase->ExecuteSql(
            "insert into operator(LoginId, [Password], Name, Rights) values ('bob', '', 'Bob', ',7,')");
        TDatabase second;
        // second opens the same database as the global connection, through its connection string.
        second.Open(db.ConnectionString());
        TDatabase unconnected;
        TDatabase* const global = gDatabase;
        {
            // TDatabaseScope swaps gDatabase for a never-connected database. Each call below is
            // given second, so it can only succeed by using the database it is handed.
            testsupport::TDatabaseScope scope(unconnected);
            QCOMPARE(gDatabase, &unconnected);
            TOperatorSet set(nullptr, &second);
            // 'sa' stays out of the set and out of LoginNames: the set holds only bob, and the
            // names are only amy and bob.
            QCOMPARE(set.DataSet()->RecordCount(), 1);
            set.InsertOperator({.LoginId = QStringLiteral("amy"), .Password = QStringLiteral("pw")});
            TOperator bob;
            QVERIFY(bob.LoadOperator(QStringLiteral("bob"), second));
            QCOMPARE(bob.Rights, QStringLiteral(",7,"));
            TOperator::SaveMenus(QStringLiteral("bob"), QStringLiteral("layout"), second);
            QCOMPARE(TOperator::LoadMenus(QStringLiteral("bob"), second), QStringLiteral("layout"));
            QStringList names = TOperator::LoginNames(second).split(u'\n');
            names.sort();
            QCOMPARE(names, QStringList({"amy", "bob"}));
        }
        // The scope's end restores the global database.
        QCOMPARE(gDatabase, global);
        second.SetConnected(false);
        // amy, written through second, is seen through the global connection, because both reach
        // one database.
        QCOMPARE(count("select count(*) from operator where LoginId='amy'"), 1);
    }

    void datesAndDayArithmetic() {
        TestDatabase db;
        const QDate today = QDate::currentDate();
        // The due date is ten days before today, at midnight.
        const QDateTime due(today.addDays(-10), QTime(0, 0));
        gDatabase->ExecuteSql(
            "insert into loans(Id, LoanDate, ReaderId, BookId, Loanman, ShldretDate) "
            "values (1, :LoanDate, 1, 1, 'sa', :Due)",
            {DBParam("LoanDate", QDateTime(QDate(2013, 3, 26), QTime(0, 0))), DBParam("Due", due)});
        // JourId was not named: it stays null.
        QCOMPARE(count("select count(*) from loans where JourId is null"), 1);
        // Both bounds on the day itself find the row.
        const QString day = gDatabase->DateLiteral(QDateTime(QDate(2013, 3, 26), QTime(15, 45)));
        QCOMPARE(day, testsupport::IsPg() ? QStringLiteral("timestamp '2013-03-26'")
                                          : QStringLiteral("'2013-03-26 00:00:00'"));
        // %1 appears twice, so the row is found with both bounds on the day, and strictly after it
        // finds none.
        QCOMPARE(
            count(QStringLiteral("select count(*) from loans where LoanDate>=%1 and LoanDate<=%1").arg(day)),
            1);
        QCOMPARE(count(QStringLiteral("select count(*) from loans where LoanDate>%1").arg(day)), 0);
        // Ten days overdue: "now - ShldretDate >= n" holds for 10, not for 11.
        const QString overdue = gDatabase->DayDiff(gDatabase->NowFunction(), "l.ShldretDate");
        QCOMPARE(count(QStringLiteral("select count(*) from loans l where %1>=10").arg(overdue)), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from loans l where %1>=11").arg(overdue)), 0);
        // The due date lies before now, so the plain comparison finds the row.
        QCOMPARE(count(QStringLiteral("select count(*) from loans l where l.ShldretDate<%1")
                           .arg(gDatabase->NowFunction())),
                 1);
        // Dates come back as dates without a time of day.
        TQuerySet q;
        q.OpenSql("select LoanDate, ShldretDate, ReturnDate from loans");
        // A date column reads back as DateTime.
        QCOMPARE(q.FieldByName("LoanDate")->Kind(), TFieldKind::DateTime);
        QCOMPARE(q.FieldByName("LoanDate")->AsDateTime(), QDateTime(QDate(2013, 3, 26), QTime(0, 0)));
        // FieldByName ignores case, and a value at midnight displays without its time of day.
        QCOMPARE(q.FieldByName("loandate")->DisplayText(), QStringLiteral("2013-03-26"));
        // ReturnDate was not inserted, so it reads as null.
        QVERIFY(q.FieldByName("ReturnDate")->IsNull());
    }

    void bracketsTopBlobsAndDeclaredFields() {
        TestDatabase db;
        // Key, Label and List are bracket-quoted, and the brackets work in inserts and conditions
        // alike.
        gDatabase->ExecuteSql("insert into options([Key], [Label], [List]) values (1, 'a', 'x,y')");
        QCOMPARE(count("select count(*) from options where [Key]=1 and [List]='x,y'"), 1);
        for (int id = 1; id <= 3; ++id)
            gDatabase->ExecuteSql("insert into report(Id, GrpId, Title) values (:Id, 1, 't')",
                                  {DBParam("Id", id)});
        // "top 1" is accepted on both engines and takes the first row of the order, Id 3.
        QCOMPARE(count("select top 1 Id from report order by Id desc"), 3);
        QByteArray bytes;
        // The 300 bytes cover every value from 0 to 255, some twice. The blob goes in a separate
        // list through DBBlob, and the parameter list stays empty.
        for (int i = 0; i < 300; ++i)
            bytes.append(char(i % 256));
        gDatabase->ExecuteSql("update report set Fr3File=:F where Id=2", {}, {DBBlob("F", bytes)});
        TRecordSet rs;
        rs.OpenSql("select Id, Fr3File from report where Id=:Id", {DBParam("Id", 2)});
        // The bytes come back unchanged, zero bytes included.
        QCOMPARE(rs.FieldByName("Fr3File")->AsBytes(), bytes);
        // Declared fields: only those are exposed, each must be in the result.
        TQuerySet q;
        // The arguments are kind, name, width (-1 for an integer), a flag and the caption.
        q.AddField(TFieldKind::Integer, "Id", -1, true, "编号");
        q.AddField(TFieldKind::Text, "Title", 50, false, "标题");
        // select * returns every column of report, yet only the two declared fields are exposed.
        QCOMPARE(q.OpenSql("select * from report order by Id"), 3);
        QCOMPARE(q.DataSet()->FieldCount(), 2);
        QCOMPARE(q.FieldByName("Id")->DisplayWidth, 75);
        TQuerySet missing;
        missing.AddField(TFieldKind::Text, "Nope", 50);
        TRecordingMessages boxes;
        bool raised = false;
        try {
            // A declared field that the result lacks makes OpenSql throw.
            missing.OpenSql("select Id from report");
        } catch (const TDbError&) {
            raised = true;
        }
        QVERIFY(raised);
    }

    void reopenKeepsTheCurrentKey() {
        TestDatabase db;
        for (int id = 1; id <= 4; ++id)
            addReader(id, QStringLiteral("R%1").arg(id), QStringLiteral("n%1").arg(id));
        TQuerySet q;
        q.AddField(TFieldKind::Integer, "Id");
        q.AddField(TFieldKind::Text, "Name", 50);
        q.OpenSql("select Id, Name from readers order by Id");
        // Locate makes the row with Id 3 current before the table changes outside the set.
        q.DataSet()->Locate("Id", 3);
        gDatabase->ExecuteSql("update readers set Name='changed' where Id=3");
        addReader(5, "R5", "n5");
        // Reopen reads the rows again and returns to the row whose Id matches the one current
        // before. It finds the fifth reader and the changed name.
        q.Reopen("Id");
        QCOMPARE(q.DataSet()->RecordCount(), 5);
        QCOMPARE(q.FieldByName("Id")->AsInteger(), 3);
        QCOMPARE(q.FieldByName("Name")->AsString(), QStringLiteral("changed"));
        // DeleteCurrent and DeleteAll remove rows from the local set only; the table keeps all
        // five.
        q.DeleteCurrent();
        QCOMPARE(q.DataSet()->RecordCount(), 4);
        QCOMPARE(count("select count(*) from readers"), 5);  // local only
        q.DeleteAll();
        QCOMPARE(q.DataSet()->RecordCount(), 0);
    }
};

QObject* makeDatabaseTests() {
    // The factory that main.cpp hands to the test main.
    return new DatabaseTests;
}

#include "tst_database.moc"
