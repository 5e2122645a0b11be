// The loan desk: pending lists, the loan saves for books and journals, all-or-nothing on a failure
// at any statement, and two desks lending at the same moment.
#include <QTest>
#include <atomic>
#include <latch>
#include <thread>

#include "circulation/desk/TDeskLoanSet.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/desk/TLendCheck.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TStatementFault.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

const QDate kDay(2026, 3, 10);

// Lends through the set the window uses: append, collect, save.
bool lendBooks(CirculationFixture& f, const QList<int>& books, int readerId, QString* message,
               const QDate& day = kDay) {
    // Rows are appended one item at a time, then collected and saved in a single call, so one
    // failing item refuses the whole list and leaves its text in message.
    TDeskLoanSet set(desk::TItemKind::Book);
    const RReader reader = f.Reader(readerId);
    for (int id : books)
        set.AppendLoan(f.Book(id), reader, day);
    return desk::SaveLoanRows(desk::TItemKind::Book, set.CollectLoans(), message, *gDatabase);
}

// Mirrors lendBooks for journals, but always lends on kDay.
bool lendJournals(CirculationFixture& f, const QList<int>& journals, int readerId, QString* message) {
    TDeskLoanSet set(desk::TItemKind::Journal);
    const RReader reader = f.Reader(readerId);
    for (int id : journals)
        set.AppendLoan(f.Journal(id), reader, kDay);
    return desk::SaveLoanRows(desk::TItemKind::Journal, set.CollectLoans(), message, *gDatabase);
}

}  // namespace

// Each test builds its own CirculationFixture, so rows, ids and counters start fresh in every slot
// and every data row.
class LoanTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The pending row takes the item, the reader and a due date of the kind's loan days after
    // the loan date (0 days: due the same day; a past date is kept as picked).
    void appendLoan_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("loanDate");
        // The due date is 30 days after kDay.
        QTest::newRow("book, 30 days") << false << 30 << kDay;
        // With 0 loan days the due date equals the loan date.
        QTest::newRow("book, 0 days") << false << 0 << kDay;
        // A date six years back is kept as picked, and the due date is still counted from it:
        // 2020-02-20 plus 14 days, across the leap day, is 2020-03-05.
        QTest::newRow("book, a past date") << false << 14 << QDate(2020, 2, 20);
        QTest::newRow("journal, 7 days") << true << 7 << kDay;
    }
    // Both branches fill the same locals, so the reader, date and loanman checks after the branch
    // hold for either item kind.
    void appendLoan() {
        QFETCH(bool, journal);
        QFETCH(int, days);
        QFETCH(QDate, loanDate);
        CirculationFixture f;
        // The kind's loan days come from the data row, so the expected due date is loanDate plus
        // days.
        const int reader = f.AddReader("R1", f.AddKind(days));
        const int item = journal ? f.AddJournal("J1") : f.AddBook("B1");
        QString message;
        // The set is kept through its base type so the pending row's Id can be read the same way
        // after either branch.
        std::unique_ptr<TZxClientDataSet> set;
        int collectedReader = 0;
        QDate collectedDue, collectedLoan;
        QString loanman;
        if (journal) {
            auto s = std::make_unique<TDeskLoanSet>(desk::TItemKind::Journal);
            s->AppendLoan(f.Journal(item), f.Reader(reader), loanDate);
            const RJourLoanEdits x = s->CollectLoans();
            QCOMPARE(x.size(), size_t(1));
            QCOMPARE(x[0].ItemId, item);
            collectedReader = x[0].ReaderId, collectedDue = x[0].ShldretDate, collectedLoan = x[0].LoanDate;
            loanman = x[0].Loanman;
            // The pending row shows journal fields as well; the fixture's journal J1 is expected
            // to show the ISSN 1000-J1.
            QCOMPARE(s->FieldByName("JourISSN")->AsString(), QStringLiteral("1000-J1"));
            set = std::move(s);
        } else {
            auto s = std::make_unique<TDeskLoanSet>(desk::TItemKind::Book);
            s->AppendLoan(f.Book(item), f.Reader(reader), loanDate);
            const RBookLoanXs x = s->CollectLoans();
            QCOMPARE(x.size(), size_t(1));
            QCOMPARE(x[0].ItemId, item);
            collectedReader = x[0].ReaderId, collectedDue = x[0].ShldretDate, collectedLoan = x[0].LoanDate;
            loanman = x[0].Loanman;
            QCOMPARE(s->FieldByName("BookCode")->AsString(), QStringLiteral("B1"));
            set = std::move(s);
        }
        QCOMPARE(collectedReader, reader);
        QCOMPARE(collectedLoan, loanDate);
        QCOMPARE(collectedDue, loanDate.addDays(days));
        // The test never passes a loanman, so the expected desk1 comes from the desk state the
        // fixture sets up.
        QCOMPARE(loanman, QStringLiteral("desk1"));
        // A pending row has no key yet; keys are only taken at save time, as
        // saveWritesLoansAndCounters shows.
        QCOMPARE(set->FieldByName("Id")->AsInteger(), 0);
    }

    // Five books (one of them twice) and two journals: loan rows under max+1 ids with exactly one
    // of BookId and JourId, every counter moved once per copy.
    void saveWritesLoansAndCounters() {
        CirculationFixture f;
        // The earlier loan only gives a known id to count from: every row this test writes has an
        // Id above it.
        const int reader = f.AddReader("R1", f.AddKind(30), 0);
        const int old =
            f.AddLoan(reader, f.AddBook("OLD"), std::nullopt, kDay.addDays(-40), kDay.addDays(-10));
        QList<int> books;
        for (int i = 1; i <= 4; ++i)
            books << f.AddBook(QStringLiteral("B%1").arg(i));
        // The first book is listed twice in one click, so two of its copies go out.
        books << books.first();
        const int j1 = f.AddJournal("J1"), j2 = f.AddJournal("J2");
        QString message;
        QVERIFY2(lendBooks(f, books, reader, &message), qPrintable(message));
        QVERIFY2(lendJournals(f, {j1, j2}, reader, &message), qPrintable(message));

        // Five book rows plus two journal rows.
        QCOMPARE(f.Int("select count(*) from loans where Id>:Id", old), 7);
        // Seven rows above old, with the largest at old + 7, means the keys are exactly old + 1
        // through old + 7.
        QCOMPARE(f.Int("select max(Id) from loans where Id>:Id", old), old + 7);
        QCOMPARE(
            f.Int("select count(*) from loans where Id>:Id and BookId is not null and JourId is null", old),
            5);
        QCOMPARE(
            f.Int("select count(*) from loans where Id>:Id and JourId is not null and BookId is null", old),
            2);
        QCOMPARE(f.Int("select count(*) from loans where Id>:Id and Loanman='desk1' and ReturnDate is null "
                       "and RenewDate is null and OverDays is null",
                       old),
                 7);
        const int twice = books.first();
        // The doubled book keeps 1 on the shelf with 2 out, and books[1] keeps 2 after one loan.
        // Both fit a starting stock of three.
        QCOMPARE(f.Int("select QtyLib from books where Id=:Id", twice), 1);
        QCOMPARE(f.Int("select QtyLoan from books where Id=:Id", twice), 2);
        QCOMPARE(f.Int("select TimesLoan from books where Id=:Id", twice), 2);
        QCOMPARE(f.Int("select QtyLib from books where Id=:Id", books[1]), 2);
        // Each journal went out once, so QtyLoan and TimesLoan each rose by 1.
        QCOMPARE(f.Int("select QtyLoan+TimesLoan from journals where Id=:Id", j2), 2);
        QCOMPARE(f.Int("select QtyLib from journals where Id=:Id", j2), 2);
        // Loaning and Loanall count the seven copies, not the six distinct items.
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 7);
        QCOMPARE(f.Int("select Loanall from readers where Id=:Id", reader), 7);
        QCOMPARE(f.Int("select Loanover from readers where Id=:Id", reader), 0);
        // The first new row is due 30 days after kDay, read back as midnight of that day.
        QCOMPARE(gDatabase
                     ->Value(QStringLiteral("select ShldretDate from loans where Id=:Id"),
                             {DBParam("Id", old + 1)})
                     .toDateTime(),
                 QDateTime(kDay.addDays(30), QTime(0, 0)));
    }

    // A click that cannot be written whole leaves nothing, whichever item fails, with the
    // message of the step that failed.
    void saveRefused_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // The reader id is set to 0 before saving, so the reader's counter update matches no row.
        QTest::newRow("book: no reader attached") << false << "noReader"
                                                  << "\r\n 读者 0 数据更新失败!\t";
        // The third item's row is deleted, so its counter update finds nothing.
        QTest::newRow("book: third of five gone") << false << "gone"
                                                  << "\r\n 图书数量更新失败!\t";
        // The third item has no copy left on the shelf, and the refusal names that item.
        QTest::newRow("book: third of five not on the shelf")
            << false << "noCopy"
            << "\r\n 图书 B3 (书B3) 已被其他工作站借出最后一册, 未能借出.\t";
        QTest::newRow("journal: no reader attached") << true << "noReader"
                                                     << "\r\n 读者 0 数据更新失败!\t";
        QTest::newRow("journal: third of five gone") << true << "gone"
                                                     << "\r\n 期刊数量更新失败!\t";
        QTest::newRow("journal: third of five not on the shelf")
            << true << "noCopy"
            << "\r\n 期刊 J3 (刊J3) 已被其他工作站借出最后一册, 未能借出.\t";
    }
    // The failure is always placed on items[2], so it comes in the middle of the click. Items
    // listed before it may already have been written and must be undone.
    void saveRefused() {
        QFETCH(bool, journal);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(30));
        QList<int> items;
        for (int i = 1; i <= 5; ++i)
            items << (journal ? f.AddJournal(QStringLiteral("J%1").arg(i))
                              : f.AddBook(QStringLiteral("B%1").arg(i)));
        const QString table = journal ? QStringLiteral("journals") : QStringLiteral("books");
        if (failure == "gone")
            gDatabase->ExecuteSql(QStringLiteral("delete from %1 where Id=:Id").arg(table),
                                  {DBParam("Id", items[2])});
        if (failure == "noCopy")
            gDatabase->ExecuteSql(QStringLiteral("update %1 set QtyLib=0 where Id=:Id").arg(table),
                                  {DBParam("Id", items[2])});
        // Only the noReader case lends to id 0; the others use the real reader.
        const int borrower = failure == "noReader" ? 0 : reader;
        const QString before = f.Snapshot();
        QString text;
        bool saved;
        if (journal) {
            TDeskLoanSet set(desk::TItemKind::Journal);
            RReader r = f.Reader(reader);
            // Only the Id is overwritten, so the reader's kind and loan days still give the due
            // dates.
            r.Id = borrower;
            for (int id : items)
                set.AppendLoan(f.Journal(id), r, kDay);
            saved = desk::SaveLoanRows(desk::TItemKind::Journal, set.CollectLoans(), &text, *gDatabase);
        } else {
            TDeskLoanSet set(desk::TItemKind::Book);
            RReader r = f.Reader(reader);
            r.Id = borrower;
            for (int id : items)
                set.AppendLoan(f.Book(id), r, kDay);
            saved = desk::SaveLoanRows(desk::TItemKind::Book, set.CollectLoans(), &text, *gDatabase);
        }
        QVERIFY(!saved);
        QCOMPARE(text, message);
        // The snapshot is taken before the save; an equal one after it shows that every partial
        // write was rolled back.
        QCOMPARE(f.Snapshot(), before);
        // The failed save must not leave a transaction open on the shared connection.
        QVERIFY(!gDatabase->InTransaction());
    }

    // A statement failing at any step of the save (the key read, an insert, a counter) rolls the
    // whole click back and hands the error's text to the window.
    void failureAtEveryStatement_data() {
        QTest::addColumn<bool>("journal");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void failureAtEveryStatement() {
        QFETCH(bool, journal);
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(30));
        QList<int> items;
        for (int i = 1; i <= 3; ++i)
            items << (journal ? f.AddJournal(QStringLiteral("J%1").arg(i))
                              : f.AddBook(QStringLiteral("B%1").arg(i)));
        const QString before = f.Snapshot();
        // Both sets are built, but only the one matching the data row is filled and saved.
        TDeskLoanSet books(desk::TItemKind::Book);
        TDeskLoanSet journals(desk::TItemKind::Journal);
        for (int id : items)
            journal ? journals.AppendLoan(f.Journal(id), f.Reader(reader), kDay)
                    : books.AppendLoan(f.Book(id), f.Reader(reader), kDay);
        // n is the statement that FailStatement arms, counting upward from the first. The same
        // pending rows are saved again on every pass.
        int n = 1;
        for (;; ++n) {
            FailStatement(n);
            QString message;
            const bool saved = journal ? desk::SaveLoanRows(desk::TItemKind::Journal, journals.CollectLoans(),
                                                            &message, *gDatabase)
                                       : desk::SaveLoanRows(desk::TItemKind::Book, books.CollectLoans(),
                                                            &message, *gDatabase);
            // While the armed fault fires and the save fails, the text must carry the fault's
            // message and nothing may remain. A save that never reached statement n ends the loop.
            if (!FaultPending() && !saved) {
                QVERIFY2(message.startsWith(QStringLiteral("测试中止的语句\r\n")), qPrintable(message));
                QCOMPARE(f.Snapshot(), before);
                continue;
            }
            // The count is reset with 0 before leaving the loop, since the checks below also run
            // statements.
            FailStatement(0);
            QVERIFY2(saved, qPrintable(message));
            break;
        }
        // The key read and three statements for each of the three items were each stopped once.
        QCOMPARE(n, 1 + 3 * 3 + 1);
        // After ten stopped attempts, the one successful save still counts each of the three loans
        // once.
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 3);
    }

    // Rows added for reader A and then moved to another loan date keep A and A's loan period,
    // whichever reader is looked up before the save.
    void loanDateMovesEachRowWithItsOwnPeriod() {
        // Reader A's kind lends for 10 days and B's for 20; the same book is listed once for each
        // reader.
        CirculationFixture f;
        const int a = f.AddReader("A", f.AddKind(10));
        const int b = f.AddReader("B", f.AddKind(20));
        const int book = f.AddBook("B1");
        TDeskLoanSet set(desk::TItemKind::Book);
        set.AppendLoan(f.Book(book), f.Reader(a), kDay);
        set.AppendLoan(f.Book(book), f.Reader(b), kDay);
        // Moving the loan date recomputes each row's due date from its own reader's period.
        set.SetLoanDate(QDate(2026, 4, 1));
        const RBookLoanXs x = set.CollectLoans();
        QCOMPARE(x.size(), size_t(2));
        QCOMPARE(x[0].ReaderId, a);
        QCOMPARE(x[0].LoanDate, QDate(2026, 4, 1));
        QCOMPARE(x[0].ShldretDate, QDate(2026, 4, 11));
        QCOMPARE(x[1].ReaderId, b);
        QCOMPARE(x[1].ShldretDate, QDate(2026, 4, 21));
        QString message;
        QVERIFY(desk::SaveLoanRows(desk::TItemKind::Book, x, &message, *gDatabase));
        QCOMPARE(f.Int("select count(*) from loans where ReaderId=:Id", a), 1);
        // The save keeps each row with its own reader: A has one loan row and B has one open loan.
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", b), 1);
    }

    // An empty list counts as a successful save for both kinds and writes nothing.
    void emptyListSavesNothing() {
        CirculationFixture f;
        const QString before = f.Snapshot();
        QString message;
        QVERIFY(desk::SaveLoanRows(desk::TItemKind::Book, {}, &message, *gDatabase));
        QVERIFY(desk::SaveLoanRows(desk::TItemKind::Journal, {}, &message, *gDatabase));
        QCOMPARE(f.Snapshot(), before);
    }

    // Two desks (two connections) at the same moment: the last copy goes to exactly one of them;
    // loans of different copies all succeed, the key taken by the other desk retried.
    void twoDesks() {
        CirculationFixture f;
        const int kind = f.AddKind(30);
        const int r1 = f.AddReader("R1", kind), r2 = f.AddReader("R2", kind);
        const int last = f.AddBook("LAST", 1);
        constexpr int kEach = 40;
        QList<int> many;
        // Each desk gets 40 single-copy books of its own, so these loans never compete for stock,
        // only for keys.
        for (int i = 0; i < 2 * kEach; ++i)
            many << f.AddBook(QStringLiteral("M%1").arg(i), 1);
        // Each desk runs on its own connection, separate from gDatabase.
        TDatabase desk1, desk2;
        desk1.Open(f.db.ConnectionString());
        desk2.Open(f.db.ConnectionString());

        // Builds a ready row directly: id 0 as in a pending row, loaned on kDay and due 30 days
        // later.
        auto loan = [](int reader, int book) {
            return RBookLoanX{0, kDay, reader, book, QStringLiteral("desk"), kDay.addDays(30)};
        };
        std::atomic<int> lastLent{0};
        std::atomic<int> failures{0};
        QStringList errors[2];
        // The latch holds both threads until both have arrived, so the two saves of the last copy
        // race each other.
        std::latch start(2);
        auto run = [&](TDatabase* db, int reader, int first, QStringList* errs) {
            start.arrive_and_wait();
            QString message;
            // The losing desk must get exactly the refusal for the last copy; any other message is
            // counted as an error.
            if (desk::SaveLoanRows(desk::TItemKind::Book, {loan(reader, last)}, &message, *db))
                ++lastLent;
            else if (message !=
                     QStringLiteral("\r\n 图书 LAST (书LAST) 已被其他工作站借出最后一册, 未能借出.\t"))
                *errs << message;
            // Keys taken at the same moment by the other desk must be retried inside the save, so
            // none of these 80 single-item saves may fail.
            for (int i = first; i < first + kEach; ++i)
                if (!desk::SaveLoanRows(desk::TItemKind::Book, {loan(reader, many[i])}, &message, *db)) {
                    ++failures;
                    *errs << message;
                }
        };
        std::thread t1(run, &desk1, r1, 0, &errors[0]);
        std::thread t2(run, &desk2, r2, kEach, &errors[1]);
        t1.join();
        t2.join();
        // Each thread writes only its own list, so the lists are read only after both joins.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable((errors[0] + errors[1]).join("\n")));
        QCOMPARE(lastLent.load(), 1);
        QCOMPARE(failures.load(), 0);
        QCOMPARE(f.Int("select QtyLib from books where Id=:Id", last), 0);
        QCOMPARE(f.Int("select count(*) from loans where BookId=:Id", last), 1);
        QCOMPARE(f.Int("select count(distinct Id) from loans where Id>:Id", 0), 2 * kEach + 1);
        QCOMPARE(f.Int("select sum(Loaning) from readers where Id>:Id", 0), 2 * kEach + 1);
        QCOMPARE(f.Int("select sum(QtyLoan) from books where Id>:Id", 0), 2 * kEach + 1);
    }

    // Two desks on one server, each lending 500 books to its reader five at a click and taking
    // each click's books back after its next one, both at once: every click is written whole
    // (no error is shown), no loan row is lost or doubled, and every counter equals what the
    // loan rows say.
    void twoDesksLendAndReturn() {
        // Skipped unless the tests run against the server database.
        if (!testsupport::IsPg()) QSKIP("two desks writing at once is a server's case");
        CirculationFixture f;
        const int kind = f.AddKind(30);
        const int readers[2] = {f.AddReader("R1", kind), f.AddReader("R2", kind)};
        // 500 books in clicks of five make 100 lend clicks per desk.
        constexpr int kEach = 500, kClick = 5;
        QList<int> books[2];
        for (int d = 0; d < 2; ++d)
            for (int i = 0; i < kEach; ++i)
                books[d] << f.AddBook(QStringLiteral("D%1-%2").arg(d).arg(i), 1);
        TDatabase desks[2];
        for (TDatabase& db : desks)
            db.Open(f.db.ConnectionString());
        QStringList errors[2];
        std::latch start(2);
        auto run = [&](int d) {
            TDatabase& db = desks[d];
            start.arrive_and_wait();
            QString message;
            // Reads the reader's open loans in the id range of one click's five books. The range
            // holds only that desk's books because each desk's books were added one after another.
            auto giveBack = [&](int fromBook) {
                TDataSet open;
                db.Fetch(
                    "select Id, BookId from loans where ReaderId=:R and ReturnDate is null and BookId>=:B "
                    "and BookId<:E",
                    {DBParam("R", readers[d]), DBParam("B", books[d][fromBook]),
                     DBParam("E", books[d][fromBook + kClick - 1] + 1)},
                    open, false);
                // Each open loan becomes a return row dated the day after kDay.
                RBookReturns returns;
                for (open.First(); !open.Eof(); open.Next()) {
                    RBookReturn r;
                    r.Id = open.Field(0)->AsInteger();
                    r.LoanDate = kDay;
                    r.ReaderId = readers[d];
                    r.ItemId = open.Field(1)->AsInteger();
                    r.ReturnDate = kDay.addDays(1);
                    r.Returnman = QStringLiteral("desk");
                    returns.push_back(r);
                }
                // Any count other than five means a loan row from that click was lost or doubled.
                if (returns.size() != kClick)
                    errors[d] << QStringLiteral("%1 open loans").arg(returns.size());
                if (!desk::SaveReturnRows(desk::TItemKind::Book, returns, &message, db)) errors[d] << message;
            };
            // Each click is given back only after the next one is lent, so a desk never holds more
            // than ten open loans.
            for (int i = 0; i < kEach; i += kClick) {
                RBookLoanXs click;
                for (int k = i; k < i + kClick; ++k)
                    click.push_back(
                        {0, kDay, readers[d], books[d][k], QStringLiteral("desk"), kDay.addDays(30)});
                if (!desk::SaveLoanRows(desk::TItemKind::Book, click, &message, db)) errors[d] << message;
                if (i > 0) giveBack(i - kClick);
            }
            // The last click has no later click, so it is returned here.
            giveBack(kEach - kClick);
        };
        std::thread t1(run, 0), t2(run, 1);
        t1.join();
        t2.join();
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable((errors[0] + errors[1]).join("\n")));
        QCOMPARE(f.Int("select count(*) from loans where Id>:Id", 0), 2 * kEach);
        QCOMPARE(f.Int("select count(distinct BookId) from loans where ReturnDate is not null and Id>:Id", 0),
                 2 * kEach);
        // Counters against the loan rows, for every book and both readers.
        QCOMPARE(f.Int("select count(*) from books b where b.Id>:Id and (b.QtyLoan<>0 or b.QtyLib<>1 or "
                       "b.TimesLoan<>(select count(*) from loans l where l.BookId=b.Id))",
                       0),
                 0);
        // Every loan was returned, so Loaning is back to 0, and Loanall equals the reader's loan
        // rows, 500 each.
        for (int reader : readers) {
            QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 0);
            QCOMPARE(f.Int("select Loanall from readers where Id=:Id", reader),
                     f.Int("select count(*) from loans where ReaderId=:Id", reader));
        }
    }

    // The checks before a loan (kind limits 5 and 5): the reader's state, the kind's limit counted
    // from the open loans of that kind and the items waiting in the list, loans past their due
    // date. Returned loans count for nothing; a loan due on the day is not overdue.
    void lendChecks_data() {
        // The state values 1, 2 and 3 match the rows for nothing against, reported lost and
        // suspended.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("openBooks");
        QTest::addColumn<int>("returnedBooks");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("dueOffset");  // one more open journal loan due so many days after the day
        QTest::addColumn<QString>("expected");
        // Every row also has one open journal loan, due dueOffset days after kDay.
        QTest::newRow("nothing against") << 1 << false << 0 << 0 << 0 << 5 << "";
        QTest::newRow("reported lost") << 2 << false << 0 << 0 << 0 << 5 << "lost";
        QTest::newRow("suspended") << 3 << false << 0 << 0 << 0 << 5 << "suspended";
        QTest::newRow("below the limit") << 1 << false << 4 << 0 << 0 << 5 << "";
        QTest::newRow("at the limit") << 1 << false << 5 << 0 << 0 << 5 << "limit";
        // 3 open book loans plus 2 pending items reach the limit of 5.
        QTest::newRow("at the limit with the list") << 1 << false << 3 << 0 << 2 << 5 << "limit";
        // Only the 2 open loans count; the 5 returned ones do not.
        QTest::newRow("returned loans do not count") << 1 << false << 2 << 5 << 0 << 5 << "";
        // For journals, only the single open journal loan is counted, not the five book loans.
        QTest::newRow("journal limit ignores books") << 1 << true << 5 << 0 << 0 << 5 << "";
        // 4 pending journals plus the open journal loan make 5.
        QTest::newRow("journal limit") << 1 << true << 0 << 0 << 4 << 5 << "limit";
        QTest::newRow("due on the day") << 1 << false << 0 << 0 << 0 << 0 << "";
        // The journal loan is one day past due, and the book check still reports it.
        QTest::newRow("overdue") << 1 << false << 0 << 0 << 0 << -1 << "overdue";
        QTest::newRow("lost, at the limit and overdue")
            << 2 << false << 5 << 0 << 0 << -30 << "lost limit overdue";
    }
    // Run through every data row above with a fresh fixture.
    void lendChecks() {
        QFETCH(int, state);
        QFETCH(bool, journal);
        QFETCH(int, openBooks);
        QFETCH(int, returnedBooks);
        QFETCH(int, pending);
        QFETCH(int, dueOffset);
        QFETCH(QString, expected);
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(30));
        gDatabase->ExecuteSql("update readers set StateId=:S where Id=:Id",
                              {DBParam("S", state), DBParam("Id", reader)});
        // The book loans are due 27 days after kDay, so they never count as overdue.
        for (int i = 0; i < openBooks + returnedBooks; ++i) {
            const int loan = f.AddLoan(reader, f.AddBook(QStringLiteral("B%1").arg(i)), std::nullopt,
                                       kDay.addDays(-3), kDay.addDays(27));
            // Loans past the first openBooks are marked returned on kDay.
            if (i >= openBooks)
                gDatabase->ExecuteSql("update loans set ReturnDate=:D where Id=:Id",
                                      {DBParam("D", QDateTime(kDay.startOfDay())), DBParam("Id", loan)});
        }
        // Loaned 40 days before kDay, so only dueOffset decides whether this loan is overdue.
        f.AddLoan(reader, std::nullopt, f.AddJournal("J"), kDay.addDays(-40), kDay.addDays(dueOffset));
        // The pending count stands for the items already in the desk list.
        const auto notes = desk::CheckLend(reader, journal ? desk::TItemKind::Journal : desk::TItemKind::Book,
                                           pending, kDay, *gDatabase);
        QStringList got;
        for (const desk::TLendNote& n : notes) {
            // The warning's value is used as an index into these names, so notes come out in the
            // order lost, suspended, limit, overdue.
            got << QStringList{"lost", "suspended", "limit", "overdue"}.at(int(n.warning));
            // Every note's text names the reader R1.
            QVERIFY(n.text.contains("R1"));
        }
        QCOMPARE(got.join(' '), expected);
    }
};

// Hands the test object to its caller.
QObject* makeLoanTests() {
    return new LoanTests;
}

#include "tst_loans.moc"
