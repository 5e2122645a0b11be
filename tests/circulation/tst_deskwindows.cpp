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
#include "circulation/desk/TDeskLoanSet.h"
#include "circulation/desk/TDeskReaderPanel.h"
#include "circulation/desk/TDeskRenewSet.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/desk/TLoanEditFrm.h"
#include "circulation/desk/TRenewEditFrm.h"
#include "circulation/desk/TReturnEditFrm.h"
#include "circulation/money/TMoneyCheck.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSearchKeys.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/readers/TReadersPhotoSet.h"
#include "holdings/readers/TzxPhoto.h"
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
    // The six pending lists keep their columns: saved grid layouts know them by name and order,
    // the grids show these captions ("-": hidden), and the journal lists keep their own spellings.
    void listColumns_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("columns");
        QTest::newRow("book loans")
            << 0 << false << 1009
            << "Id- BookId- BookCode:图书编号 BookName:图书名称 BookISBN:ISBN "
               "BookAuthor:作者 BookPrice:价格 BookAppendix:附件 BookPublisher:出版社 "
               "ShldretDate:应还日期 ReaderId- LoanDate-";
        QTest::newRow("journal loans") << 0 << true << 1021
                                       << "Id- JourId- JourCode:期刊编号 JourName:期刊名称 JourISSN:ISSN号 "
                                          "JourYearNo:年度期号 JourPrice:价格 JourAppendix:附件 "
                                          "ShldretDate:应还日期 ReaderId- LoanDate-";
        QTest::newRow("book returns")
            << 1 << false << 1013
            << "Id- Returning:归还 LoanDate:借阅日期 Loanman:借阅经手 ReaderId- BookId- BookCode:图书编号 "
               "BookName:图书名称 BookISBN:ISBN BookAuthor:作者 BookPrice:价格 BookAppendix:附件 "
               "BookPublisher:出版社 ShldReturnDate:应还日期 ReturnDate- Overdays:超期天数 Overfund:超期罚款";
        QTest::newRow("journal returns")
            << 1 << true << 1023
            << "Id- Returning:归还 LoanDate:借阅日期 Loanman:借阅经手 ReaderId- JourId- JourCode:期刊编号 "
               "JourName:期刊名称 BookISSN:ISSN JourPrice:价格 JourAppendix:附件 ShldRetDate:应还日期 "
               "ReturnDate- Overdays:超期天数 Overfund:超期罚款";
        QTest::newRow("book renewals")
            << 2 << false << 1014
            << "Id- LoanDate:借阅日期 Loanman:借阅经手 BookId- BookCode:图书编号 BookName:图书名称 "
               "BookISBN:ISBN "
               "BookAuthor:作者 BookPrice:价格 BookAppendix:附件 BookPublisher:出版社 RenewDate:续借日期 "
               "ShldReturnDate:应还日期 Overdays:超期天数";
        QTest::newRow("journal renewals")
            << 2 << true << 1024
            << "Id- LoanDate:借阅日期 Loanman:借阅经手 JourId- JourCode:期刊编号 JourName:期刊名称 "
               "JourISSN:ISSN号 JourPrice:价格 JourAppendix:附件 RenewDate:续借日期 ShldretDate:应还日期 "
               "Overdays:超期天数";
    }
    void listColumns() {
        QFETCH(int, list);
        QFETCH(bool, journal);
        const desk::TItemKind kind = journal ? desk::TItemKind::Journal : desk::TItemKind::Book;
        std::unique_ptr<TDeskList> set;
        if (list == 0) set = std::make_unique<TDeskLoanSet>(kind);
        if (list == 1) set = std::make_unique<TDeskReturnSet>(kind);
        if (list == 2) set = std::make_unique<TDeskRenewSet>(kind);
        QStringList columns;
        for (int i = 0; i < set->DataSet()->FieldCount(); ++i) {
            const TField* f = set->DataSet()->Field(i);
            columns << f->FieldName() +
                           (f->Visible ? QStringLiteral(":") + f->DisplayLabel : QStringLiteral("-"));
        }
        QTEST(columns.join(u' '), "columns");
        QTEST(set->Layout(), "layout");
    }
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
        QCOMPARE(frm.Strip()->text(), QStringLiteral("已加入: B5 书B5"));

        frm.Tabs()->setCurrentIndex(1);
        QCOMPARE(frm.focusWidget(), frm.JourEdit());
        for (const char* code : {"J1", "1000-J2"})
            scan(QApplication::focusWidget(), code);
        QCOMPARE(frm.Journals()->DataSet()->RecordCount(), 2);
        QCOMPARE(frm.focusWidget(), frm.JourEdit());
        QVERIFY(f.messages.Texts().isEmpty());

        // F12 lends both lists, as the buttons say.
        QCOMPARE(frm.findChild<QPushButton*>("BitBtn3")->text(), QStringLiteral("借出期刊 (F12)"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCOMPARE(frm.Strip()->text(), QStringLiteral("已借出 图书 5 册, 期刊 2 册"));
        QCOMPARE(frm.focusWidget(), frm.ReaderPanel()->ReaderEdit());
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
    // said in the message strip, never in a box; the item field is emptied for the next scan
    // (the reader field keeps its text selected), and nothing is added.
    void loanDeskRefusals() {
        CirculationFixture f;
        f.AddReader("R01", f.AddKind(30));
        f.AddBook("B1", 1);
        f.AddJournal("J0", 0);
        TLoanEditFrm frm;
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        scan(frm.BookEdit(), "B1");
        struct Case {
            QLineEdit* field;
            const char* typed;
            QString message;
        };
        const Case cases[] = {
            {frm.BookEdit(), "NOPE", "没有找到编号或ISBN号为 NOPE 的图书记录!"},
            {frm.BookEdit(), "B1", "图书 B1 (书B1) 已没有在架的副本, 不能借出!"},
            {frm.JourEdit(), "J0", "期刊 J0 (刊J0) 已没有在架的副本, 不能借出!"},
            {frm.JourEdit(), "0000-0", "没有找到编号或ISSN号为 0000-0 的期刊记录!"},
            {frm.ReaderPanel()->ReaderEdit(), "R99", "没有找到编号或首拼为 R99 的读者记录!"},
        };
        for (const Case& c : cases) {
            scan(c.field, c.typed);
            QCOMPARE(frm.Strip()->text(), c.message);
            if (c.field == frm.ReaderPanel()->ReaderEdit())
                QCOMPARE(c.field->selectedText(), QString::fromUtf8(c.typed));
            else
                QVERIFY(c.field->text().isEmpty());
        }
        QVERIFY(f.messages.Texts().isEmpty());
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 1);
        QCOMPARE(frm.Journals()->DataSet()->RecordCount(), 0);
        // The reader looked up before the unknown one stays attached.
        QVERIFY(frm.ReaderPanel()->HasReader());
    }

    // At scanner speed a refused code followed at once by a good one: the good one is added and
    // the field is clean; a new reader empties what was half typed in the item fields.
    void loanDeskRefusedThenGood() {
        CirculationFixture f;
        f.AddReader("R01", f.AddKind(30));
        f.AddReader("R02", f.AddKind(30));
        f.AddBook("B1");
        f.AddBook("B2");
        TLoanEditFrm frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        for (const char* code : {"R01", "B0004", "B1", "NOPE", "B2"})
            scan(QApplication::focusWidget(), code);
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 2);
        QVERIFY(frm.BookEdit()->text().isEmpty());
        QCOMPARE(frm.focusWidget(), frm.BookEdit());
        QCOMPARE(frm.Strip()->text(), QStringLiteral("已加入: B2 书B2"));
        QVERIFY(f.messages.Texts().isEmpty());

        QTest::keyClicks(frm.BookEdit(), "B00");
        QTest::keyClicks(frm.JourEdit(), "J00");
        scan(frm.ReaderPanel()->ReaderEdit(), "R02");
        QVERIFY(frm.BookEdit()->text().isEmpty());
        QVERIFY(frm.JourEdit()->text().isEmpty());
        QCOMPARE(frm.focusWidget(), frm.BookEdit());
    }

    // The checks before a loan are off until the setting is on; then a lost reader's item is
    // added only when the operator says to lend anyway.
    void loanDeskChecks() {
        CirculationFixture f;
        TKeyValue2& settings = f.settings.Settings();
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
        QVERIFY(frm.BookEdit()->text().isEmpty());
        QCOMPARE(frm.Strip()->text(), QStringLiteral("未加入: B1 书B1"));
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
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 2);
        QCOMPARE(frm.BookTotal()->text(), QStringLiteral("2"));
        QVERIFY(frm.BookPayment()->isEnabled());

        f.messages.Clear();
        QVERIFY(!frm.ReturnBooks());
        QCOMPARE(frm.Strip()->text(), QStringLiteral("请选择罚款支付方式!"));
        QCOMPARE(frm.focusWidget(), frm.BookPayment());
        QVERIFY(f.messages.Texts().isEmpty());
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

    // The reader's open loans renewed by F12: one lent today keeps its longer due date (a renewal
    // never moves it earlier), one 15 days overdue shows its days and moves to today plus the
    // renewal days. With the lending checks on, the overdue one is asked about first (否 renews
    // nothing).
    void renewDesk() {
        CirculationFixture f;
        const int reader = f.AddReader("R01", f.AddKind(30, 15));
        const QDate today = QDate::currentDate();
        const int fresh = f.AddLoan(reader, f.AddBook("B1"), std::nullopt, today, today.addDays(30));
        const int late =
            f.AddLoan(reader, f.AddBook("B2"), std::nullopt, today.addDays(-45), today.addDays(-15));
        auto due = [](int loan) {
            return gDatabase->Value("select ShldretDate from loans where Id=:Id", {DBParam("Id", loan)})
                .toDateTime()
                .date();
        };
        TRenewEditFrm frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        QVERIFY(f.settings.Settings().SetBool(TKeyValue2::kLendChecks, true));
        scan(QApplication::focusWidget(), "R01");
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 2);
        QVERIFY(frm.Books()->DataSet()->Locate("Id", late));
        QCOMPARE(frm.Books()->FieldByName("Overdays")->AsInteger(), 15);
        QVERIFY(frm.Books()->DataSet()->Locate("Id", fresh));
        QCOMPARE(frm.Books()->FieldByName("Overdays")->AsInteger(), 0);

        f.messages.answers << TMsgResult::No;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n读者 R01 有 1 册书刊已超期.\r\n\r\n仍然续借吗?\t"});
        QCOMPARE(due(late), today.addDays(-15));

        f.messages.Clear();
        f.messages.answers << TMsgResult::Yes;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCOMPARE(frm.Strip()->text(), QStringLiteral("已续借 图书 2 册"));
        QCOMPARE(due(fresh), today.addDays(30));
        QCOMPARE(due(late), today.addDays(15));
        QCOMPARE(frm.focusWidget(), frm.ReaderPanel()->ReaderEdit());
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

    // One item of five returned by scanning it, with no reader typed: its reader is shown, its
    // loan marked, the total is its charge alone, and F12 returns it alone. A code nobody holds
    // and an unknown code are refused in the strip; the money check stays clean.
    void returnByScanning() {
        CirculationFixture f;
        const int reader = f.AddReader("R01", f.AddKind(10));
        const QDate today = QDate::currentDate();
        std::vector<int> books;
        for (int i = 0; i < 5; ++i) {
            const int book = f.AddBook(QStringLiteral("B%1").arg(i + 1), 2);
            books.push_back(book);
            // Each overdue by i + 1 days: 0.5 yuan a day.
            f.AddLoan(reader, book, std::nullopt, today.addDays(-15 - i), today.addDays(-1 - i));
            gDatabase->ExecuteSql("update books set QtyLoan=1, TimesLoan=1 where Id=:Id",
                                  {DBParam("Id", book)});
        }
        f.AddBook("B9");
        gDatabase->ExecuteSql("update readers set Loaning=5, Loanall=5 where Id=:Id",
                              {DBParam("Id", reader)});
        TReturnEditFrm frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.ItemEdit()->setFocus();
        for (const char* code : {"NOPE", "B9", "B3"})
            scan(QApplication::focusWidget(), code);
        QCOMPARE(frm.ReaderPanel()->Reader().Id, reader);
        QCOMPARE(frm.Books()->DataSet()->RecordCount(), 5);
        QCOMPARE(frm.BookTotal()->text(), QStringLiteral("1.5"));
        QCOMPARE(frm.Strip()->text(), QStringLiteral("标记归还: 图书 B3 (书B3), 超期 3 天, 罚款 1.5 元"));
        QCOMPARE(frm.focusWidget(), frm.ItemEdit());
        QVERIFY(frm.ItemEdit()->text().isEmpty());
        QVERIFY(f.messages.Texts().isEmpty());

        // The charge needs its pay type: F12 puts the focus in the list; keys choose "现金支付".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCOMPARE(frm.focusWidget(), frm.BookPayment());
        frm.BookPayment()->setCurrentIndex(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCOMPARE(frm.Strip()->text(), QStringLiteral("已归还 图书 1 册"));
        QCOMPARE(f.Int("select count(*) from loans where ReturnDate is null and ReaderId=:Id", reader), 4);
        QCOMPARE(f.Int("select count(*) from loans where ReturnDate is not null and BookId=:Id", books[2]),
                 1);
        QCOMPARE(f.Float("select Finefund from fines where PaytypeId=:Id", ptCash), 1.5);
        QCOMPARE(f.Int("select Loaning from readers where Id=:Id", reader), 4);
        QCOMPARE(frm.focusWidget(), frm.ItemEdit());
        QVERIFY(moneycheck::Run(*gDatabase).empty());

        // Scanned again, the returned item is held by nobody.
        scan(frm.ItemEdit(), "B3");
        QCOMPARE(frm.Strip()->text(), QStringLiteral("图书 B3 (书B3) 没有未还的借阅记录!"));

        // Scanned into the reader field, where the desk opens, an item is taken as an item.
        scan(frm.ReaderPanel()->ReaderEdit(), "B4");
        QCOMPARE(frm.Strip()->text(), QStringLiteral("标记归还: 图书 B4 (书B4), 超期 4 天, 罚款 2 元"));
        QCOMPARE(frm.ReaderPanel()->ReaderEdit()->text(), QStringLiteral("R01"));
        QCOMPARE(frm.focusWidget(), frm.ItemEdit());
        QVERIFY(f.messages.Texts().isEmpty());
    }

    // Taking a row off the list ("去除") takes its charge off the total and the pay types.
    void returnTotalFollowsRows() {
        CirculationFixture f;
        const int reader = f.AddReader("R01", f.AddKind(10));
        const QDate today = QDate::currentDate();
        f.AddLoan(reader, f.AddBook("B1"), std::nullopt, today.addDays(-20), today.addDays(-10));
        f.AddLoan(reader, f.AddBook("B2"), std::nullopt, today.addDays(-5), today.addDays(5));
        TReturnEditFrm frm;
        scan(frm.ReaderPanel()->ReaderEdit(), "R01");
        QCOMPARE(frm.BookTotal()->text(), QStringLiteral("5"));
        QVERIFY(frm.Books()->DataSet()->Locate("Overdays", 10));
        frm.Books()->DataSet()->Delete();
        QVERIFY(frm.BookTotal()->text().isEmpty());
        QVERIFY(!frm.BookPayment()->isEnabled());
    }
};

QObject* makeDeskWindowTests() {
    return new DeskWindowTests;
}

#include "tst_deskwindows.moc"
