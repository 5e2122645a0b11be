// The money check: a day at the desk adds up, and each kind of planted difference is found with
// what is stored and what the records say.
#include <QLabel>
#include <QTest>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TDeskLoanSet.h"
#include "circulation/desk/TDeskRenewSet.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/money/TChargeSet.h"
#include "circulation/money/TFineQuery.h"
#include "circulation/money/TFineSave.h"
#include "circulation/money/TMoneyCheck.h"
#include "circulation/money/TMoneyCheckFrm.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "circulation/writeoff/TWriteoffSave.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"
#include "holdings/readers/TReaderSet.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

QString describe(const std::vector<RMoneyDiff>& diffs) {
    QStringList lines;
    for (const RMoneyDiff& d : diffs)
        lines << QStringLiteral("%1 %2 %3: %4 -> %5")
                     .arg(d.Kind, d.Code, d.Item, QString::number(d.Stored, 'f', 2),
                          QString::number(d.Expected, 'f', 2));
    return lines.join(u'\n');
}

// The desk's operations as the windows run them, each checked to succeed.
struct Desk {
    CirculationFixture& f;

    void TopUp(int reader, double amount, const QDate& day) {
        RCharge c;
        c.Chardate = day;
        c.Charfund = amount;
        c.Charman = QStringLiteral("desk1");
        c.ReaderId = reader;
        double balance = 0;
        QString message;
        QVERIFY2(TChargeSet::SaveCharge(c, &balance, &message, *gDatabase), qPrintable(message));
    }
    void LendBooks(int reader, const QList<int>& books, const QDate& day) {
        TDeskLoanSet set(desk::TItemKind::Book);
        for (int b : books)
            set.AppendLoan(f.Book(b), f.Reader(reader), day);
        QString message;
        QVERIFY2(desk::SaveLoanRows(desk::TItemKind::Book, set.CollectLoans(), &message, *gDatabase),
                 qPrintable(message));
    }
    void LendJournals(int reader, const QList<int>& journals, const QDate& day) {
        TDeskLoanSet set(desk::TItemKind::Journal);
        for (int j : journals)
            set.AppendLoan(f.Journal(j), f.Reader(reader), day);
        QString message;
        QVERIFY2(desk::SaveLoanRows(desk::TItemKind::Journal, set.CollectLoans(), &message, *gDatabase),
                 qPrintable(message));
    }
    void RenewBooks(int reader, const QDate& day, int relet) {
        TBookLoanQuery query;
        loanquery::SetOpenLoansOf(query.Where(), reader);
        query.Search();
        TDeskRenewSet set(desk::TItemKind::Book);
        for (query.Query()->First(); !query.Query()->Eof(); query.Query()->Next())
            set.AppendRenew(query.ReadCurrent(), day);
        QString message;
        QVERIFY2(
            desk::SaveRenewRows(desk::TItemKind::Book, set.CollectRenews(day, relet), &message, *gDatabase),
            qPrintable(message));
    }
    // Returns all of the reader's open books (or journals) on the day with the pay type.
    void ReturnBooks(int reader, int payType, const QDate& day) {
        TBookLoanQuery query;
        loanquery::SetOpenLoansOf(query.Where(), reader);
        query.Search();
        TDeskReturnSet set(desk::TItemKind::Book);
        for (query.Query()->First(); !query.Query()->Eof(); query.Query()->Next())
            set.AppendReturn(query.ReadCurrent(), day);
        QString message;
        QVERIFY2(desk::SaveReturnRows(desk::TItemKind::Book, set.CollectReturns(payType, QString(), day),
                                      &message, *gDatabase),
                 qPrintable(message));
    }
    void ReturnJournals(int reader, int payType, const QDate& day) {
        TJourLoanQuery query;
        loanquery::SetOpenLoansOf(query.Where(), reader);
        query.Search();
        TDeskReturnSet set(desk::TItemKind::Journal);
        for (query.Query()->First(); !query.Query()->Eof(); query.Query()->Next())
            set.AppendReturn(query.ReadCurrent(), day);
        QString message;
        QVERIFY2(desk::SaveReturnRows(desk::TItemKind::Journal, set.CollectReturns(payType, QString(), day),
                                      &message, *gDatabase),
                 qPrintable(message));
    }
    // Collects every open fine of the reader with the pay type, the amount changed by the delta.
    void CollectFines(int reader, int payType, double delta, const QDate& day) {
        TFineQuery query;
        query.Where()->Set(QStringLiteral("ReaderId"), reader);
        query.Where()->Set(QStringLiteral("PaytypeId"), 1);
        query.Search();
        QVERIFY(query.Query()->RecordCount() > 0);
        for (query.Query()->First(); !query.Query()->Eof(); query.Query()->Next()) {
            RFine fine = query.ReadCurrent();
            fine.Finedate = day;
            fine.Fineman = QStringLiteral("desk1");
            fine.PaytypeId = payType;
            fine.Finefund += delta;
            QString message;
            QVERIFY2(fine::Collect(fine, &message, *gDatabase), qPrintable(message));
        }
    }
};

// A library after a day at the desk: three readers, two books, a journal; fines of 0.5 a day
// for books and 0.8 for journals.
struct DayFixture : CirculationFixture {
    int a = 0, b = 0, c = 0, b1 = 0, b2 = 0, j1 = 0;
    DayFixture() {
        const int kind = AddKind(10, 15);
        a = AddReader("A", kind);
        b = AddReader("B", kind);
        c = AddReader("C", kind);
        b1 = AddBook("B1", 3);
        b2 = AddBook("B2", 2);
        j1 = AddJournal("J1", 2);
    }
    void RunDay() {
        Desk d{*this};
        const QDate day1(2026, 3, 1);
        d.TopUp(a, 100, day1);
        d.TopUp(b, 50, day1);
        d.TopUp(c, 20, day1);
        d.LendBooks(a, {b1, b2}, day1);
        d.LendJournals(a, {j1}, day1);
        d.LendBooks(b, {b1}, day1);
        d.LendJournals(b, {j1}, day1);
        d.LendBooks(c, {b2}, day1.addDays(2));
        // A renews both books; B2 comes back late all the same.
        d.RenewBooks(a, QDate(2026, 3, 8), 8);
        d.ReturnBooks(a, 2, QDate(2026, 3, 20));     // late: from the deposit
        d.ReturnJournals(a, 3, QDate(2026, 3, 20));  // late: in cash
        d.ReturnBooks(b, 1, QDate(2026, 3, 25));     // late: collected later
        d.ReturnJournals(b, 1, QDate(2026, 3, 25));
        d.ReturnBooks(c, 2, QDate(2026, 3, 10));  // on time: no fine
        d.LendBooks(c, {b1, b2}, QDate(2026, 3, 26));
        d.CollectFines(b, 2, -0.5, QDate(2026, 3, 28));
        d.TopUp(c, -5, QDate(2026, 3, 28));
    }
};

// A write-off through the write-off desk's save: for a lent copy the loan's reader is fined as
// chosen. Returns the write-off id.
int writeOff(CirculationFixture& f, bool book, int itemId, std::optional<int> loanId, double fine,
             int payType) {
    RWriteoffBase r;
    r.OffDate = QDate(2026, 4, 1);
    r.Offman = QStringLiteral("desk1");
    r.Reason = QStringLiteral("丢失");
    if (loanId) {
        r.LoanId = loanId;
        r.ReaderId = f.Int("select ReaderId from loans where Id=:Id", *loanId);
        r.Finefund = fine;
        r.PaytypeId = payType;
    }
    r.Fineman = QStringLiteral("desk1");
    r.Finedate = r.OffDate;
    QString message;
    const bool saved = writeoff::Save(book ? desk::TItemKind::Book : desk::TItemKind::Journal, itemId, r,
                                      &message, *gDatabase);
    [&] { QVERIFY2(saved, qPrintable(message)); }();
    return r.Id;
}

void undo(bool book, int offId, int refundType) {
    QString message;
    const bool undone = writeoff::Undo(book ? desk::TItemKind::Book : desk::TItemKind::Journal, offId,
                                       refundType, &message, *gDatabase);
    [&] { QVERIFY2(undone, qPrintable(message)); }();
}

}  // namespace

class MoneyCheckTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Loans, renewals, late and timely returns with each pay type, top-ups (one negative) and
    // collections later from the deposit: nothing differs, on either engine.
    void dayAddsUp() {
        DayFixture f;
        f.RunDay();
        QVERIFY(f.Float("select Deposit from readers where Id=:Id", f.b) < 50);  // the day did move money
        QCOMPARE(f.Int("select count(*) from fines where PaytypeId=1 and Id>:Id", 0), 0);
        const std::vector<RMoneyDiff> diffs = moneycheck::Run(*gDatabase);
        QVERIFY2(diffs.empty(), qPrintable(describe(diffs)));
    }

    // Written-off copies through the write-off desk: a lent one paid from the deposit, a lent one
    // fined for later and then collected from the deposit through the fine window's path, a shelf
    // one; then each undone, with the fine refunded into the deposit, kept, refunded in cash, or
    // with nothing to refund. The books stay clean after every step.
    void writeOffsAddUp() {
        DayFixture f;
        f.RunDay();
        auto openLoan = [&f](int reader, int book) {
            return gDatabase
                ->Value(QStringLiteral(
                            "select Id from loans where ReaderId=:R and BookId=:B and ReturnDate is null"),
                        {DBParam("R", reader), DBParam("B", book)})
                .toInt();
        };
        auto clean = [](const char* step) {
            const std::vector<RMoneyDiff> diffs = moneycheck::Run(*gDatabase);
            QVERIFY2(diffs.empty(), qPrintable(QString::fromUtf8(step) + u'\n' + describe(diffs)));
        };
        const int lost = writeOff(f, true, f.b2, openLoan(f.c, f.b2), 20, 2);
        const int later = writeOff(f, true, f.b1, openLoan(f.c, f.b1), 15, 1);
        const int shelf = writeOff(f, false, f.j1, std::nullopt, 0, 0);
        Desk{f}.CollectFines(f.c, 2, 0, QDate(2026, 4, 2));
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", f.c), 15 - 20 - 15.0);
        clean("after the write-offs");
        undo(true, lost, rtDeposit);
        clean("after an undo refunded into the deposit");
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", f.c), 15 - 15.0);
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", f.c), 1);
        undo(true, later, rtKeep);
        clean("after an undo keeping the fine");
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", f.c), 15 - 15.0);
        undo(false, shelf, rtNone);
        clean("after undoing a shelf write-off");
        // A lent copy written off again, paid in cash and refunded in cash, moves no deposit.
        const int cash = writeOff(f, true, f.b1, openLoan(f.c, f.b1), 9, 3);
        undo(true, cash, rtCash);
        clean("after a cash write-off refunded in cash");
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", f.c), 15 - 15.0);
        QCOMPARE(f.Int("select count(*) from writeoffs where Id>:Id", 0), 0);
    }

    // Each planted fault is reported once, as what is stored against what the records say.
    void findsPlantedDifference_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deposit raised by hand") << "update readers set Deposit=Deposit+1 where Code='C'"
                                                << "读者 C 押金余额: 16.00 -> 15.00";
        QTest::newRow("top-up row lost") << "delete from charges where Charfund=-5"
                                         << "读者 C 押金余额: 15.00 -> 20.00";
        QTest::newRow("fine turned to the deposit after the fact")
            << "update fines set PaytypeId=2 where PaytypeId=3"
            << "读者 A 押金余额: 96.00 -> 88.80";
        QTest::newRow("book counted out") << "update books set QtyLoan=QtyLoan+1 where Code='B1'"
                                          << "图书 B1 在借数量: 2.00 -> 1.00";
        QTest::newRow("journal counted off") << "update journals set QtyOff=1"
                                             << "期刊 J1 注销数量: 1.00 -> 0.00";
        QTest::newRow("loans forgotten") << "update books set TimesLoan=0 where Code='B2'"
                                         << "图书 B2 借阅次数: 0.00 -> 3.00";
        QTest::newRow("reader loaning") << "update readers set Loaning=0 where Code='C'"
                                        << "读者 C 在借数量: 0.00 -> 2.00";
        QTest::newRow("late return not counted") << "update readers set Loanover=0 where Code='B'"
                                                 << "读者 B 超期次数: 0.00 -> 2.00";
    }
    void findsPlantedDifference() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        DayFixture f;
        f.RunDay();
        gDatabase->ExecuteSql(sql);
        QCOMPARE(describe(moneycheck::Run(*gDatabase)), expected);
    }

    // The window lists the differences in its table and says how many.
    void window() {
        DayFixture f;
        f.RunDay();
        TMoneyCheckFrm frm;
        frm.Check();
        QCOMPARE(frm.Table()->DataSet()->RecordCount(), 0);
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=0"));
        frm.Check();
        QCOMPARE(frm.Table()->DataSet()->RecordCount(), 3);
        QVERIFY(frm.Summary()->text().contains(QStringLiteral("3 处不符")));
        frm.Table()->DataSet()->First();
        QCOMPARE(frm.Table()->FieldByName(QStringLiteral("Item"))->AsString(), QStringLiteral("押金余额"));
    }
};

QObject* makeMoneyCheckTests() {
    return new MoneyCheckTests;
}

#include "tst_moneycheck.moc"
