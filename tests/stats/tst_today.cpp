// The fifteen today views: each lists the records of the chosen day, also one stored late in
// the evening, and not those of the day before.
#include <QPushButton>
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSqlSet.h"
#include "grid/TDBGrid.h"
#include "stats/TTodayQueryFrm.h"
#include "tests/stats/StatsFixture.h"
#include "tests/support/WindowChecks.h"
#include "widgets/TzxDateTimePicker.h"

namespace {

using V = TTodayQueryFrm::TVariant;

// One record of the variant's kind on the given day and time, on a reader, a book and a journal.
void addRecord(StatsFixture& f, V variant, const QDateTime& when, int reader, int book, int journal) {
    // `before` is ten days before `when` and `later` twenty days after, and each variant passes
    // `when` in a different argument position. For records at today and yesterday 00:00 and today
    // 22:30, the shifted dates land 10 or 11 days back or 19 or 20 days ahead. That is never
    // today, yesterday or thirty days back, the three days the views are asked about.
    const QDateTime before = when.addDays(-10), later = when.addDays(20);
    // When the view works on journals, the book id is replaced by 0, so a journal record never
    // also points at the book.
    const int item = journal ? 0 : book;
    switch (variant) {
        case V::BookLoan:
        case V::JourLoan:
            f.AddLoan(reader, item, journal, when, later);
            break;
        case V::BookReturn:
        case V::JourReturn:
            f.AddLoan(reader, item, journal, before, later, when);
            break;
        case V::BookOff:
        case V::JourOff:
            f.AddWriteoff(f.AddLoan(reader, item, journal, before, later), item, journal, when);
            break;
        case V::BookAdd:
            // The name comes from the day, hour and minute of `when`, so the three records differ:
            // yesterday's has another day, and today's two have "0000" and "2230".
            f.AddBook(QStringLiteral("N%1").arg(when.toString("ddhhmm")), 0, QVariant(), 1, 0, 10, when);
            break;
        case V::JourAdd:
            f.AddJournal(QStringLiteral("N%1").arg(when.toString("ddhhmm")), 0, QVariant(), 1, 10, when);
            break;
        case V::ReaderAdd:
            f.AddReader(QStringLiteral("N%1").arg(when.toString("ddhhmm")), 0, QVariant(), 0, when);
            break;
        // These four variants put `when` in the fifth argument and give no sixth. From yesterday,
        // the three-day views therefore reach today's two records as well.
        case V::BookOver:
        case V::JourOver:
        case V::BookOver3:
        case V::JourOver3:
            f.AddLoan(reader, item, journal, before, when);
            break;
        case V::FineQuery:
            // Both loan dates lie ten days back, so only the fine itself is dated `when`.
            f.AddFine(f.AddLoan(reader, item, journal, before, before), when);
            break;
        case V::Charge:
            f.AddCharge(reader, when);
            break;
    }
}

// These are the five views that take a journal item. The journal-add view is not among them
// because it makes its own journal, and every other view gets `journal` 0 and uses the book.
bool journalView(V v) {
    return v == V::JourLoan || v == V::JourReturn || v == V::JourOff || v == V::JourOver || v == V::JourOver3;
}

}  // namespace

class TodayTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Builds one row per variant, with the same string used as the row tag and the expected window
    // title.
    void views_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("yesterday");
        const char* titles[] = {"今日借出图书",   "今日借出期刊", "今日归还图书", "今日归还期刊",
                                "今日注销图书",   "今日注销期刊", "今日新增图书", "今日新增期刊",
                                "今日新增读者",   "今日到期图书", "今日到期期刊", "三日内到期图书",
                                "三日内到期期刊", "今日罚款记录", "今日充值记录"};
        // The titles are listed in variant order. Row i expects layout 1048 + i and report group
        // 1026 + i, so row 2 expects 1050 and 1028. The expected count for yesterday is 3 for the
        // two three-day views and 1 for every other view.
        for (int i = 0; i < TTodayQueryFrm::kVariants; ++i)
            // Seen from yesterday, the three-day views also list today's two.
            QTest::newRow(titles[i]) << i << QString::fromUtf8(titles[i]) << 1048 + i << 1026 + i
                                     << (V(i) == V::BookOver3 || V(i) == V::JourOver3 ? 3 : 1);
    }
    // Adds the same three records for each variant: today 00:00, yesterday 00:00 and today 22:30.
    void views() {
        QFETCH(int, variant);
        QFETCH(QString, title);
        QFETCH(int, layout);
        QFETCH(int, group);
        QFETCH(int, yesterday);
        StatsFixture f;
        const V v = V(variant);
        const int kind = f.AddKind("学生");
        const int reader = f.AddReader("R1", kind, QStringLiteral("数学系"));
        const int book = f.AddBook("B1", 0, QVariant(), 3, 0, 10);
        // Only journal views get a journal; for every other view `journal` stays 0.
        const int journal = journalView(v) ? f.AddJournal("J1", 0, QVariant(), 3, 8) : 0;
        const QDate today = QDate::currentDate();
        addRecord(f, v, QDateTime(today, QTime(0, 0)), reader, book, journal);
        addRecord(f, v, QDateTime(today.addDays(-1), QTime(0, 0)), reader, book, journal);
        // This record late in the evening checks that the view covers the chosen day up to its
        // end, not only its first hours.
        addRecord(f, v, QDateTime(today, QTime(22, 30)), reader, book, journal);

        // The window opens on today's records.
        TTodayQueryFrm frm(v);
        QCOMPARE(frm.windowTitle(), title);
        QCOMPARE(frm.Grid()->LayoutId(), layout);
        QCOMPARE(frm.ReportGroup(), group);
        // Today's view has 2 rows: the 00:00 and 22:30 records, without yesterday's.
        QCOMPARE(frm.Rows()->DataSet()->RecordCount(), 2);
        // Yesterday: its one record.
        frm.DatePicker1()->SetAsDate(today.addDays(-1));
        // The picker's date only takes effect when the refresh button reloads the list.
        frm.RefreshButton()->click();
        QCOMPARE(frm.Rows()->DataSet()->RecordCount(), yesterday);
        QCOMPARE(frm.windowTitle(), title);
        // A day without business is an empty list, not an error.
        frm.DatePicker1()->SetAsDate(today.addDays(-30));
        frm.RefreshButton()->click();
        QCOMPARE(frm.Rows()->DataSet()->RecordCount(), 0);
        // No message box was recorded by the fixture while any of the three days were shown.
        QVERIFY(f.messages.boxes.isEmpty());
        // Every field has its label; the grid is the list itself.
        QCOMPARE(testsupport::FieldsWithoutLabel(&frm), QStringList{"DBGrid1"});
    }

    // The three-day views cover the day and the three after it; returned and written-off loans
    // are not due.
    void dueWithinThreeDays() {
        // Five loans, all lent on the same day, are due at d+3, d+4 and d-1, at d (already
        // returned) and at d+1 (written off).
        StatsFixture f;
        const int reader = f.AddReader("R1", f.AddKind("学生"), QVariant());
        const int book = f.AddBook("B1", 0, QVariant(), 9, 0, 10);
        const QDate d(2026, 6, 10);
        const QDateTime lent = At(2026, 5, 1);
        f.AddLoan(reader, book, 0, lent, QDateTime(d.addDays(3), QTime(0, 0)));
        f.AddLoan(reader, book, 0, lent, QDateTime(d.addDays(4), QTime(0, 0)));
        f.AddLoan(reader, book, 0, lent, QDateTime(d.addDays(-1), QTime(0, 0)));
        f.AddLoan(reader, book, 0, lent, QDateTime(d, QTime(0, 0)), At(2026, 6, 1));
        f.AddWriteoff(f.AddLoan(reader, book, 0, lent, QDateTime(d.addDays(1), QTime(0, 0))), book, 0,
                      At(2026, 6, 2));
        TTodayQueryFrm frm(V::BookOver3);
        frm.DatePicker1()->SetAsDate(d);
        frm.Refresh();
        // Only the d+3 loan is listed: d+4 is past the three days, d-1 is before d, and the other
        // two are not out.
        QCOMPARE(StatsFixture::Rows(frm.Rows()->DataSet(), {"ShldretDate"}), QStringList{"2026-06-13"});
        TTodayQueryFrm due(V::BookOver);
        due.DatePicker1()->SetAsDate(d);
        due.Refresh();
        // The one loan due on d itself was returned, so the one-day view is empty.
        QCOMPARE(due.Rows()->DataSet()->RecordCount(), 0);
    }
};

// RunTests wraps what this factory returns in a unique_ptr and runs it with qExec.
QObject* makeTodayTests() {
    return new TodayTests;
}

#include "tst_today.moc"
