// The loan query window, its advanced search and the loan picker; the write-off window and the
// write-off records; the overdue notices printed as letters.
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "admin/TPickListSet.h"
#include "circulation/desk/TLoanPickFrm.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryFrm.h"
#include "circulation/queries/TLoanSearchFrm.h"
#include "circulation/queries/TLoanWhere.h"
#include "circulation/queries/TOverdueNotices.h"
#include "circulation/writeoff/TWriteoffEditFrm.h"
#include "circulation/writeoff/TWriteoffPickFrm.h"
#include "circulation/writeoff/TWriteoffQuery.h"
#include "circulation/writeoff/TWriteoffQueryFrm.h"
#include "circulation/writeoff/TWriteoffSave.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "reports/TDefaultReports.h"
#include "reports/TProjRep.h"
#include "reports/engine/TNoticeLayout.h"
#include "reports/engine/TReportPainter.h"
#include "tests/circulation/CirculationFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowChecks.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

// A loan still out, due the given number of days ago (negative: not due yet), its counters moved
// as the loan desk moves them.
int lendBook(CirculationFixture& f, int reader, int book, int overdueDays) {
    // The due date is today minus overdueDays and the loan date is 30 days before that, so 8 gives
    // a loan due eight days ago and lent 38 days ago, while -3 gives one due in three days and
    // lent 27 days ago.
    const QDate today = QDate::currentDate();
    const int id =
        f.AddLoan(reader, book, std::nullopt, today.addDays(-overdueDays - 30), today.addDays(-overdueDays));
    // Each call takes one from the book's QtyLib and adds one to its QtyLoan, so several loans of
    // the same book keep stacking on the same row.
    gDatabase->ExecuteSql("update books set QtyLib=QtyLib-1, QtyLoan=QtyLoan+1 where Id=:Id",
                          {DBParam("Id", book)});
    // The reader's Loaning count rises by one per call. writeoffWindow takes its snapshot after
    // these updates, so the state an undo must restore includes them.
    gDatabase->ExecuteSql("update readers set Loaning=Loaning+1 where Id=:Id", {DBParam("Id", reader)});
    return id;
}

// Walks the rows from first to end, collecting each Id, then sorts them so comparisons do not
// depend on the query's row order. The data set's cursor is left at its end.
QList<int> ids(TDataSet* rows) {
    QList<int> out;
    for (rows->First(); !rows->Eof(); rows->Next())
        out << rows->FieldByName("Id")->AsInteger();
    std::sort(out.begin(), out.end());
    return out;
}

// The pick lists the query windows fill their drop-downs from, for one test.
struct PickListsScope {
    // The set lives only as long as the scope. The destructor sets the global back to null, so
    // code run after the test cannot reach a destroyed set.
    TPickListSet lists;
    PickListsScope() { gPickLists = &lists; }
    ~PickListsScope() { gPickLists = nullptr; }
};

// Runs pdftotext with -layout, writing to standard output ("-"), waits at most 30 seconds and
// returns what was printed as UTF-8. Pages come out separated by form feeds, which overdueNotices
// splits on; a missing tool or a timeout yields empty or partial text.
QString pdfText(const QString& fileName) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Each slot builds its own fixture and, where windows read pick lists, its own PickListsScope, so
// nothing carries from one test to the next.
class OffWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The quick bar searches the current tab; a typed overdue-day count is remembered in its pick
    // list, a word is refused with a warning and the search runs without it.
    void quickBar() {
        CirculationFixture f;
        PickListsScope pickLists;
        const int kind = f.AddKind(30);
        const int r1 = f.AddReader("R1", kind), r2 = f.AddReader("R2", kind);
        const int book = f.AddBook("B1");
        // R1 has loans 8 and 2 days late and R2 one 9 days late. With reader R1 and more than 5
        // days, only the 8-day loan matches.
        const int late = lendBook(f, r1, book, 8);
        lendBook(f, r1, book, 2);
        lendBook(f, r2, book, 9);
        // A journal loan not yet due, which only the journal tab can show.
        f.AddLoan(r1, std::nullopt, f.AddJournal("J1"), QDate::currentDate(),
                  QDate::currentDate().addDays(5));
        TLoanQueryFrm frm;
        QVERIFY2(testsupport::FieldsWithoutLabel(&frm).isEmpty(),
                 qPrintable(testsupport::FieldsWithoutLabel(&frm).join(",")));
        frm.ReaderEdit()->TakeReader(f.Reader(r1));
        frm.OverdaysBox()->setCurrentText("5");
        frm.IsOverCheck()->setChecked(true);
        frm.Search();
        QCOMPARE(ids(frm.Rows(loanquery::TItem::Book)), QList<int>{late});
        // After the search, the typed day count has been added to the overdue-days pick list.
        QVERIFY(gPickLists->Items(TPickListSet::kOverdueDays).contains("5"));

        // The search warns about the non-integer text and runs without the day filter. Reader R1
        // and the overdue check then match both of R1's late book loans.
        frm.OverdaysBox()->setCurrentText("abc");
        frm.Search();
        QCOMPARE(f.messages.Texts(), QStringList{"\r\nabc 不是有效的整数!\t"});
        QCOMPARE(frm.Rows(loanquery::TItem::Book)->RecordCount(), 2);

        // The journal tab searches journal loans with the same bar; reset leaves no criterion.
        frm.ResetBar();
        // The reset clears the reader and unchecks the overdue box.
        QVERIFY(frm.ReaderEdit()->SelectedId().isNull());
        QVERIFY(!frm.IsOverCheck()->isChecked());
        frm.SetCurrentItem(loanquery::TItem::Journal);
        frm.Search();
        QCOMPARE(frm.Rows(loanquery::TItem::Journal)->RecordCount(), 1);
        // The book tab still holds its earlier two rows, so searching the journal tab did not
        // rerun the book search.
        QCOMPARE(frm.Rows(loanquery::TItem::Book)->RecordCount(), 2);
    }

    // The advanced dialog's two overdue-day fields are a range, and its criteria replace the
    // quick bar's.
    void advancedOverdueRange() {
        CirculationFixture f;
        PickListsScope pickLists;
        const int reader = f.AddReader("R1", f.AddKind(30));
        const int book = f.AddBook("B1", 9);
        QHash<int, int> loanOf;
        // Four loans of the same book, late by 1, 3, 5 and 8 days.
        for (int days : {1, 3, 5, 8})
            loanOf[days] = lendBook(f, reader, book, days);
        TLoanQueryFrm frm;
        frm.IsOverCheck()->setChecked(true);
        frm.Search();
        QCOMPARE(frm.Rows(loanquery::TItem::Book)->RecordCount(), 4);
        // The script fills in the dialog that SearchAdvanced opens, giving the range 3 to 5, and
        // presses its search button.
        testsupport::ModalScript script{[](QDialog* d) {
            auto* dialog = testsupport::As<TLoanSearchFrm>(d);
            QVERIFY(testsupport::FieldsWithoutLabel(dialog).isEmpty());
            dialog->OverdaysFrom()->setText("3");
            dialog->OverdaysTo()->setText("5");
            dialog->findChild<QPushButton*>("btnSearch")->click();
        }};
        frm.SearchAdvanced();
        // The range lands in the book Where set as Overdays1 and Overdays2.
        QCOMPARE(frm.Where(loanquery::TItem::Book)->FieldByName("Overdays1")->AsFloat(), 3.0);
        QCOMPARE(frm.Where(loanquery::TItem::Book)->FieldByName("Overdays2")->AsFloat(), 5.0);
        // Both ends of the range are included: the 3- and 5-day loans match, and the 1- and 8-day
        // loans do not.
        QCOMPARE(ids(frm.Rows(loanquery::TItem::Book)), (QList<int>{loanOf[3], loanOf[5]}));
    }

    // The loan picker lists the open loans of the item, or of every item before one is chosen,
    // and hands the chosen one over.
    void loanPicker() {
        CirculationFixture f;
        PickListsScope pickLists;
        const int reader = f.AddReader("R1", f.AddKind(30));
        const int b1 = f.AddBook("B1"), b2 = f.AddBook("B2");
        const int open1 = lendBook(f, reader, b1, -3);
        // A second loan of B1 is closed by giving it a ReturnDate, so the picker must leave it
        // out.
        const int returned = lendBook(f, reader, b1, -3);
        gDatabase->ExecuteSql("update loans set ReturnDate=LoanDate where Id=:Id", {DBParam("Id", returned)});
        const int open2 = lendBook(f, reader, b2, -3);
        int picked = 0;
        // Scoped to B1. The callback records the loan id and returns true.
        TLoanPickFrm one(std::optional<int>(b1), [&](const RBookLoan& l) {
            picked = l.Id;
            return true;
        });
        QCOMPARE(ids(one.Rows()), QList<int>{open1});
        // With no item, every open loan is listed. The callback refuses by returning false.
        TLoanPickFrm all(std::optional<int>(), [](const RBookLoan&) { return false; });
        QVERIFY(testsupport::FieldsWithoutLabel(&all).isEmpty());
        QCOMPARE(ids(all.Rows()), (QList<int>{open1, open2}));
        // A refusing callback leaves the dialog rejected.
        all.Choose();
        QCOMPARE(all.result(), int(QDialog::Rejected));
        // An accepting callback gets the loan id and the dialog ends accepted.
        one.Choose();
        QCOMPARE(picked, open1);
        QCOMPARE(one.result(), int(QDialog::Accepted));
    }

    // A lost lent book written off with its fine from the deposit, found in the list, undone with
    // a refund: every counter and the balance are back; the window's checks say what is missing.
    void writeoffWindow() {
        CirculationFixture f;
        PickListsScope pickLists;
        const int reader = f.AddReader("R1", f.AddKind(30), 50);
        const int book = f.AddBook("B1", 3, 20);
        const int loan = lendBook(f, reader, book, 4);
        // Taken after the loan is set up, so a full undo must bring the database back to exactly
        // this state.
        const QString before = f.Snapshot();
        TWriteoffEditFrm frm(desk::TItemKind::Book);
        QVERIFY2(testsupport::FieldsWithoutLabel(&frm).isEmpty(),
                 qPrintable(testsupport::FieldsWithoutLabel(&frm).join(",")));
        // With no item chosen, the write-off stops with the first message.
        frm.WriteOff();
        QCOMPARE(f.messages.Texts().value(0), QStringLiteral("\r\n请先选择要注销的图书!\t"));

        TBookLoanQuery q;
        q.Where()->Set("Id", loan);
        q.Search();
        QVERIFY(frm.TakeBookLoan(q.ReadCurrent()));
        // Taking the loan fills the fine field as 20.00 and enables the pay-type box.
        QCOMPARE(frm.FineEdit()->text(), QStringLiteral("20.00"));
        QVERIFY(frm.PayTypeBox()->isEnabled());
        // A fine with no pay type chosen is refused with the second message.
        frm.WriteOff();
        QCOMPARE(f.messages.Texts().value(1), QStringLiteral("\r\n请选择罚款支付方式!\t"));
        frm.FineEdit()->setText("15");
        frm.PayTypeBox()->SelectCode(2);
        frm.ReasonEdit()->setText("丢失");
        frm.WriteOff();
        QCOMPARE(f.messages.Texts().value(2), QStringLiteral("\r\n书B1 注销登记成功!\t"));
        // Pay type 2 takes the fine of 15 from the deposit, so 50 falls to 35.
        QCOMPARE(f.Float("select Deposit from readers where Id=:Id", reader), 35.0);
        // The single loan leaves QtyLoan at 0 and the copy is counted in QtyOff.
        QCOMPARE(f.Int("select QtyLoan from books where Id=:Id", book), 0);
        QCOMPARE(f.Int("select QtyOff from books where Id=:Id", book), 1);
        QVERIFY(!frm.PendingBook().BookId.has_value());

        // Tab 2 holds the list of write-offs. UndoFromList moves back to tab 1 for the undo.
        frm.Tabs()->setCurrentIndex(2);
        QCOMPARE(frm.List()->Query()->RecordCount(), 1);
        QCOMPARE(frm.List()->FieldByName("Finetype")->AsString(), QStringLiteral("从押金中支付"));
        frm.UndoFromList();
        QCOMPARE(frm.Tabs()->currentIndex(), 1);
        frm.RefundBox()->SelectCode(2);
        frm.Undo();
        QCOMPARE(f.messages.Texts().value(3), QStringLiteral("\r\n图书 书B1 撤消成功!\t"));
        // After refund code 2 the snapshot matches the one taken before the write-off: counters,
        // deposit and loan all restored.
        QCOMPARE(f.Snapshot(), before);
    }

    // The records window: each tab searches its kind with the bar's criteria; reset clears them.
    void writeoffRecords() {
        CirculationFixture f;
        PickListsScope pickLists;
        const int reader = f.AddReader("R1", f.AddKind(30), 50);
        const int b1 = f.AddBook("B1"), b2 = f.AddBook("B2");
        const int j1 = f.AddJournal("J1");
        // Saves the write-off records directly, not through a window: a book write-off when bookId
        // is set, otherwise a journal one.
        auto off = [&](std::optional<int> bookId, std::optional<int> jourId, const QString& reason) {
            QString message;
            if (bookId) {
                RBookOff r;
                r.OffDate = QDate::currentDate();
                r.Offman = "desk1";
                r.BookId = bookId;
                r.Reason = reason;
                QVERIFY2(SaveWriteoff(r, &message), qPrintable(message));
            } else {
                RJouroff r;
                r.OffDate = QDate::currentDate();
                r.Offman = "desk1";
                r.JourId = jourId;
                r.Reason = reason;
                QVERIFY2(SaveWriteoff(r, &message), qPrintable(message));
            }
        };
        off(b1, std::nullopt, "丢失");
        off(b2, std::nullopt, "破损");
        off(std::nullopt, j1, "丢失");
        Q_UNUSED(reader);
        TWriteoffQueryFrm frm;
        QVERIFY2(testsupport::FieldsWithoutLabel(&frm).isEmpty(),
                 qPrintable(testsupport::FieldsWithoutLabel(&frm).join(",")));
        // The window opens either without running its query or with an empty result.
        QVERIFY(!frm.Query(desk::TItemKind::Book)->Query()->Active() ||
                frm.Query(desk::TItemKind::Book)->Query()->IsEmpty());
        // The book tab's reason filter matches only B2's write-off.
        frm.findChild<TzxEdit*>("edtReason1")->setText("破损");
        frm.Search(desk::TItemKind::Book);
        QCOMPARE(frm.Query(desk::TItemKind::Book)->Query()->RecordCount(), 1);
        QCOMPARE(frm.Query(desk::TItemKind::Book)->FieldByName("BookCode")->AsString(), QStringLiteral("B2"));
        // Once reset clears the reason, both book write-offs are found.
        frm.Reset(desk::TItemKind::Book);
        frm.Search(desk::TItemKind::Book);
        QCOMPARE(frm.Query(desk::TItemKind::Book)->Query()->RecordCount(), 2);
        // The latest write-off first.
        frm.Query(desk::TItemKind::Book)->Query()->First();
        QCOMPARE(frm.Query(desk::TItemKind::Book)->FieldByName("BookCode")->AsString(), QStringLiteral("B2"));
        frm.Search(desk::TItemKind::Journal);
        QCOMPARE(frm.Query(desk::TItemKind::Journal)->Query()->RecordCount(), 1);
        QCOMPARE(frm.Query(desk::TItemKind::Journal)->FieldByName("JourCode")->AsString(),
                 QStringLiteral("J1"));
        // The journal picker lists the single journal write-off.
        TWriteoffPickFrm picker(desk::TItemKind::Journal);
        QVERIFY(testsupport::FieldsWithoutLabel(&picker).isEmpty());
        QCOMPARE(picker.Query()->Query()->RecordCount(), 1);
    }

    // One letter per reader with an overdue item, on a page of its own: the reader, the items
    // with their due dates, days and charges, and the library's name and address. A reader late
    // with books and a journal gets one letter listing both.
    void overdueNotices() {
        CirculationFixture f;
        PickListsScope pickLists;
        TCompany company;
        company.CompanyName = QStringLiteral("澄谷市图书馆");
        company.Address = QStringLiteral("澄谷市文化路1号");
        company.Zip = QStringLiteral("100001");
        // The report reads the library's name and address through gCompany. The old pointer is
        // kept and put back after Prepare.
        TCompany* previous = gCompany;
        gCompany = &company;
        const int kind = f.AddKind(30);
        const int r1 = f.AddReader("R1", kind), r2 = f.AddReader("R2", kind), r3 = f.AddReader("R3", kind);
        const int r4 = f.AddReader("R4", kind), r5 = f.AddReader("R5", kind);
        const int b1 = f.AddBook("B1", 30), b2 = f.AddBook("B2", 30);
        // Days late: R2 10, R1 12 and 3, R3 1, R4 0 and not yet due. R4 therefore gets no letter.
        lendBook(f, r2, b1, 10);
        lendBook(f, r1, b2, 3);
        lendBook(f, r1, b1, 12);
        lendBook(f, r3, b2, 1);
        lendBook(f, r4, b2, 0);  // due today: not a whole day late yet
        lendBook(f, r4, b1, -5);
        // More items than one letter holds: a second letter, marked as continued.
        for (int i = 0; i < rpt::TNoticeLayout::kLines + 2; ++i)
            lendBook(f, r5, b1, 20 + i);
        const QDate today = QDate::currentDate();
        f.AddLoan(r1, std::nullopt, f.AddJournal("J1"), today.addDays(-40), today.addDays(-7));
        // With 0.5 a day for books and 1 for journals, R1 owes 12×0.5=6.00, 7×1=7.00 and
        // 3×0.5=1.50, a total of 14.50.
        f.settings.SetRates(0.5, 1);
        TBookLoanQuery q;
        q.Search();
        TJourLoanQuery journals;
        journals.Search();
        // A query that was never searched is passed in as well, and it adds no rows.
        TJourLoanQuery neverSearched;
        const auto rows = overduenotices::NoticeRows({{q.Query(), loanquery::TItem::Book},
                                                      {journals.Query(), loanquery::TItem::Journal},
                                                      {neverSearched.Query(), loanquery::TItem::Journal}},
                                                     today);
        // Five letters: R1, R2, R3, and two for R5.
        QCOMPARE(rows->RecordCount(), 5);
        rows->First();
        auto field = [&rows](const char* name) { return rows->FieldByName(name)->AsString(); };
        QCOMPARE(field("ReaderCode"), QStringLiteral("R1"));
        // R1's items run from most to least late: B1 at 12, J1 at 7, B2 at 3. The fourth slot is
        // empty.
        QCOMPARE(field("Code1") + field("Code2") + field("Code3") + field("Code4"), QStringLiteral("B1J1B2"));
        QCOMPARE(field("Days1") + "/" + field("Days2") + "/" + field("Days3"), QStringLiteral("12/7/3"));
        QCOMPARE(field("Charge1") + "/" + field("Charge2") + "/" + field("Charge3"),
                 QStringLiteral("6.00/7.00/1.50"));
        QCOMPARE(field("Due1"), today.addDays(-12).toString("yyyy-MM-dd"));
        QCOMPARE(field("ItemCount") + "/" + field("TotalCharge"), QStringLiteral("3/14.50"));
        rows->Last();
        // The first R5 letter takes the kLines latest items. The continued letter holds the
        // remaining two, late by 21 and 20, and leaves the third slot empty, while ItemCount still
        // gives R5's full count.
        QCOMPARE(field("ReaderCode") + field("Continued"), QStringLiteral("R5(续)"));
        QCOMPARE(field("Days1") + "/" + field("Days2") + "/" + field("Code3"), QStringLiteral("21/20/"));
        QCOMPARE(field("ItemCount"), QString::number(rpt::TNoticeLayout::kLines + 2));
        Q_UNUSED(r4);
        Q_UNUSED(r5);

        // Makes sure the default reports exist, then looks up the overdue-notice report by its
        // group.
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        const int id = gDatabase
                           ->Value("select Id from report where GrpId=:G",
                                   {DBParam("G", TDefaultReports::kOverdueNoticeGroup)})
                           .toInt();
        QVERIFY(id > 0);
        TProjRep rep;
        rep.LoadReport(id, *gDatabase);
        QVERIFY(!rep.Document.IsEmpty());
        rep.AddDataSets({rows.get()});
        const rpt::TPreparedReport prepared = rep.Prepare();
        gCompany = previous;
        QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
        QVERIFY2(prepared.problems.isEmpty(), qPrintable(prepared.problems.join("\n")));
        // One printed page per notice row.
        QCOMPARE(prepared.PageCount(), 5);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("notices.pdf");
        QVERIFY(rpt::TReportPainter::ExportPdf(prepared, pdf));
        const QStringList pages = pdfText(pdf).split(QChar('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 5);
        // R5 appears twice, so each page is checked against every other reader's name but not its
        // own.
        const QStringList names{"读者R1", "读者R2", "读者R3", "读者R5", "读者R5"};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(pages[i].contains(names[i]), qPrintable(pages[i]));
            for (int j = 0; j < 5; ++j)
                if (names[j] != names[i]) QVERIFY(!pages[i].contains(names[j]));
            QVERIFY(pages[i].contains(QStringLiteral("澄谷市文化路1号")));
            QVERIFY(pages[i].contains(QStringLiteral("超期还书通知")));
        }
        QVERIFY(pages[0].contains("14.50"));
        // The last page is R5's continued letter.
        QVERIFY2(pages[4].contains(QStringLiteral("(续)")), qPrintable(pages[4]));
        QVERIFY(pages[0].contains("B2"));
    }
};

// Builds a new test object and hands it to the caller.
QObject* makeOffWindowTests() {
    return new OffWindowTests;
}

#include "tst_offwindows.moc"
