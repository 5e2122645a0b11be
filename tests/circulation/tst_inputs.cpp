// What the desk stores from what was typed or pasted: amounts on every money path (not a number,
// out of bounds, finer than a fen), codes with blanks that the desk must still find, and texts
// wider than their column. The money check stays clean after each.
#include <QTest>
#include <cmath>
#include <limits>

#include "circulation/desk/RReturn.h"
#include "circulation/desk/TDeskLookup.h"
#include "circulation/money/TChargeSet.h"
#include "circulation/money/TFineQuery.h"
#include "circulation/money/TFineSave.h"
#include "circulation/money/TMoneyCheck.h"
#include "circulation/writeoff/TWriteoffSave.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "holdings/items/TBookSet.h"
#include "holdings/readers/TReaderSet.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

// What the money check found, a line per difference (empty when the books add up).
QString moneyDiffs() {
    QStringList lines;
    for (const RMoneyDiff& d : moneycheck::Run(*gDatabase))
        lines
            << QStringLiteral("%1 %2 %3: %4 -> %5").arg(d.Kind, d.Code, d.Item).arg(d.Stored).arg(d.Expected);
    return lines.join(u'\n');
}

}  // namespace

class InputTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void amounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("chargeOk");  // for a top-up (negative: deposit handed back)
        QTest::addColumn<bool>("ok");        // for a fine collected
        QTest::addColumn<bool>("offOk");     // for a write-off's fine (0: no fine charged)
        QTest::addColumn<double>("stored");  // when accepted
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << false << false << 0.0;
        QTest::newRow("inf") << inf << false << false << false << 0.0;
        QTest::newRow("minus inf") << -inf << false << false << false << 0.0;
        QTest::newRow("-1") << -1.0 << true << false << false << -1.0;
        QTest::newRow("more handed back than paid in") << -50.01 << false << false << false << 0.0;
        QTest::newRow("1e308") << 1e308 << false << false << false << 0.0;
        QTest::newRow("over the bound") << 100000.5 << false << false << false << 0.0;
        QTest::newRow("12.345") << 12.345 << true << true << true << 12.35;
        QTest::newRow("0") << 0.0 << false << false << true << 0.0;
        QTest::newRow("the bound") << 100000.0 << true << true << true << 100000.0;
    }
    void amounts() {
        QFETCH(double, amount);
        QFETCH(bool, chargeOk);
        QFETCH(bool, ok);
        QFETCH(bool, offOk);
        QFETCH(double, stored);
        CirculationFixture f;
        const int kind = f.AddKind(30);
        const int reader = f.AddReader("R1", kind, 0);
        {
            // The 50 yuan on deposit arrive as a top-up, so the money check starts clean.
            RCharge paidIn;
            paidIn.Chardate = QDate(2026, 1, 2);
            paidIn.Charfund = 50;
            paidIn.ReaderId = reader;
            double balance = 0;
            QString message;
            QVERIFY2(TChargeSet::SaveCharge(paidIn, &balance, &message, *gDatabase), qPrintable(message));
        }
        const int book = f.AddBook("B1");
        const int loan = f.AddLoan(reader, book, std::nullopt, QDate(2026, 1, 5), QDate(2026, 2, 4));
        gDatabase->ExecuteSql(
            QStringLiteral("update books set QtyLib=QtyLib-1, QtyLoan=QtyLoan+1 where Id=:Id"),
            {DBParam("Id", book)});
        gDatabase->ExecuteSql(QStringLiteral("update readers set Loaning=1, Loanall=1 where Id=:Id"),
                              {DBParam("Id", reader)});
        const int other = f.AddReader("R2", kind, 0);
        gDatabase->ExecuteSql(
            QStringLiteral("insert into fines(Id, LoanId, Finefund, PaytypeId) values (1, :Loan, 5, 1)"),
            {DBParam("Loan", f.AddLoan(other, book, std::nullopt, QDate(2026, 1, 1), QDate(2026, 1, 2)))});
        // Returned a day late, with its fine of 5 left open.
        gDatabase->ExecuteSql(
            QStringLiteral("update loans set ReturnDate=:Day, OverDays=1, Overfund=5 where ReaderId=:Id"),
            {DBParam("Day", QDate(2026, 1, 3)), DBParam("Id", other)});
        gDatabase->ExecuteSql(QStringLiteral("update readers set Loanall=1, Loanover=1 where Id=:Id"),
                              {DBParam("Id", other)});
        gDatabase->ExecuteSql(QStringLiteral("update books set TimesLoan=2 where Id=:Id"),
                              {DBParam("Id", book)});
        QVERIFY2(moneyDiffs().isEmpty(), qPrintable(moneyDiffs()));
        const QString before = f.Snapshot();

        // The top-up.
        RCharge c;
        c.Chardate = QDate(2026, 5, 4);
        c.Charfund = amount;
        c.Charman = QStringLiteral("desk1");
        c.ReaderId = reader;
        double balance = 0;
        QString message;
        QCOMPARE(TChargeSet::SaveCharge(c, &balance, &message, *gDatabase), chargeOk);
        if (chargeOk) {
            QCOMPARE(balance, 50 + stored);
            QCOMPARE(f.Float("select Charfund from charges where Id=:Id", c.Id), stored);
        } else {
            QVERIFY2(
                message.contains(QStringLiteral("充值金额")) || message.contains(QStringLiteral("押金余额")),
                qPrintable(message));
            QCOMPARE(f.Snapshot(), before);
        }
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), chargeOk ? 50 + stored : 50.0);

        // A fine collected.
        RFine fine;
        fine.Id = 1;
        fine.LoanId = gDatabase->Value(QStringLiteral("select LoanId from fines where Id=1")).toInt();
        fine.ReaderId = other;
        fine.Finedate = QDate(2026, 5, 4);
        fine.Fineman = QStringLiteral("desk1");
        fine.Finefund = amount;
        fine.PaytypeId = ptCash;
        QCOMPARE(fine::Collect(fine, &message, *gDatabase), ok);
        QCOMPARE(f.Float("select Finefund from fines where Id=:Id", 1), ok ? stored : 5.0);

        // A lent copy written off with a fine.
        RWriteoffBase off;
        off.OffDate = QDate(2026, 5, 4);
        off.Offman = QStringLiteral("desk1");
        off.LoanId = loan;
        off.ReaderId = reader;
        off.Finefund = amount;
        off.PaytypeId = ptDeposit;
        off.Fineman = QStringLiteral("desk1");
        off.Finedate = off.OffDate;
        QCOMPARE(writeoff::Save(desk::TItemKind::Book, book, off, &message, *gDatabase), offOk);
        if (offOk)
            QCOMPARE(gDatabase->Value(QStringLiteral("select Finefund from fines where OffId is not null"))
                         .toDouble(),
                     stored);
        QVERIFY2(moneyDiffs().isEmpty(), qPrintable(moneyDiffs()));
    }

    // Codes typed or pasted with blanks or line ends are stored without them, so the desk, which
    // trims what is scanned, finds them; a name wider than its column is refused, naming the field.
    void codesTrimmedAndFound() {
        CirculationFixture f;
        RBook book;
        book.Code = QStringLiteral("  B900\t");
        book.Name = QStringLiteral("红楼梦\r\n");
        book.ISBN = QStringLiteral(" 9787020002207 ");
        book.QtyLib = 1;
        QVERIFY(TBookSet::Save(book, *gDatabase));
        QCOMPARE(book.Code, QStringLiteral("B900"));
        QCOMPARE(
            gDatabase->Value(QStringLiteral("select Name from books where Id=:Id"), {DBParam("Id", book.Id)})
                .toString(),
            QStringLiteral("红楼梦"));
        RLoanItem item;
        QVERIFY(desk::FindBook(QStringLiteral("B900"), &item, *gDatabase));
        QCOMPARE(item.Id, book.Id);

        RReader reader;
        reader.Code = QStringLiteral(" R900 ");
        reader.Name = QStringLiteral("张三");
        reader.KindId = f.AddKind(30);
        QVERIFY(TReaderSet::Save(reader, *gDatabase));
        RReader found;
        QVERIFY(TReaderSet::FindByCodeOrPing(QStringLiteral("R900"), &found, *gDatabase));
        QCOMPARE(found.Id, reader.Id);

        // Too wide: refused with the field's caption, nothing written.
        const QString snapshot = f.Snapshot();
        RBook wide;
        wide.Code = QStringLiteral("B901");
        wide.Name = QString(51, u'书');
        try {
            TBookSet::Save(wide, *gDatabase);
            QFAIL("a name of 51 characters was stored");
        } catch (const TDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("图书名称 太长")), qPrintable(e.message()));
        }
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from books")).toInt(), 1);
        QCOMPARE(f.Snapshot(), snapshot);
        RReader wideReader = reader;
        wideReader.Id = 0;
        wideReader.Tel = QString(60, u'1');
        QVERIFY_THROWS_EXCEPTION(TDbError, TReaderSet::Save(wideReader, *gDatabase));
    }
};

QObject* makeInputTests() {
    return new InputTests;
}

#include "tst_inputs.moc"
