// Fines: the one list of the four kinds of fine, its criteria, and collecting an open fine with
// the deposit moved in the same transaction.
#include <QPushButton>
#include <QTest>

#include "circulation/money/TFineEditFrm.h"
#include "circulation/money/TFineQuery.h"
#include "circulation/money/TFineQueryFrm.h"
#include "circulation/money/TFineSave.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TStatementFault.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "tests/circulation/CirculationFixture.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

// A fine row as the return desk or the write-off writes it.
int addFine(std::optional<int> loanId, std::optional<int> offId, double amount, int payType,
            const QDate& paid = QDate(), const QString& man = QString()) {
    const int id = gDatabase->NewKey(QStringLiteral("fines"));
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into fines(Id, OffId, LoanId, Finedate, Fineman, Finefund, Finenote, "
            "PaytypeId)values(:Id, :OffId, :LoanId, :Finedate, :Fineman, :Finefund, '备注', :Pay)"),
        {DBParam("Id", id), DBParam("OffId", offId ? QVariant(*offId) : QVariant()),
         DBParam("LoanId", loanId ? QVariant(*loanId) : QVariant()),
         DBParam("Finedate", paid.isValid() ? QVariant(paid) : QVariant()), DBParam("Fineman", man),
         DBParam("Finefund", amount), DBParam("Pay", payType)});
    return id;
}

int addWriteoff(std::optional<int> bookId, std::optional<int> jourId, int loanId, const QDate& day) {
    const int id = gDatabase->NewKey(QStringLiteral("writeoffs"));
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into writeoffs(Id, Offdate, Offman, BookId, JourId, LoanId, Reason)values(:Id, "
            ":Offdate, 'desk0', :BookId, :JourId, :LoanId, '丢失')"),
        {DBParam("Id", id), DBParam("Offdate", day),
         DBParam("BookId", bookId ? QVariant(*bookId) : QVariant()),
         DBParam("JourId", jourId ? QVariant(*jourId) : QVariant()), DBParam("LoanId", loanId)});
    return id;
}

void setOverfund(int loanId, double amount, const QDate& returned) {
    gDatabase->ExecuteSql(
        QStringLiteral("update loans set ReturnDate=:R, OverDays=3, Overfund=:F where Id=:Id"),
        {DBParam("R", returned), DBParam("F", amount), DBParam("Id", loanId)});
}

// Two readers; one fine of each kind, loans on different days so the order is known:
// overdue book (R1, open), overdue journal (R2, paid in cash by desk2 on 4-10),
// written-off book (R1, paid from the deposit on 4-20 by desk1), written-off journal (R2, open).
struct FineFixture : CirculationFixture {
    int r1 = 0, r2 = 0, book = 0, journal = 0;
    int overdueBook = 0, overdueJournal = 0, offBook = 0, offJournal = 0;
    FineFixture() {
        const int kind = AddKind(10);
        r1 = AddReader("R1", kind, 50);
        r2 = AddReader("R2", kind, 30);
        book = AddBook("B1");
        journal = AddJournal("J1");
        gDatabase->ExecuteSql(QStringLiteral("update journals set Editor='主编甲' where Id=:Id"),
                              {DBParam("Id", journal)});
        const int l1 = AddLoan(r1, book, std::nullopt, QDate(2026, 3, 1), QDate(2026, 3, 11));
        const int l2 = AddLoan(r2, std::nullopt, journal, QDate(2026, 3, 2), QDate(2026, 3, 12));
        const int l3 = AddLoan(r1, book, std::nullopt, QDate(2026, 3, 5), QDate(2026, 3, 15));
        const int l4 = AddLoan(r2, std::nullopt, journal, QDate(2026, 3, 6), QDate(2026, 3, 16));
        setOverfund(l1, 1.5, QDate(2026, 3, 14));
        setOverfund(l2, 2.4, QDate(2026, 3, 15));
        overdueBook = addFine(l1, std::nullopt, 1.5, 1);
        overdueJournal = addFine(l2, std::nullopt, 2.4, 3, QDate(2026, 4, 10), QStringLiteral("desk2"));
        // Written off later than every loan: ordered after both overdue fines.
        offBook = addFine(std::nullopt, addWriteoff(book, std::nullopt, l3, QDate(2026, 4, 1)), 20, 2,
                          QDate(2026, 4, 20), QStringLiteral("desk1"));
        offJournal = addFine(std::nullopt, addWriteoff(std::nullopt, journal, l4, QDate(2026, 3, 20)), 8, 1);
    }
    QList<int> Ids(TFineQuery& q) {
        q.Search();
        QList<int> ids;
        TDataSet* ds = q.DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            ids << q.FieldByName(QStringLiteral("Id"))->AsInteger();
        return ids;
    }
    RFine Read(int fineId) {
        TFineQuery q;
        q.Search();
        if (!q.DataSet()->Locate(QStringLiteral("Id"), fineId)) return RFine();
        return q.ReadCurrent();
    }
};

}  // namespace

class FineTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each fine comes out once, of its kind, with its reader and item reached through the loan or
    // through the write-off's loan, ordered by the day of the loan or of the write-off.
    void unionOfFourKinds() {
        FineFixture f;
        TFineQuery q;
        QCOMPARE(f.Ids(q), (QList<int>{f.overdueBook, f.overdueJournal, f.offJournal, f.offBook}));
        const RFine ob = f.Read(f.overdueBook);
        QCOMPARE(ob.Booktype, QStringLiteral("图书"));
        QCOMPARE(ob.Finetype, QStringLiteral("图书逾期归还"));
        QCOMPARE(ob.ReaderId, std::optional<int>(f.r1));
        QCOMPARE(ob.BookCode, QStringLiteral("B1"));
        QCOMPARE(ob.Shldfund, 1.5);
        QCOMPARE(ob.ReturnDate, QDate(2026, 3, 14));
        QCOMPARE(ob.Finenote, QStringLiteral("备注"));
        QVERIFY(!ob.Finedate.isValid());
        const RFine oj = f.Read(f.overdueJournal);
        QCOMPARE(oj.Finetype, QStringLiteral("期刊逾期归还"));
        QCOMPARE(oj.Paytype, QStringLiteral("现金支付"));
        QCOMPARE(oj.BookISBN, QStringLiteral("1000-J1"));
        q.Search();
        QVERIFY(q.DataSet()->Locate(QStringLiteral("Id"), f.overdueJournal));
        QCOMPARE(q.FieldByName(QStringLiteral("BookAuthor"))->AsString(), QStringLiteral("主编甲"));
        const RFine wb = f.Read(f.offBook);
        QCOMPARE(wb.Finetype, QStringLiteral("图书注销"));
        QCOMPARE(wb.ReaderId, std::optional<int>(f.r1));
        QCOMPARE(wb.Shldfund, 20.0);
        QVERIFY(wb.OffId.has_value());
        QVERIFY(!wb.LoanId.has_value());
        const RFine wj = f.Read(f.offJournal);
        QCOMPARE(wj.Booktype, QStringLiteral("期刊"));
        QCOMPARE(wj.Finetype, QStringLiteral("期刊注销"));
        QCOMPARE(wj.ReaderCode, QStringLiteral("R2"));
    }

    void criteria_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");  // fixture fines by letter: a b c d = the four kinds
        QTest::newRow("open") << "PaytypeId" << QVariant(1) << "a,d";
        QTest::newRow("from the deposit") << "PaytypeId" << QVariant(2) << "c";
        QTest::newRow("reader R2") << "ReaderId" << QVariant(-2) << "b,d";
        QTest::newRow("paid from") << "Finedate1" << QVariant(QDate(2026, 4, 11)) << "c";
        QTest::newRow("paid until") << "Finedate2" << QVariant(QDate(2026, 4, 10)) << "b";
        QTest::newRow("operator") << "Fineman" << QVariant(QStringLiteral("desk1")) << "c";
        QTest::newRow("operator quoted") << "Fineman" << QVariant(QStringLiteral("x' or 1=1 --")) << "";
    }
    void criteria() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        FineFixture f;
        if (value == QVariant(-2)) value = f.r2;
        TFineQuery q;
        q.Where()->Reset();
        q.Where()->Set(name, value);
        const QHash<int, QString> letter{
            {f.overdueBook, "a"}, {f.overdueJournal, "b"}, {f.offBook, "c"}, {f.offJournal, "d"}};
        QStringList got;
        for (int id : f.Ids(q))
            got << letter.value(id);
        got.sort();
        QCOMPARE(got.join(u','), expected);
    }

    // Collecting: dated today by the operator; from the deposit the amount typed (not the amount
    // due) leaves the reader's deposit, reached for a write-off fine through the write-off's loan;
    // in cash or with no pay type chosen the deposit stays.
    void collect_data() {
        QTest::addColumn<bool>("offFine");
        QTest::addColumn<int>("payType");
        QTest::addColumn<double>("deposit");
        QTest::newRow("overdue, deposit") << false << 2 << 30 - 1.0;
        QTest::newRow("overdue, cash") << false << 3 << 30.0;
        QTest::newRow("overdue, none chosen") << false << 0 << 30.0;
        QTest::newRow("write-off, deposit") << true << 2 << 30 - 1.0;
    }
    void collect() {
        QFETCH(bool, offFine);
        QFETCH(int, payType);
        QFETCH(double, deposit);
        FineFixture f;
        const int id = offFine ? f.offJournal : f.overdueBook;
        const int reader = offFine ? f.r2 : f.r1;
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=30 where Id=:Id"),
                              {DBParam("Id", reader)});
        RFine fine = f.Read(id);
        fine.Finedate = QDate(2026, 5, 1);
        fine.Fineman = QStringLiteral("desk1");
        fine.Finefund = 1;
        fine.PaytypeId = payType;
        QString message;
        QVERIFY2(fine::Collect(fine, &message, *gDatabase), qPrintable(message));
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), deposit);
        const RFine stored = f.Read(id);
        QCOMPARE(stored.Finedate, QDate(2026, 5, 1));
        QCOMPARE(stored.PaytypeId, payType);
        QCOMPARE(stored.Finefund, 1.0);
        QCOMPARE(stored.Fineman, QStringLiteral("desk1"));
        // Paid once only: a second collection (another desk's stale list) is refused.
        const QString after = f.Snapshot();
        fine.PaytypeId = 2;
        QVERIFY(!fine::Collect(fine, &message, *gDatabase));
        QCOMPARE(message, QStringLiteral("\r\n该罚款已经支付, 只能查询相关信息!"));
        QCOMPARE(f.Snapshot(), after);
    }

    // The fine and the deposit are one unit: a failure at any statement leaves both as they were.
    void failureAtEachStatement() {
        FineFixture f;
        const QString before = f.Snapshot();
        int stopped = 0;
        for (int n = 1;; ++n) {
            RFine fine = f.Read(f.offJournal);
            fine.Finedate = QDate(2026, 5, 1);
            fine.Fineman = QStringLiteral("desk1");
            fine.PaytypeId = 2;
            QString message;
            FailStatement(n);
            const bool saved = fine::Collect(fine, &message, *gDatabase);
            if (FaultPending()) {
                FailStatement(0);
                QVERIFY2(saved, qPrintable(message));
                break;
            }
            QVERIFY(!saved);
            QVERIFY2(message.startsWith(QStringLiteral("测试中止的语句\r\n")), qPrintable(message));
            QCOMPARE(f.Snapshot(), before);
            ++stopped;
        }
        // still open?, fine, deposit read, deposit write
        QCOMPARE(stopped, 4);
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", f.r2), 30 - 8.0);
    }

    // The window opens on the open fines; collecting one shows its new pay type in its row until
    // the next search; the collection window takes today, the operator, the amount, the pay type
    // and the note, and shows a paid fine only.
    void windows() {
        FineFixture f;
        TFineQueryFrm frm;
        TFineQuery* q = frm.Query();
        QCOMPARE(q->DataSet()->RecordCount(), 2);
        QVERIFY(q->DataSet()->Locate(QStringLiteral("Id"), f.overdueBook));
        RFine fine = q->ReadCurrent();

        TFineEditFrm edit(fine, [q](RFine& r) {
            QString message;
            return q->SaveFineRow(r, &message);
        });
        QVERIFY(edit.OkButton()->isEnabled());
        QCOMPARE(edit.AmountEdit()->AsDouble(), 1.5);
        edit.AmountEdit()->setText(QStringLiteral("1.2"));
        edit.PayTypeBox()->SelectCode(2);
        edit.NoteEdit()->setText(QStringLiteral("少收"));
        edit.Confirm();
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", f.r1), 50 - 1.2);
        QCOMPARE(q->DataSet()->RecordCount(), 2);
        QVERIFY(q->DataSet()->Locate(QStringLiteral("Id"), f.overdueBook));
        QCOMPARE(q->FieldByName(QStringLiteral("Paytype"))->AsString(), QStringLiteral("从押金中支付"));
        const RFine stored = f.Read(f.overdueBook);
        QCOMPARE(stored.Finedate, QDate::currentDate());
        QCOMPARE(stored.Fineman, QStringLiteral("desk1"));
        QCOMPARE(stored.Finenote, QStringLiteral("少收"));

        TFineEditFrm view(stored, [](RFine&) { return true; });
        QVERIFY(!view.OkButton()->isEnabled());
        QVERIFY(!view.AmountEdit()->isEnabled());

        frm.Find();  // pay type 1 still chosen: the collected fine has gone
        QCOMPARE(q->DataSet()->RecordCount(), 1);
        frm.PayTypeBox()->SelectCode(3);
        frm.Find();
        QCOMPARE(q->DataSet()->RecordCount(), 1);
        frm.Reset();
        frm.Find();
        QCOMPARE(q->DataSet()->RecordCount(), 4);
        f.messages.Clear();
        frm.PayTypeBox()->SelectCode(1);
        frm.Bar().date1->SetChecked(true);
        frm.Find();
        QCOMPARE(q->DataSet()->RecordCount(), 0);
        frm.Collect();
        QCOMPARE(f.messages.Texts(), QStringList{QStringLiteral("\r\n表格内没有可以查看或罚款的记录!")});
    }
};

QObject* makeFineTests() {
    return new FineTests;
}

#include "tst_fines.moc"
