// The loan queries: each criterion's condition, typed text kept inside its comparison, and the
// calculated overdue days and loan state.
#include <QTest>

#include "admin/TKeyValue2.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "tests/circulation/CirculationFixture.h"

// Each test builds a loan query, sets criteria through its Where() object and checks either the
// SQL text it produces or the rows and calculated columns read back from loans the fixture stores.
class LoanQueryTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each criterion alone, after the fixed start; %N stands for the date literal (%M the next
    // day's), %T for today's and %D for the days the loan is past its due date today, in this
    // engine's spelling.
    void condition_data() {
        // True selects the journal loan query, false the book loan query; the same criterion name
        // can give a different condition, or none, depending on the kind.
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("condition");
        // The criterion value carries a time of 15:00, but the expected conditions use only the
        // date literal, so the time of day is dropped when the condition is built.
        const QVariant day(QDateTime(QDate(2026, 3, 5), QTime(15, 0)));
        QTest::newRow("Id") << false << "Id" << QVariant(7) << " and l.Id=7";
        QTest::newRow("ReaderId") << false << "ReaderId" << QVariant(3) << " and l.ReaderId=3";
        QTest::newRow("returned") << false << "IsReturn" << QVariant(true)
                                  << " and not (l.ReturnDate is null)";
        QTest::newRow("not returned")
            << false << "IsReturn" << QVariant(false) << " and l.ReturnDate is null";
        QTest::newRow("written off") << false << "IsWriteoff" << QVariant(true)
                                     << " and not (w.LoanId is null)";
        QTest::newRow("not written off")
            << false << "IsWriteoff" << QVariant(false) << " and w.LoanId is null";
        QTest::newRow("overdue") << false << "IsOver" << QVariant(true)
                                 << " and (l.ReturnDate is null) and (w.Id is null) and (l.ShldretDate<%T)";
        // Only true filters on being overdue; false adds nothing, rather than asking for loans
        // that are not overdue.
        QTest::newRow("IsOver false") << false << "IsOver" << QVariant(false) << "";
        QTest::newRow("LoanDate1") << false << "LoanDate1" << day << " and l.LoanDate>=%N";
        // The lower bound needs no due-date test, because a loan not yet due has a negative day
        // difference and can never reach a positive minimum.
        QTest::newRow("Overdays1") << false << "Overdays1" << QVariant(5.0)
                                   << " and (w.LoanId is null) and (l.ReturnDate is null) and %D>=5";
        // The upper bound also requires the due date to be before today; without it a loan not yet
        // due, with a negative day difference, would satisfy %D<=3.
        QTest::newRow("Overdays2")
            << false << "Overdays2" << QVariant(3.0)
            << " and (w.LoanId is null) and (l.ReturnDate is null) and (l.ShldretDate<%T) and %D<=3";
        // The fund criteria are spelled as days past due times a per-kind rate (0.50 in the book
        // query, 0.80 in the journal query), with the amount written to two decimals.
        QTest::newRow("Overfund1 at the book rate")
            << false << "Overfund1" << QVariant(2.0) << " and %D*0.50 >= 2.00";
        QTest::newRow("Overfund2 at the journal rate")
            << true << "Overfund2" << QVariant(2.0) << " and %D*0.80 <= 2.00";
        QTest::newRow("BookId") << false << "BookId" << QVariant(4) << " and l.BookId=4";
        QTest::newRow("JourId") << true << "JourId" << QVariant(4) << " and l.JourId=4";
        // The last day counts whole: the bound is the next day's midnight.
        QTest::newRow("ReturnDate2") << false << "ReturnDate2" << day << " and l.ReturnDate<%M";
        // A single quote in typed text is doubled, so the value stays one string literal.
        QTest::newRow("Loanman") << false << "Loanman" << QVariant("a'b") << " and l.Loanman='a''b'";
        // The whole typed text, quote included, lands inside the like pattern between the % signs;
        // the doubled quote keeps the rest from becoming SQL.
        QTest::newRow("BookName") << false << "BookName" << QVariant("x' or 1=1 --")
                                  << " and b.Name like '%x'' or 1=1 --%' escape '\\'";
        QTest::newRow("BookName wildcards taken literally")
            << false << "BookName" << QVariant("5%_\\") << " and b.Name like '%5\\%\\_\\\\%' escape '\\'";
        QTest::newRow("JourISSN contains")
            << true << "JourISSN" << QVariant("1000") << " and b.ISSN like '%1000%' escape '\\'";
        QTest::newRow("JourPeriod exact")
            << true << "JourPeriod" << QVariant("月刊") << " and b.PubPeriod='月刊'";
        // A book criterion set on the journal query produces no condition at all.
        QTest::newRow("book criteria unused by journals") << true << "BookCode" << QVariant("B1") << "";
        QTest::newRow("BookPrice1") << true << "BookPrice1" << QVariant(9.5) << " and b.Price >= 9.50";
        QTest::newRow("ReaderKindId") << false << "ReaderKindId" << QVariant(2) << " and r.KindId=2";
        // The day's business is three half-open ranges, [day, next day), on lending, return and
        // renewal, joined by or.
        QTest::newRow("TodayBiz") << false << "TodayBiz" << day
                                  << " and ((l.LoanDate>=%N and l.LoanDate<%M) or (l.ReturnDate>=%N and "
                                     "l.ReturnDate<%M) or (l.RenewDate>=%N and l.RenewDate<%M))";
    }
    void condition() {
        QFETCH(bool, journal);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, condition);
        CirculationFixture f;
        // Every query starts by restricting loans to its own item kind before any criterion is
        // added.
        QString expected = (journal ? QStringLiteral(" where (not (l.JourId is null)) ")
                                    : QStringLiteral(" where (not (l.BookId is null)) ")) +
                           condition;
        expected.replace("%N", gDatabase->DateLiteral(QDate(2026, 3, 5)));
        const QString today = gDatabase->DateLiteral(QDate::currentDate());
        expected.replace("%M", gDatabase->DateLiteral(QDate(2026, 3, 6)));
        expected.replace("%T", today);
        // The day difference is spelled by the database with today's literal against the due date,
        // so the expected text matches whatever engine the fixture runs on.
        expected.replace("%D", gDatabase->DayDiff(today, "l.ShldretDate"));
        QString sql;
        if (journal) {
            TJourLoanQuery q;
            q.Where()->Set(field, value);
            sql = q.SearchSql();
        } else {
            TBookLoanQuery q;
            q.Where()->Set(field, value);
            sql = q.SearchSql();
        }
        // Only the text from the first " where " onward is compared, so the select list and joins
        // are not checked here; the fixed loan order always follows the conditions.
        QCOMPARE(sql.mid(sql.indexOf(" where ")), expected + loanquery::kLoanOrder);
    }

    // Every kind of loan read back: the stored late days of a late return, the days past due of
    // one still out, none for one returned on time or written off; the state of each; and the
    // criteria the desks use select only open loans.
    void calculatedColumns() {
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10));
        const QDate today = QDate::currentDate();
        const int book = f.AddBook("B1");
        const int out = f.AddLoan(reader, book, std::nullopt, today.addDays(-20), today.addDays(-6));
        const int late = f.AddLoan(reader, book, std::nullopt, today.addDays(-30), today.addDays(-20));
        // Setting the return to the day of lending makes the loan returned while its stored
        // OverDays and Overfund stay what this line writes.
        gDatabase->ExecuteSql("update loans set ReturnDate=LoanDate, OverDays=4, Overfund=2 where Id=:Id",
                              {DBParam("Id", late)});
        const int onTime = f.AddLoan(reader, book, std::nullopt, today.addDays(-30), today.addDays(-20));
        gDatabase->ExecuteSql("update loans set ReturnDate=LoanDate, OverDays=0, Overfund=0 where Id=:Id",
                              {DBParam("Id", onTime)});
        const int off = f.AddLoan(reader, book, std::nullopt, today.addDays(-30), today.addDays(-20));
        gDatabase->ExecuteSql(
            "insert into writeoffs(Id, Offdate, Offman, BookId, LoanId)values(1, :D, 'x', :B, :L)",
            {DBParam("D", today), DBParam("B", book), DBParam("L", off)});
        const int notDue = f.AddLoan(reader, book, std::nullopt, today, today.addDays(10));
        // Due today: not overdue until tomorrow, as at the return desk.
        const int dueToday = f.AddLoan(reader, book, std::nullopt, today.addDays(-10), today);
        // The journal loan belongs to the same reader but is left out of the book query, which is
        // why six rows come back, not seven.
        f.AddLoan(reader, std::nullopt, f.AddJournal("J1"), today, today.addDays(10));

        TBookLoanQuery q;
        q.Where()->Set("ReaderId", reader);
        q.Search();
        QCOMPARE(q.Query()->RecordCount(), 6);
        // Listed in the order they were lent (the same day by number), on every engine.
        QList<int> order;
        for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next())
            order << q.FieldByName("Id")->AsInteger();
        // late, onTime and off were all lent on the same day and so appear in the order of their
        // numbers; then out, dueToday and notDue follow by lending day.
        QCOMPARE(order, (QList<int>{late, onTime, off, out, dueToday, notDue}));
        struct Expect {
            int id;
            QVariant days;
            QString state;
        };
        // OverdaysCalc shows the stored late days for a returned loan (4), the days past due for
        // one still out (6) and null for the rest, including a stored zero for the loan returned
        // on time.
        for (const Expect& e :
             {Expect{out, 6, "未还"}, Expect{late, 4, "已还"}, Expect{onTime, {}, "已还"},
              Expect{off, {}, "注销"}, Expect{notDue, {}, "未还"}, Expect{dueToday, {}, "未还"}}) {
            QVERIFY(q.Query()->Locate("Id", e.id));
            // Nullness is compared first because reading a null field as an integer would not tell
            // null from zero.
            QCOMPARE(q.FieldByName("OverdaysCalc")->Value().isNull(), e.days.isNull());
            if (!e.days.isNull()) QCOMPARE(q.FieldByName("OverdaysCalc")->AsInteger(), e.days.toInt());
            QCOMPARE(q.FieldByName("LoanState")->AsString(), e.state);
        }
        QVERIFY(q.Query()->Locate("Id", off));
        const RBookLoan r = q.ReadCurrent();
        // The write-off inserted with Id 1 is what the loan's OffId reads back.
        QCOMPARE(r.OffId, std::optional<int>(1));
        QCOMPARE(r.BookCode, QStringLiteral("B1"));
        QCOMPARE(r.ReaderCode, QStringLiteral("R1"));
        QCOMPARE(r.ShldretDate, today.addDays(-20));

        // Reset clears the earlier criteria before the desk's open-loan criteria are set; returned
        // and written-off loans then drop out.
        q.Where()->Reset();
        q.Where()->Set("ReaderId", reader);
        q.Where()->Set("IsReturn", false);
        q.Where()->Set("IsWriteoff", false);
        q.Search();
        QList<int> ids;
        for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next())
            ids << q.ReadCurrent().Id;
        // Sorted so that the check does not depend on the query's order.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{out, notDue, dueToday}));

        TJourLoanQuery j;
        j.Where()->Set("ReaderId", reader);
        j.Search();
        QCOMPARE(j.Query()->RecordCount(), 1);
        // Reading the current row of a one-row result gives the fixture journal's ISSN.
        QCOMPARE(j.ReadCurrent().JourISSN, QStringLiteral("1000-J1"));
        QCOMPARE(j.FieldByName("LoanState")->AsString(), QStringLiteral("未还"));
    }

    // "当日业务": loans lent, returned or renewed on the day, each stored with a time of day late in
    // the evening or at midnight; the days before and after are not the day's.
    void todayBusiness() {
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10));
        const int book = f.AddBook("B1");
        const QDate day(2026, 3, 5);
        // Times late in the evening and at midnight test both ends of the day range.
        const QDateTime late(day, QTime(23, 30)), midnight(day, QTime(0, 0));
        auto loan = [&](const QDate& lent) {
            return f.AddLoan(reader, book, std::nullopt, lent, lent.addDays(10));
        };
        auto stamp = [](const char* column, int id, const QDateTime& at) {
            gDatabase->ExecuteSql(QStringLiteral("update loans set %1=:D where Id=:Id").arg(column),
                                  {DBParam("D", at), DBParam("Id", id)});
        };
        const int lentLate = loan(day), lentAtMidnight = loan(day);
        stamp("LoanDate", lentLate, late);
        stamp("LoanDate", lentAtMidnight, midnight);
        // Lent well before the day, these two count only through the return or the renewal stamped
        // on it.
        const int returned = loan(day.addDays(-8)), renewed = loan(day.addDays(-8));
        stamp("ReturnDate", returned, late);
        stamp("RenewDate", renewed, late);
        const int yesterday = loan(day.addDays(-1)), tomorrow = loan(day.addDays(1));
        // One second before the day starts, so it falls below the lower bound.
        stamp("LoanDate", yesterday, QDateTime(day.addDays(-1), QTime(23, 59, 59)));
        // Returned exactly at the next day's midnight: excluded because the upper bound is strict.
        stamp("ReturnDate", loan(day.addDays(-8)), QDateTime(day.addDays(1), QTime(0, 0)));
        TBookLoanQuery q;
        // The criterion's 9:00 is ignored; only its date sets the range.
        q.Where()->Set("TodayBiz", QDateTime(day, QTime(9, 0)));
        q.Search();
        QList<int> found;
        for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next())
            found << q.FieldByName("Id")->AsInteger();
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (QList<int>{lentLate, lentAtMidnight, returned, renewed}));
        QVERIFY(!found.contains(yesterday) && !found.contains(tomorrow));
    }

    // The two overdue-day fields are a range over the whole days a loan still out is past due
    // (what OverdaysCalc shows): at least the first, at most the second; an empty one is no bound.
    // Loans returned, written off or not yet due never match.
    void overdueRange_data() {
        QTest::addColumn<QVariant>("atLeast");
        QTest::addColumn<QVariant>("atMost");
        QTest::addColumn<QList<int>>("days");
        // The expected days are the sorted days past due of the loans that match.
        QTest::newRow("3 to 5") << QVariant(3.0) << QVariant(5.0) << QList<int>{3, 5};
        QTest::newRow("at least 5") << QVariant(5.0) << QVariant() << QList<int>{5, 8};
        QTest::newRow("at most 3") << QVariant() << QVariant(3.0) << QList<int>{1, 3};
        QTest::newRow("exactly 1") << QVariant(1.0) << QVariant(1.0) << QList<int>{1};
        // Due today is not overdue yet (the return desk charges nothing on the due day).
        QTest::newRow("at most 0: due today is not overdue") << QVariant() << QVariant(0.0) << QList<int>{};
        // A minimum above the maximum selects nothing rather than being swapped.
        QTest::newRow("reversed") << QVariant(5.0) << QVariant(3.0) << QList<int>{};
    }
    void overdueRange() {
        QFETCH(QVariant, atLeast);
        QFETCH(QVariant, atMost);
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10));
        const QDate today = QDate::currentDate();
        const int book = f.AddBook("B1");
        QHash<int, int> daysOf;
        // Each loan is due the given number of days ago and was lent ten days before that; the map
        // gives the days past due expected in OverdaysCalc for each loan.
        for (int days : {0, 1, 3, 5, 8})
            daysOf[f.AddLoan(reader, book, std::nullopt, today.addDays(-days - 10), today.addDays(-days))] =
                days;
        f.AddLoan(reader, book, std::nullopt, today, today.addDays(2));
        // Returned and written-off loans are four days past due, inside the 3-to-5 range, so their
        // absence shows that those states are excluded rather than merely out of range.
        const int returned = f.AddLoan(reader, book, std::nullopt, today.addDays(-20), today.addDays(-4));
        gDatabase->ExecuteSql("update loans set ReturnDate=:D where Id=:Id",
                              {DBParam("D", today), DBParam("Id", returned)});
        const int off = f.AddLoan(reader, book, std::nullopt, today.addDays(-20), today.addDays(-4));
        gDatabase->ExecuteSql(
            "insert into writeoffs(Id, Offdate, Offman, BookId, LoanId)values(1, :D, 'x', :B, :L)",
            {DBParam("D", today), DBParam("B", book), DBParam("L", off)});
        TBookLoanQuery q;
        // An empty QVariant for either bound sets no condition on that side.
        q.Where()->Set("Overdays1", atLeast);
        q.Where()->Set("Overdays2", atMost);
        q.Search();
        QList<int> days;
        for (q.Query()->First(); !q.Query()->Eof(); q.Query()->Next()) {
            const int id = q.FieldByName("Id")->AsInteger();
            // Any row not in the map is a loan that should never match: not yet due, returned or
            // written off.
            QVERIFY2(daysOf.contains(id), qPrintable(QString::number(id)));
            QCOMPARE(q.FieldByName("OverdaysCalc")->AsInteger(), daysOf[id]);
            days << daysOf[id];
        }
        std::sort(days.begin(), days.end());
        // QTEST compares the sorted days against the data row's "days" column.
        QTEST(days, "days");
    }
};

// The test runner gets its test object through this function.
QObject* makeLoanQueryTests() {
    return new LoanQueryTests;
}

#include "tst_loanquery.moc"
