// Deposit top-ups: the row and the new balance written together or not at all, the records
// query's criteria, and the top-up dialog's answers.
#include <QTest>

#include "circulation/money/TChargeEditFrm.h"
#include "circulation/money/TChargeSet.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TStatementFault.h"
#include "holdings/common/TzxLookupEdit.h"
#include "tests/circulation/CirculationFixture.h"
#include "widgets/TzxEdit.h"

namespace {

// Builds a top-up for the given reader, amount, operator and day. Id is not set here, and an empty
// reader stands for no reader chosen.
RCharge charge(std::optional<int> reader, double amount, const QString& man = QStringLiteral("desk1"),
               const QDate& day = QDate(2026, 5, 4)) {
    RCharge c;
    c.Chardate = day;
    c.Charfund = amount;
    c.Charman = man;
    c.ReaderId = reader;
    return c;
}

}  // namespace

class ChargeTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The amount is applied (whole fen); one row is written under the next id with the day, the
    // operator and the reader. Amounts out of bounds are refused (tst_inputs).
    void topUp_data() {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("amount");
        QTest::newRow("100 onto 20") << 20.0 << 100.0;
        QTest::newRow("onto a negative deposit") << -20.0 << 30.5;
        QTest::newRow("onto an empty deposit") << 0.0 << 12.25;
    }
    // A first top-up of 1 fixes the base id, so the second must take the next id. The returned
    // balance and the stored deposit both equal before + 1 + amount, for example 20 + 1 + 100 =
    // 121.
    void topUp() {
        QFETCH(double, before);
        QFETCH(double, amount);
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10), before);
        RCharge first = charge(reader, 1);
        double balance = 0;
        QString message;
        QVERIFY2(TChargeSet::SaveCharge(first, &balance, &message, *gDatabase), qPrintable(message));
        RCharge c = charge(reader, amount);
        QVERIFY2(TChargeSet::SaveCharge(c, &balance, &message, *gDatabase), qPrintable(message));
        QCOMPARE(c.Id, first.Id + 1);
        QCOMPARE(balance, before + 1 + amount);
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), before + 1 + amount);
        QCOMPARE(f.Float("select Charfund from charges where Id=:Id", c.Id), amount);
        QCOMPARE(f.Int("select ReaderId from charges where Id=:Id", c.Id), reader);
        // Chardate is read as a date-time and only its date part is compared.
        QCOMPARE(
            gDatabase
                ->Value(QStringLiteral("select Chardate from charges where Id=:Id"), {DBParam("Id", c.Id)})
                .toDateTime()
                .date(),
            QDate(2026, 5, 4));
    }

    // No reader, or a reader deleted meanwhile: nothing is written, and the message says why.
    void noReaderWritesNothing() {
        CirculationFixture f;
        f.AddReader("R1", f.AddKind(10), 5);
        const QString before = f.Snapshot();
        // Covers both cases: no reader at all, and id 999, which no reader has. The message tells
        // the two apart.
        for (std::optional<int> reader : {std::optional<int>(), std::optional<int>(999)}) {
            RCharge c = charge(reader, 50);
            double balance = 0;
            QString message;
            QVERIFY(!TChargeSet::SaveCharge(c, &balance, &message, *gDatabase));
            QVERIFY(message.contains(reader ? QStringLiteral("不存在") : QStringLiteral("没有选择读者")));
            // A refused top-up leaves Id at 0 and every table in the snapshot untouched.
            QCOMPARE(c.Id, 0);
            QCOMPARE(f.Snapshot(), before);
        }
    }

    // A failure at any statement of the top-up leaves the database as it was.
    void failureAtEachStatement() {
        // FailStatement(n) makes the n-th statement of the next operation fail. The loop raises n
        // until the fault is never reached.
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10), 20);
        const QString before = f.Snapshot();
        int stopped = 0;
        for (int n = 1;; ++n) {
            RCharge c = charge(reader, 100);
            double balance = 0;
            QString message;
            FailStatement(n);
            const bool saved = TChargeSet::SaveCharge(c, &balance, &message, *gDatabase);
            // A fault still pending means the save ran fewer than n statements; it must then have
            // succeeded, and the fault is cleared before the loop ends.
            if (FaultPending()) {
                FailStatement(0);
                QVERIFY2(saved, qPrintable(message));
                break;
            }
            QVERIFY(!saved);
            // Each injected failure reports the test fault's text and rolls back every statement
            // before it.
            QVERIFY2(message.startsWith(QStringLiteral("测试中止的语句\r\n")), qPrintable(message));
            QCOMPARE(f.Snapshot(), before);
            ++stopped;
        }
        // key, insert, deposit read, deposit write
        QCOMPARE(stopped, 4);
        // Only the final run, which did not fail, applied its 100: 20 + 100 = 120.
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), 120.0);
    }

    // Criteria: dates inclusive at both ends, the reader, the operator matched exactly.
    void search_data() {
        // Four top-ups of 1 to 4 are made on 1 to 4 May, for readers r1, r2, r1, r2 by desk1,
        // desk1, desk10, desk10. So "from" 2 May gives 2, 3 and 4, and reader r1 gives 1 and 3.
        // desk1 must not match desk10, which leaves 1 and 2. A name with an apostrophe matches
        // nothing and must not break the query.
        QTest::addColumn<QVariant>("date1");
        QTest::addColumn<QVariant>("date2");
        QTest::addColumn<bool>("byReader");
        QTest::addColumn<QString>("man");
        QTest::addColumn<QString>("amounts");
        const QVariant none;
        QTest::newRow("all") << none << none << false << QString() << "1.00,2.00,3.00,4.00";
        QTest::newRow("from") << QVariant(QDate(2026, 5, 2)) << none << false << QString()
                              << "2.00,3.00,4.00";
        QTest::newRow("range") << QVariant(QDate(2026, 5, 2)) << QVariant(QDate(2026, 5, 3)) << false
                               << QString() << "2.00,3.00";
        QTest::newRow("reader") << none << none << true << QString() << "1.00,3.00";
        QTest::newRow("operator exactly") << none << none << false << "desk1"
                                          << "1.00,2.00";
        QTest::newRow("apostrophe") << none << none << false << "o'k"
                                    << "";
    }
    void search() {
        QFETCH(QVariant, date1);
        QFETCH(QVariant, date2);
        QFETCH(bool, byReader);
        QFETCH(QString, man);
        QFETCH(QString, amounts);
        CirculationFixture f;
        const int kind = f.AddKind(10);
        const int r1 = f.AddReader("R1", kind);
        const int r2 = f.AddReader("R2", kind);
        double balance = 0;
        QString message;
        int day = 1;
        for (auto [reader, who] : {std::pair{r1, "desk1"}, std::pair{r2, "desk1"}, std::pair{r1, "desk10"},
                                   std::pair{r2, "desk10"}}) {
            // The day number doubles as the amount, so each amount identifies its row.
            RCharge c = charge(reader, day, QString::fromLatin1(who), QDate(2026, 5, day));
            QVERIFY(TChargeSet::SaveCharge(c, &balance, &message, *gDatabase));
            ++day;
        }
        TChargeSet set;
        // Reset clears earlier criteria first; an invalid date or an empty operator name sets no
        // bound, as the "all" row shows.
        set.Where()->Reset();
        set.Where()->Set(QStringLiteral("Chardate1"), date1);
        set.Where()->Set(QStringLiteral("Chardate2"), date2);
        if (byReader) set.Where()->Set(QStringLiteral("ReaderId"), r1);
        set.Where()->Set(QStringLiteral("Charman"), man);
        set.Search();
        QStringList got;
        TDataSet* ds = set.DataSet();
        // Amounts are formatted with two decimals and sorted, so the result does not depend on the
        // query's row order.
        for (ds->First(); !ds->Eof(); ds->Next())
            got << QString::number(set.FieldByName(QStringLiteral("Charfund"))->AsFloat(), 'f', 2);
        got.sort();
        QCOMPARE(got.join(u','), amounts);
        // Rows found for a reader also carry the reader's code and kind name, joined in from the
        // reader and kind tables.
        if (byReader) {
            ds->First();
            QCOMPARE(set.FieldByName(QStringLiteral("ReaderCode"))->AsString(), QStringLiteral("R1"));
            QCOMPARE(set.FieldByName(QStringLiteral("ReaderKindName"))->AsString(),
                     QStringLiteral("类别%1").arg(kind));
        }
    }

    // The dialog: success says the new balance with two decimals and closes; without a reader
    // it says the top-up failed, and why, and stays open. The reader is scanned into the reader
    // box (the focus starts there and moves on to the amount); an unknown code is refused.
    void dialog() {
        CirculationFixture f;
        const int reader = f.AddReader("R1", f.AddKind(10), 20);
        {
            // Confirming with an amount but no reader shows one failure box and leaves the
            // dialog's result Rejected.
            TChargeEditFrm frm;
            frm.AmountEdit()->setText(QStringLiteral("100"));
            frm.Confirm();
            QCOMPARE(frm.result(), int(QDialog::Rejected));
            QCOMPARE(f.messages.Texts().size(), 1);
            QVERIFY(f.messages.Texts()[0].startsWith(
                QStringLiteral("\r\n充值失败, 没有返回成功标志\r\n没有选择读者")));
        }
        f.messages.Clear();
        TChargeEditFrm frm;
        frm.show();
        // Waits until the window is active so the key clicks reach the focused widget.
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        QCOMPARE(frm.focusWidget(), frm.ReaderEdit());
        QTest::keyClicks(frm.ReaderEdit(), "R9");
        // Return looks up the typed code; an unknown code shows one box and the focus stays in the
        // reader box.
        QTest::keyClick(frm.ReaderEdit(), Qt::Key_Return);
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n没有找到编号或首拼为 R9 的读者记录!\t"});
        QCOMPARE(frm.focusWidget(), frm.ReaderEdit());
        f.messages.Clear();
        QTest::keyClicks(frm.ReaderEdit(), "R1");
        QTest::keyClick(frm.ReaderEdit(), Qt::Key_Return);
        // A known code selects that reader's id and moves the focus on to the amount box.
        QCOMPARE(frm.ReaderEdit()->SelectedId().toInt(), reader);
        QCOMPARE(frm.focusWidget(), frm.AmountEdit());
        QTest::keyClicks(frm.AmountEdit(), "100");
        frm.Confirm();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        // The success box gives the new balance with two decimals: 20 + 100 = 120.00.
        QCOMPARE(f.messages.Texts(),
                 QStringList{QStringLiteral("\r\n充值成功, 读者R1 的押金余额为【120.00】")});
        QCOMPARE(f.Int("select count(*) from charges where ReaderId=:Id", reader), 1);
        // The top-up is stored under desk1, the operator the fixture logged in.
        QCOMPARE(gDatabase->Value(QStringLiteral("select Charman from charges")).toString(),
                 QStringLiteral("desk1"));
    }
};

// Creates this test object for the circulation test program's main.
QObject* makeChargeTests() {
    return new ChargeTests;
}

#include "tst_charges.moc"
