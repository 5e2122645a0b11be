// The renew desk: new due dates from the renewal days, repeated renewals, refused saves that say
// why, and all-or-nothing on a failure at any statement.
#include <QTest>

#include "circulation/desk/TDeskRenewSet.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TStatementFault.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

// Loan day of every loan in these tests; with ten loan days the first due date is 2026-03-11.
const QDate kLoanDay(2026, 3, 1);

// Builds the list as the renew window does: searches the reader's open loans with the given query
// type and appends each row to the set with the renewal day. It serves books and journals alike,
// since it uses only Where, Search, Query and ReadCurrent.
template <class Query, class Set>
void fill(Set& set, int readerId, const QDate& renewDate) {
    Query query;
    loanquery::SetOpenLoansOf(query.Where(), readerId);
    query.Search();
    TDataSet* ds = query.Query();
    for (ds->First(); !ds->Eof(); ds->Next())
        set.AppendRenew(query.ReadCurrent(), renewDate);
}

// Reads one date column of a loan row. The column name is spliced into the SQL text, the id is
// bound as a parameter, and the datetime is cut to its date.
QDate stored(const char* column, int loanId) {
    return gDatabase
        ->Value(QStringLiteral("select %1 from loans where Id=:Id").arg(column), {DBParam("Id", loanId)})
        .toDateTime()
        .date();
}

}  // namespace

class RenewTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each renewal overwrites the last: date, operator and a due date of the renewal days after
    // it (0 days: due on the renewal day); an overdue loan renews like any other, its list row
    // showing the days it is overdue on the renewal day.
    void renewTwice_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("relet");
        QTest::newRow("books, 20 days") << false << 20;
        QTest::newRow("books, 0 days") << false << 0;
        QTest::newRow("journals, 7 days") << true << 7;
    }
    void renewTwice() {
        QFETCH(bool, journal);
        QFETCH(int, relet);
        CirculationFixture f;
        // The reader's kind gives ten loan days and relet renewal days; the loan falls due ten
        // days after the loan day, on 2026-03-11.
        const int reader = f.AddReader("R1", f.AddKind(10, relet));
        const int loan =
            journal ? f.AddLoan(reader, std::nullopt, f.AddJournal("J1"), kLoanDay, kLoanDay.addDays(10))
                    : f.AddLoan(reader, f.AddBook("B1"), std::nullopt, kLoanDay, kLoanDay.addDays(10));
        // Everything from the fourth section of the snapshot to its end, kept so the last check
        // can show that renewing moves none of it.
        const QString counters = f.Snapshot().section(QStringLiteral("\n--\n"), 3);
        QDate due = kLoanDay.addDays(10);
        // The two days give different overdue counts in each case. On 2026-03-20 the loan is 9
        // days past 2026-03-11. On 2026-04-02, relet 20 puts the due date at 2026-04-09, still
        // ahead (0); relet 0 puts it at 2026-03-20 (13 days); relet 7 puts it at 2026-03-27 (6
        // days).
        for (const QDate& day : {QDate(2026, 3, 20), QDate(2026, 4, 2)}) {
            // daysTo is negative while the due date still lies ahead, so the count is clamped at
            // zero.
            const int overdue = int(qMax<qint64>(0, due.daysTo(day)));
            // The operator is named after the renewal month, so the stored Renewman shows which
            // renewal wrote last.
            testsupport::TOperatorScope op(QStringLiteral("desk%1").arg(day.month()));
            QString message;
            bool saved;
            if (journal) {
                TDeskRenewSet set(desk::TItemKind::Journal);
                fill<TJourLoanQuery>(set, reader, day);
                // The list row shows the overdue days before anything is saved.
                QCOMPARE(set.FieldByName("Overdays")->AsInteger(), overdue);
                saved = desk::SaveRenewRows(desk::TItemKind::Journal, set.CollectRenews(day, relet), &message,
                                            *gDatabase);
            } else {
                TDeskRenewSet set(desk::TItemKind::Book);
                fill<TBookLoanQuery>(set, reader, day);
                QCOMPARE(set.FieldByName("Overdays")->AsInteger(), overdue);
                saved = desk::SaveRenewRows(desk::TItemKind::Book, set.CollectRenews(day, relet), &message,
                                            *gDatabase);
            }
            QVERIFY2(saved, qPrintable(message));
            // The next expected due date counts from this renewal day, not from the old due date.
            due = day.addDays(relet);
        }
        // Only the second renewal is stored, and the loan date is left untouched.
        QCOMPARE(stored("RenewDate", loan), QDate(2026, 4, 2));
        QCOMPARE(stored("ShldretDate", loan), QDate(2026, 4, 2).addDays(relet));
        QCOMPARE(stored("LoanDate", loan), kLoanDay);
        QCOMPARE(
            gDatabase->Value("select Renewman from loans where Id=:Id", {DBParam("Id", loan)}).toString(),
            QStringLiteral("desk4"));
        // No counter moves.
        QCOMPARE(f.Snapshot().section(QStringLiteral("\n--\n"), 3), counters);
    }

    // A save that renews nothing says why and writes nothing: an empty list, or a loan returned
    // elsewhere after the list was built (the other loan of the click is not renewed either).
    void refused_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("books, empty") << false << true << "\r\n续借列表中没有图书, 没有续借任何记录!\t";
        QTest::newRow("journals, empty") << true << true << "\r\n续借列表中没有期刊, 没有续借任何记录!\t";
        QTest::newRow("books, returned elsewhere")
            << false << false
            << "\r\n图书续借保存失败: 借阅记录 %1 没有找到, 或已归还或注销, 请重新查找读者后重试!\t";
        QTest::newRow("journals, returned elsewhere")
            << true << false
            << "\r\n期刊续借保存失败: 借阅记录 %1 没有找到, 或已归还或注销, 请重新查找读者后重试!\t";
    }
    void refused() {
        QFETCH(bool, journal);
        QFETCH(bool, empty);
        QFETCH(QString, message);
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10));
        const QDate day(2026, 3, 20);
        int returned = 0;
        TDeskRenewSet books(desk::TItemKind::Book);
        TDeskRenewSet journals(desk::TItemKind::Journal);
        // Both loans fall due on the loan day. The list is built first, and then the newer loan is
        // closed behind it, as another window would close it.
        if (!empty) {
            for (int i = 0; i < 2; ++i)
                journal ? f.AddLoan(reader, std::nullopt, f.AddJournal(QStringLiteral("J%1").arg(i)),
                                    kLoanDay, kLoanDay)
                        : f.AddLoan(reader, f.AddBook(QStringLiteral("B%1").arg(i)), std::nullopt, kLoanDay,
                                    kLoanDay);
            journal ? fill<TJourLoanQuery>(journals, reader, day) : fill<TBookLoanQuery>(books, reader, day);
            // The highest id belongs to the second loan added for this reader.
            returned = f.Int("select max(Id) from loans where ReaderId=:Id", reader);
            gDatabase->ExecuteSql("update loans set ReturnDate=LoanDate where Id=:Id",
                                  {DBParam("Id", returned)});
        }
        // Taken after the setup, so the comparison covers the save alone.
        const QString before = f.Snapshot();
        QString text;
        const bool saved = journal ? desk::SaveRenewRows(desk::TItemKind::Journal,
                                                         journals.CollectRenews(day, 10), &text, *gDatabase)
                                   : desk::SaveRenewRows(desk::TItemKind::Book, books.CollectRenews(day, 10),
                                                         &text, *gDatabase);
        QVERIFY(!saved);
        // The returned-elsewhere messages carry the closed loan's id in the %1 place.
        QCOMPARE(text, empty ? message : message.arg(returned));
        QCOMPARE(f.Snapshot(), before);
    }

    // A statement failing at any step rolls the whole renewal back.
    void failureAtEveryStatement() {
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10));
        // Three books due on 2026-03-11; renewed on 2026-03-09 for 15 days, each falls due on
        // 2026-03-24.
        for (int i = 0; i < 3; ++i)
            f.AddLoan(reader, f.AddBook(QStringLiteral("B%1").arg(i)), std::nullopt, kLoanDay,
                      kLoanDay.addDays(10));
        TDeskRenewSet set(desk::TItemKind::Book);
        fill<TBookLoanQuery>(set, reader, QDate(2026, 3, 9));
        // The rows are collected once and reused, so every attempt saves the same input.
        const auto renews = set.CollectRenews(QDate(2026, 3, 9), 15);
        const QString before = f.Snapshot();
        int stopped = 0;
        // FailStatement(n) makes the n-th statement of the next save fail. If the fault is still
        // pending afterwards, the save ran fewer than n statements, so it must have gone through,
        // and the loop ends.
        for (int n = 1;; ++n) {
            FailStatement(n);
            QString message;
            const bool saved = desk::SaveRenewRows(desk::TItemKind::Book, renews, &message, *gDatabase);
            if (FaultPending()) {
                // Disarms the fault so that later database work runs normally.
                FailStatement(0);
                QVERIFY2(saved, qPrintable(message));
                break;
            }
            QVERIFY(!saved);
            QCOMPARE(f.Snapshot(), before);
            ++stopped;
        }
        // Three statements could be failed, and every one of those failures left the snapshot as
        // it was.
        QCOMPARE(stopped, 3);
        // After the full save, the loan with the lowest id holds 2026-03-09 plus 15 days.
        QCOMPARE(stored("ShldretDate", f.Int("select min(Id) from loans where Id>:Id", 0)),
                 QDate(2026, 3, 24));
    }
};

// Hands a new test object to the caller, which takes ownership of it.
QObject* makeRenewTests() {
    return new RenewTests;
}

#include "tst_renews.moc"
