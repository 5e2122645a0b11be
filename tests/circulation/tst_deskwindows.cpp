// The three desk windows as an operator drives them: codes typed (or scanned) with Enter, the
// focus staying in the item field, the refusals' boxes, and the saves' effects.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "admin/TKeyValue2.h"
#include "circulation/TBookLoanSet.h"
#include "circulation/TBookRenewSet.h"
#include "circulation/TBookReturnSet.h"
#include "circulation/TDeskReaderPanel.h"
#include "circulation/TJourLoanSet.h"
#include "circulation/TLoanEditFrm.h"
#include "circulation/TRenewEditFrm.h"
#include "circulation/TReturnEditFrm.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSearchKeys.h"
#include "holdings/TReadersPhotoSet.h"
#include "holdings/TzxLookupEdit.h"
#include "holdings/TzxPhoto.h"
#include "tests/circulation/CirculationFixture.h"
#include "tests/support/ModalScript.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxEdit.h"

namespace {

void scan(QWidget* field, const QString& code) {
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

class DeskWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // A reader found by initials and by code; five books (one by its ISBN as a scanner reads it,
    // without the hyphens it is stored with) and two journals (one by ISSN) typed as fast as a
    // scanner sends them, each ended by one Enter with the focus kept in the item field;
    // everything lent in one click with the counters moved.
    void loanDesk() {
        CirculationFixture f;
        const int reader = f.AddReader("R01", f.AddKind(30), 12.5);
        std::vector<int> books;
        for (const char* code : {"B1", "B2", "B3", "B4", "B5"})
            books.push_back(f.AddBook(code));
        gDatabase->ExecuteSql("update books set ISBN='978-0-306-40615-7' where Id=:Id",
                              {DBParam("Id", books[1])});
        searchkeys::Rebuild(*gDatabase, searchkeys::Books());
        const int j1 = f.AddJournal("J1"), j2 = f.AddJournal("J2");
        TLoanEditFrm frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        QCOMPARE(frm.focusWidget(), frm.ReaderPanel()->ReaderEdit());

        scan(frm.ReaderPanel()->ReaderEdit(), "DZR01");
        QCOMPARE(frm.ReaderPanel()->Reader().Id, reader);
        QCOMPARE(frm.ReaderPanel()->ReaderEdit()->text(), QStringLiteral("R01"));
        QCOMPARE(frm.ReaderPanel()->Shown("押金余额:"), QStringLiteral("12.5"));
        QCOMPARE(frm.focusWidget(), frm.BookEdit());

        // Keys go to whatever has the focus, as a scanner's do.
        for (const char* code : {"B1", "9780306406157", "B3", "B4", "B5"})
            scan(QApplication::focusWidget(), code);
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 5);
        QCOMPARE(frm.focusWidget(), frm.BookEdit());
        QVERIFY(frm.BookEdit()->text().isEmpty());
        QCOMPARE(frm.LastItem()->text(), QStringLiteral("已加入: B5 书B5"));

        frm.Tabs()->setCurrentIndex(1);
        QCOMPARE(frm.focusWidget(), frm.JourEdit());
        for (const char* code : {"J1", "1000-J2"})
            scan(QApplication::focusWidget(), code);
        QCOMPARE(frm.Journals()->DataSet()->RecordCount(), 2);
        QCOMPARE(frm.focusWidget(), frm.JourEdit());
        QVERIFY(f.messages.Texts().isEmpty());

        QTest::mouseClick(frm.findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 0);
        QCOMPARE(frm.Journals()->DataSet()->RecordCount(), 0);
        QVERIFY(!frm.ReaderPanel()->HasReader());
        QCOMPARE(f.Int("select count(*) from loans where ReaderId=:Id", reader), 7);
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 7);
        QCOMPARE(f.Int("select Loanall from readers where Id=:Id", reader), 7);
        for (int b : books) {
            QCOMPARE(f.Int("select count(*) from loans where BookId=:Id and JourId is null", b), 1);
            QCOMPARE(f.Int("select QtyLib from books where Id=:Id", b), 2);
            QCOMPARE(f.Int("select QtyLoan from books where Id=:Id", b), 1);
        }
        for (int j : {j1, j2}) {
            QCOMPARE(f.Int("select count(*) from loans where JourId=:Id and BookId is null", j), 1);
            QCOMPARE(f.Int("select TimesLoan from journals where Id=:Id", j), 1);
        }
        QCOMPARE(gDatabase->Value("select max(ShldretDate) from loans").toDateTime().date(),
                 QDate::currentDate().addDays(30));
    }

    // Refusals: an unknown code, an unknown reader, and a copy more than the shelf holds, each
    // with its box, the text selected for retyping and nothing added.
    void loanDeskRefusals() {
        CirculationFixture f;
        f.AddReader("R01", f.AddKind(30));
        f.AddBook("B1", 1);
        f.AddJournal("J0", 0);
        TLoanEditFrm frm;
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        scan(frm.BookEdit(), "B1");
        struct Case {
            QWidget* field;
            const char* typed;
            QString message;
        };
        const Case cases[] = {
            {frm.BookEdit(), "NOPE", "\r\n没有找到编号或ISBN号为 NOPE 的图书记录!\t"},
            {frm.BookEdit(), "B1", "\r\n图书 B1 (书B1) 已没有在架的副本, 不能借出!\t"},
            {frm.JourEdit(), "J0", "\r\n期刊 J0 (刊J0) 已没有在架的副本, 不能借出!\t"},
            {frm.JourEdit(), "0000-0", "\r\n没有找到编号或ISSN号为 0000-0 的期刊记录!\t"},
            {frm.ReaderPanel()->ReaderEdit(), "R99", "\r\n没有找到编号或首拼为 R99 的读者记录!\t"},
        };
        for (const Case& c : cases) {
            f.messages.Clear();
            scan(c.field, c.typed);
            QCOMPARE(f.messages.Texts(), QStringList{c.message});
            QCOMPARE(static_cast<QLineEdit*>(c.field)->selectedText(), QString::fromUtf8(c.typed));
        }
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 1);
        QCOMPARE(frm.Journals()->DataSet()->RecordCount(), 0);
        // The reader looked up before the unknown one stays attached.
        QVERIFY(frm.ReaderPanel()->HasReader());
    }

    // The checks before a loan are off until the setting is on; then a lost reader's item is
    // added only when the operator says to lend anyway.
    void loanDeskChecks() {
        CirculationFixture f;
        TKeyValue2 settings;
        gKeyValue2 = &settings;
        const auto reset = qScopeGuard([] { gKeyValue2 = nullptr; });
        const int reader = f.AddReader("R01", f.AddKind(30));
        gDatabase->ExecuteSql("update readers set StateId=2 where Id=:Id", {DBParam("Id", reader)});
        f.AddBook("B1");
        TLoanEditFrm frm;
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        scan(frm.BookEdit(), "B1");
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 1);
        QVERIFY(f.messages.Texts().isEmpty());

        QVERIFY(settings.SetBool(TKeyValue2::kLendChecks, true));
        const QString question = "\r\n读者 R01 的借书证已挂失.\r\n\r\n仍然借出 书B1 吗?\t";
        f.messages.answers << TMsgResult::No;
        scan(frm.BookEdit(), "B1");
        QCOMPARE(f.messages.Texts(), QStringList{question});
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 1);
        QCOMPARE(frm.BookEdit()->selectedText(), QStringLiteral("B1"));
        f.messages.Clear();
        f.messages.answers << TMsgResult::Yes;
        scan(frm.BookEdit(), "B1");
        QCOMPARE(f.messages.Texts(), QStringList{question});
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 2);
        QVERIFY(frm.Lend());
        QCOMPARE(f.Int("select count(*) from loans where ReaderId=:Id", reader), 2);
    }

    // One click lends the books and the journals together or nothing: a journal that fails after
    // the books were written takes them back; the lists and the reader stay for another try.
    // Without a reader the save fails as well.
    void loanDeskFailedSave() {
        CirculationFixture f;
        f.AddReader("R01", f.AddKind(30));
        f.AddBook("B1");
        const int journal = f.AddJournal("J1");
        TLoanEditFrm frm;
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        scan(frm.BookEdit(), "B1");
        scan(frm.JourEdit(), "J1");
        gDatabase->ExecuteSql("delete from journals where Id=:Id", {DBParam("Id", journal)});
        const QString before = f.Snapshot();
        f.messages.Clear();
        QVERIFY(!frm.Lend());
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n 期刊数量更新失败!\t"});
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 1);
        QCOMPARE(frm.Journals()->DataSet()->RecordCount(), 1);
        QVERIFY(frm.ReaderPanel()->HasReader());
        QCOMPARE(f.Snapshot(), before);

        TLoanEditFrm noReader;
        scan(noReader.BookEdit(), "B1");
        f.messages.Clear();
        QVERIFY(!noReader.Lend());
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n 读者 0 数据更新失败!\t"});
        QCOMPARE(f.Snapshot(), before);
    }

    // The reader's open loans listed with the charge; a charge asks for a pay type first; each
    // pay type ends in its own fine row and deposit.
    void returnDesk_data() {
        QTest::addColumn<int>("payIndex");
        QTest::addColumn<int>("payType");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<double>("deposit");
        QTest::newRow("从押金中支付") << 0 << int(ptDeposit) << true << 8.0;
        QTest::newRow("现金支付") << 1 << int(ptCash) << true << 10.0;
        QTest::newRow("以后再罚") << 2 << int(ptLater) << false << 10.0;
    }
    void returnDesk() {
        QFETCH(int, payIndex);
        QFETCH(int, payType);
        QFETCH(bool, dated);
        QFETCH(double, deposit);
        CirculationFixture f;
        const double rate = BookFineRate;
        BookFineRate = 0.5;
        const int reader = f.AddReader("R01", f.AddKind(10), 10);
        const int late = f.AddBook("B1", 0), onTime = f.AddBook("B2", 0);
        const QDate today = QDate::currentDate();
        f.AddLoan(reader, late, std::nullopt, today.addDays(-14), today.addDays(-4));
        f.AddLoan(reader, onTime, std::nullopt, today.addDays(-3), today.addDays(7));
        gDatabase->ExecuteSql("update books set QtyLoan=1 where Id in (:A, :B)",
                              {DBParam("A", late), DBParam("B", onTime)});
        gDatabase->ExecuteSql("update readers set Loaning=2 where Id=:Id", {DBParam("Id", reader)});
        TReturnEditFrm frm;
        QVERIFY(!frm.BookPayment()->isEnabled());
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        BookFineRate = rate;
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 2);
        QCOMPARE(frm.BookTotal()->text(), QStringLiteral("2"));
        QVERIFY(frm.BookPayment()->isEnabled());

        f.messages.Clear();
        QVERIFY(!frm.ReturnBooks());
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n请选择罚款支付方式!\t"});
        QCOMPARE(f.Int("select count(*) from loans where ReturnDate is null and ReaderId=:Id", reader), 2);

        frm.BookPayment()->setCurrentIndex(payIndex);
        QCOMPARE(TReturnEditFrm::PayTypeOf(frm.BookPayment()), payType);
        frm.BookNote()->setText("迟还");
        QVERIFY(frm.ReturnBooks());
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), deposit);
        QCOMPARE(f.Int("select count(*) from fines where PaytypeId=:Id", payType), 1);
        QCOMPARE(f.Float("select Finefund from fines where PaytypeId=:Id", payType), 2.0);
        QCOMPARE(f.Int("select count(*) from fines where Finedate is not null and Finenote='迟还' and "
                       "Fineman='desk1' and PaytypeId=:Id",
                       payType),
                 int(dated));
        QCOMPARE(f.Int("select count(*) from loans where ReturnDate is null and ReaderId=:Id", reader), 0);
        QCOMPARE(f.Int("select OverDays from loans where BookId=:Id", late), 4);
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 0);
        QCOMPARE(f.Int("select Loanover from readers where Id=:Id", reader), 1);
        QCOMPARE(f.Int("select QtyLib from books where Id=:Id", late), 1);
        QVERIFY(frm.BookTotal()->text().isEmpty());
        QVERIFY(!frm.BookPayment()->isEnabled());
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 0);
    }

    // The reader's open loans renewed from today by the kind's renewal days.
    void renewDesk() {
        CirculationFixture f;
        const int reader = f.AddReader("R01", f.AddKind(10, 20));
        const QDate today = QDate::currentDate();
        const int loan =
            f.AddLoan(reader, f.AddBook("B1"), std::nullopt, today.addDays(-5), today.addDays(5));
        TRenewEditFrm frm;
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 1);
        QVERIFY(frm.RenewBooks());
        QCOMPARE(gDatabase->Value("select ShldretDate from loans where Id=:Id", {DBParam("Id", loan)})
                     .toDateTime()
                     .date(),
                 today.addDays(20));
        f.messages.Clear();
        QVERIFY(!frm.RenewJournals());
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n续借列表中没有期刊, 没有续借任何记录!\t"});
    }

    // The desk shows the served reader's photo, its large picture on a double-click, and clears
    // it with the reader (after a renewal) or when the next reader has none.
    void readerPhotoAtDesk() {
        CirculationFixture f;
        const int withPhoto = f.AddReader("R01", f.AddKind(10, 20));
        f.AddReader("R02", f.AddKind(10, 20));
        QImage face(60, 80, QImage::Format_RGB32);
        face.fill(Qt::darkCyan);
        QVERIFY(TReadersPhotoSet::SavePhoto(*gDatabase, withPhoto, TReadersPhotoSet::FromImage(face)));
        const QDate today = QDate::currentDate();
        f.AddLoan(withPhoto, f.AddBook("B1"), std::nullopt, today.addDays(-5), today.addDays(5));
        TRenewEditFrm frm;
        TzxPhoto* photo = frm.ReaderPanel()->PhotoBox();
        scan(frm.ReaderPanel()->ReaderEdit(), "R02");
        QVERIFY(!photo->HasPicture());
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        QCOMPARE(photo->Picture().size(), QSize(60, 80));
        testsupport::ModalScript script{testsupport::Accept()};
        QTest::mouseDClick(photo, Qt::LeftButton);
        QCOMPARE(script.shown, QStringList{"大图"});
        QVERIFY(frm.RenewBooks());
        QVERIFY(!photo->HasPicture());
    }
};

QObject* makeDeskWindowTests() {
    return new DeskWindowTests;
}

#include "tst_deskwindows.moc"
