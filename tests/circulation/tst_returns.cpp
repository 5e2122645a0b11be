// The return desk: overdue days and charges, the three pay types with their fines and deposit,
// all-or-nothing saves, and a loan returned twice.
#include <QTest>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TStatementFault.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

// Return day of every list; lend counts back from it.
const QDate kToday(2026, 3, 10);

// The return list of a reader's open loans as the window builds it, returned today.
RBookReturns bookReturns(int readerId, int payType, const QString& note = QString()) {
    // AppendReturn works out each row's overdue days and charge, and CollectReturns turns the rows
    // into save rows carrying the pay type, note and day.
    TBookLoanQuery query;
    loanquery::SetOpenLoansOf(query.Where(), readerId);
    query.Search();
    TDeskReturnSet set(desk::TItemKind::Book);
    TDataSet* ds = query.Query();
    for (ds->First(); !ds->Eof(); ds->Next())
        set.AppendReturn(query.ReadCurrent(), kToday);
    return set.CollectReturns(payType, note, kToday);
}

// Journal counterpart of bookReturns, always with an empty note.
RJourReturns jourReturns(int readerId, int payType) {
    TJourLoanQuery query;
    loanquery::SetOpenLoansOf(query.Where(), readerId);
    query.Search();
    TDeskReturnSet set(desk::TItemKind::Journal);
    TDataSet* ds = query.Query();
    for (ds->First(); !ds->Eof(); ds->Next())
        set.AppendReturn(query.ReadCurrent(), kToday);
    return set.CollectReturns(payType, QString(), kToday);
}

// An open loan with its counters moved as the loan desk moves them.
int lend(CirculationFixture& f, int readerId, std::optional<int> book, std::optional<int> journal,
         int daysAgo, int days) {
    // daysAgo may be negative for a loan dated ahead; the due date lies days after the loan date.
    const QDate loanDate = kToday.addDays(-daysAgo);
    const int id = f.AddLoan(readerId, book, journal, loanDate, loanDate.addDays(days));
    // Moves one copy from the shelf to the loan count. The table is picked by which id is given,
    // so exactly one of book and journal is expected.
    gDatabase->ExecuteSql(QStringLiteral("update %1 set QtyLib=QtyLib-1, QtyLoan=QtyLoan+1 where Id=:Id")
                              .arg(book ? "books" : "journals"),
                          {DBParam("Id", book ? *book : *journal)});
    // Raises the reader's open-loan count, giving the return a count to lower.
    gDatabase->ExecuteSql(QStringLiteral("update readers set Loaning=Loaning+1 where Id=:Id"),
                          {DBParam("Id", readerId)});
    return id;
}

}  // namespace

class ReturnTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Overdue days are the days past the stored due date, whatever the kind's period is now and
    // whether the loan was renewed; the charge is the days at the rate of the item's kind.
    void overdueCharge_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("loanDaysAgo");
        QTest::addColumn<int>("renewDaysAgo");  // -1: never renewed
        QTest::addColumn<int>("dueInDays");     // stored due date, from today
        QTest::addColumn<double>("rate");
        QTest::addColumn<QVariant>("overdays");
        QTest::addColumn<QVariant>("overfund");
        // A null QVariant means the field is expected to be null.
        const QVariant none;
        // Due today is not overdue, so both fields stay null rather than zero.
        QTest::newRow("on the due day") << false << 10 << -1 << 0 << 0.5 << none << none;
        // One day past due at 0.5 a day gives 1 day and 0.5.
        QTest::newRow("one day late") << false << 11 << -1 << -1 << 0.5 << QVariant(1) << QVariant(0.5);
        // Three days at the journal rate of 0.8 give 2.4.
        QTest::newRow("journal three days") << true << 13 << -1 << -3 << 0.8 << QVariant(3) << QVariant(2.4);
        // A rate of 0 still gives non-null fields: 4 days and a charge of 0.
        QTest::newRow("rate 0") << false << 14 << -1 << -4 << 0.0 << QVariant(4) << QVariant(0.0);
        QTest::newRow("lent today, due today") << false << 0 << -1 << 0 << 0.5 << none << none;
        QTest::newRow("loan dated ahead") << false << -5 << -1 << 8 << 0.5 << none << none;
        // Lent for 25 days by a kind shortened to 10 since: the stored due date holds.
        QTest::newRow("kind period changed after the loan") << false << 20 << -1 << 5 << 0.5 << none << none;
        // Due 2 days ago, after a renewal 5 days ago: 2 days and 1.0, counted from the stored due
        // date, not from the renewal.
        QTest::newRow("renewed, past the stored due date")
            << false << 40 << 5 << -2 << 0.5 << QVariant(2) << QVariant(1.0);
        QTest::newRow("renewed, stored due date ahead") << false << 40 << 20 << 5 << 0.5 << none << none;
    }
    void overdueCharge() {
        QFETCH(bool, journal);
        QFETCH(int, loanDaysAgo);
        QFETCH(int, renewDaysAgo);
        QFETCH(int, dueInDays);
        QFETCH(double, rate);
        QFETCH(QVariant, overdays);
        QFETCH(QVariant, overfund);
        CirculationFixture f;
        // Book rate first, then journal rate, both set to the case's rate.
        f.settings.SetRates(rate, rate);
        // The loan row is built in memory and no loan is stored, so the set works from the row's
        // dates alone.
        RLoanRow loan;
        loan.Id = 9;
        loan.ReaderId = 1;
        loan.LoanDate = kToday.addDays(-loanDaysAgo);
        if (renewDaysAgo >= 0) loan.RenewDate = kToday.addDays(-renewDaysAgo);
        loan.ShldretDate = kToday.addDays(dueInDays);
        std::unique_ptr<TZxClientDataSet> set;
        if (journal) {
            auto s = std::make_unique<TDeskReturnSet>(desk::TItemKind::Journal);
            RJourLoan j;
            // Assigns only the shared loan part of the journal row.
            static_cast<RLoanRow&>(j) = loan;
            s->AppendReturn(j, kToday);
            set = std::move(s);
        } else {
            auto s = std::make_unique<TDeskReturnSet>(desk::TItemKind::Book);
            RBookLoan b;
            static_cast<RLoanRow&>(b) = loan;
            s->AppendReturn(b, kToday);
            set = std::move(s);
        }
        // Nullness is compared first, so a zero is not accepted where a null is expected.
        QCOMPARE(set->FieldByName("Overdays")->Value().isNull(), overdays.isNull());
        QCOMPARE(set->FieldByName("Overfund")->Value().isNull(), overfund.isNull());
        if (!overdays.isNull()) {
            QCOMPARE(set->FieldByName("Overdays")->AsInteger(), overdays.toInt());
            QCOMPARE(set->FieldByName("Overfund")->AsFloat(), overfund.toDouble());
        }
        // Every appended row carries today as its return date.
        QCOMPARE(desk::DateOf(set->FieldByName("ReturnDate")), kToday);
    }

    // Two overdue books and one on time returned in one click: loans closed, one fine per overdue
    // book paid as chosen, the deposit lowered only for the deposit, counters moved back.
    void payTypes_data() {
        QTest::addColumn<int>("payType");
        QTest::addColumn<double>("deposit");
        QTest::addColumn<bool>("finesDated");
        QTest::addColumn<double>("depositAfter");
        // The fines come to 1.0 plus 2.5. Only the deposit pay type lowers the deposit by that
        // 3.5: from 10 to 6.5, or from 1 to -2.5, because a small deposit goes negative rather
        // than refusing the return.
        QTest::newRow("cash") << int(ptCash) << 10.0 << true << 10.0;
        QTest::newRow("from the deposit") << int(ptDeposit) << 10.0 << true << 6.5;
        QTest::newRow("from a deposit too small") << int(ptDeposit) << 1.0 << true << -2.5;
        // Collect later leaves both fines undated and without an operator or note.
        QTest::newRow("collect later") << int(ptLater) << 10.0 << false << 10.0;
    }
    void payTypes() {
        QFETCH(int, payType);
        QFETCH(double, deposit);
        QFETCH(bool, finesDated);
        QFETCH(double, depositAfter);
        CirculationFixture f;
        // Books at 0.5 a day, so 2 days give 1.0 and 5 days give 2.5.
        f.settings.SetRates(0.5, 0.8);
        const int reader = f.AddReader("R1", f.AddKind(10), deposit);
        const int b1 = f.AddBook("B1"), b2 = f.AddBook("B2"), b3 = f.AddBook("B3");
        const int late2 = lend(f, reader, b1, std::nullopt, 12, 10);  // 2 days: 1.0
        const int late5 = lend(f, reader, b2, std::nullopt, 15, 10);  // 5 days: 2.5
        // Lent 3 days ago for 10 days, so it is not overdue and gets no fine.
        const int onTime = lend(f, reader, b3, std::nullopt, 3, 10);
        QString message;
        // All three rows go in one save; the note becomes the fines' note when they are dated.
        QVERIFY2(desk::SaveReturnRows(desk::TItemKind::Book, bookReturns(reader, payType, "逾期"), &message,
                                      *gDatabase),
                 qPrintable(message));

        // No reader has an open loan left.
        QCOMPARE(f.Int("select count(*) from loans where ReturnDate is null and Id>:Id", 0), 0);
        QCOMPARE(f.Int("select OverDays from loans where Id=:Id", late5), 5);
        QCOMPARE(f.Float("select Overfund from loans where Id=:Id", late5), 2.5);
        // The on-time loan stores 0, not null, in OverDays and Overfund.
        QCOMPARE(f.Int("select OverDays from loans where Id=:Id", onTime), 0);
        QCOMPARE(f.Float("select Overfund from loans where Id=:Id", onTime), 0.0);
        QCOMPARE(
            gDatabase->Value("select Returnman from loans where Id=:Id", {DBParam("Id", onTime)}).toString(),
            QStringLiteral("desk1"));
        QCOMPARE(f.Int("select count(*) from fines where Id>:Id", 0), 2);
        // The fines are tied to the loan, not to a write-off.
        QCOMPARE(f.Int("select count(*) from fines where LoanId=:Id and OffId is null", late2), 1);
        QCOMPARE(f.Float("select Finefund from fines where LoanId=:Id", late5), 2.5);
        // Both fines carry the chosen pay type.
        QCOMPARE(f.Int("select count(*) from fines where PaytypeId=:Id", payType), 2);
        QCOMPARE(f.Int("select count(*) from fines where Finedate is not null and Fineman='desk1' and "
                       "Finenote='逾期' and Id>:Id",
                       0),
                 finesDated ? 2 : 0);
        QCOMPARE(
            f.Int(
                "select count(*) from fines where Finedate is null and Fineman='' and Finenote='' and Id>:Id",
                0),
            finesDated ? 0 : 2);
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), depositAfter);
        // Loaning goes back to 0 after the three returns, and Loanover counts the two late ones.
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 0);
        QCOMPARE(f.Int("select Loanover from readers where Id=:Id", reader), 2);
        // Each book starts with 3 on the shelf, so all three back makes 9, with none out.
        QCOMPARE(f.Int("select sum(QtyLib) from books where Id>:Id", 0), 9);
        QCOMPARE(f.Int("select sum(QtyLoan) from books where Id>:Id", 0), 0);
    }

    // A journal returned late with a rate of 0 still gets its fine row, of 0, with no pay type.
    void journalAtRateZero() {
        CirculationFixture f;
        // Journal rate of 0: three days late still give a fine row, of 0.
        f.settings.SetRates(0.5, 0.0);
        const int reader = f.AddReader("R1", f.AddKind(10), 5);
        const int j = f.AddJournal("J1");
        const int loan = lend(f, reader, std::nullopt, j, 13, 10);
        TDeskReturnSet set(desk::TItemKind::Journal);
        QString message;
        QVERIFY2(
            desk::SaveReturnRows(desk::TItemKind::Journal, jourReturns(reader, ptNone), &message, *gDatabase),
            qPrintable(message));
        QCOMPARE(f.Int("select OverDays from loans where Id=:Id", loan), 3);
        // Saved with ptNone, the fine's pay type is stored as 0.
        QCOMPARE(f.Int("select count(*) from fines where LoanId=:Id and Finefund=0 and PaytypeId=0", loan),
                 1);
        // The journal is back at its starting 3 on the shelf, and the deposit is untouched.
        QCOMPARE(f.Int("select QtyLib from journals where Id=:Id", j), 3);
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), 5.0);
    }

    // A statement failing at any step (closing a loan, the fine key, the fine, the deposit, a
    // counter) leaves loans, fines, deposit and counters exactly as before the click.
    void failureAtEveryStatement_data() {
        QTest::addColumn<bool>("journal");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void failureAtEveryStatement() {
        QFETCH(bool, journal);
        CirculationFixture f;
        // Deposit of 20; the first item is 5 days late and the second on time.
        const int reader = f.AddReader("R1", f.AddKind(10), 20);
        for (int i = 0; i < 2; ++i) {
            const int late = i == 0 ? 15 : 2;
            if (journal)
                lend(f, reader, std::nullopt, f.AddJournal(QStringLiteral("J%1").arg(i)), late, 10);
            else
                lend(f, reader, f.AddBook(QStringLiteral("B%1").arg(i)), std::nullopt, late, 10);
        }
        const QString before = f.Snapshot();
        int stopped = 0;
        for (int n = 1;; ++n) {
            // The list is rebuilt before the fault is armed, so the fault counts only the save's
            // statements.
            const std::vector<RItemReturn> returns =
                journal ? jourReturns(reader, ptDeposit) : bookReturns(reader, ptDeposit);
            FailStatement(n);
            QString message;
            const bool saved =
                journal ? desk::SaveReturnRows(desk::TItemKind::Journal, returns, &message, *gDatabase)
                        : desk::SaveReturnRows(desk::TItemKind::Book, returns, &message, *gDatabase);
            // A pending fault means the save reached its end without running statement n.
            if (FaultPending()) {
                FailStatement(0);
                QVERIFY2(saved, qPrintable(message));
                break;
            }
            QVERIFY(!saved);
            // A failed statement shows up as the fault's message prefix, not as some other
            // refusal.
            QVERIFY2(message.startsWith(QStringLiteral("测试中止的语句\r\n")), qPrintable(message));
            QCOMPARE(f.Snapshot(), before);
            ++stopped;
        }
        // Overdue item: close, fine key, fine, deposit read and write, item, reader; on time:
        // close, item, reader.
        QCOMPARE(stopped, 7 + 3);
        // After the full save only the late item's fine has been taken: 5 days at 0.5 or 0.8,
        // leaving 17.5 for books or 16 for journals.
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), 20 - 5 * (journal ? 0.8 : 0.5));
    }

    // A loan returned from another window after this list was built is not returned again:
    // nothing of the second click is written.
    void returnedElsewhere() {
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10), 20);
        const int book = f.AddBook("B1");
        // One book 5 days late and one on time.
        lend(f, reader, book, std::nullopt, 15, 10);
        lend(f, reader, f.AddBook("B2"), std::nullopt, 1, 10);
        const RBookReturns first = bookReturns(reader, ptDeposit);
        // Both lists are built before either save, so the second still holds the two loans that
        // the first save closes.
        const RBookReturns second = bookReturns(reader, ptDeposit);
        QString message;
        QVERIFY2(desk::SaveReturnRows(desk::TItemKind::Book, first, &message, *gDatabase),
                 qPrintable(message));
        const QString after = f.Snapshot();
        QVERIFY(!desk::SaveReturnRows(desk::TItemKind::Book, second, &message, *gDatabase));
        // The second save is refused as a whole, with nothing written.
        QCOMPARE(message, QStringLiteral("\r\n数据更新失败, 可能没有找到该借阅记录, 请确认后重试"));
        QCOMPARE(f.Snapshot(), after);
        // The late book was counted back once, to its starting 3.
        QCOMPARE(f.Int("select QtyLib from books where Id=:Id", book), 3);
        // Only the fine from the first save exists.
        QCOMPARE(f.Int("select count(*) from fines where Id>:Id", 0), 1);
    }

    // A reader with nothing out: empty lists, no charge, and a save that writes nothing.
    void nothingOut() {
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10));
        const QString before = f.Snapshot();
        const RBookReturns returns = bookReturns(reader, ptNone);
        QVERIFY(returns.empty());
        QString message;
        // An empty list saves successfully and writes nothing, for either kind.
        QVERIFY(desk::SaveReturnRows(desk::TItemKind::Book, returns, &message, *gDatabase));
        QVERIFY(desk::SaveReturnRows(desk::TItemKind::Journal, jourReturns(reader, ptNone), &message,
                                     *gDatabase));
        QCOMPARE(f.Snapshot(), before);
    }
};

QObject* makeReturnTests() {
    return new ReturnTests;
}

#include "tst_returns.moc"
