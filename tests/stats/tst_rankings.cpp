// The five loan rankings against the hand-counted library, and their window.
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "grid/TDBGrid.h"
#include "stats/TCountQueryFrm.h"
#include "stats/TLoanCount.h"
#include "tests/stats/StatsFixture.h"
#include "tests/support/WindowChecks.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"

namespace {

const QStringList kItem{"Code", "CountQty"};

std::unique_ptr<TLoanCount> counts(const QString& kind) {
    if (kind == "book") return std::make_unique<TBookLoanCount>();
    if (kind == "journal") return std::make_unique<TJourLoanCount>();
    if (kind == "reader") return std::make_unique<TReaderLoanCount>();
    if (kind == "kind") return std::make_unique<TReaderkindCount>();
    return std::make_unique<TReaderDeptCount>();
}

QStringList fieldsOf(const QString& kind) {
    if (kind == "kind") return {"ReaderKind", "CountQty"};
    if (kind == "dept") return {"ReaderDept", "CountQty"};
    return kItem;
}

}  // namespace

class RankingTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each ranking over March 2026 (both days inclusive), over all time and up to the end of
    // March only; counted by hand from StatsFixture::BuildLibrary.
    void rankings_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        const QDate first(2026, 3, 1), last(2026, 3, 31);
        // The deleted book is left out; the loan late on the last evening is counted.
        QTest::newRow("books, March") << "book" << first << last << QStringList{"B2|3", "B1|2", "B3|1"};
        QTest::newRow("books, all time")
            << "book" << QDate() << QDate() << QStringList{"B1|4", "B2|3", "B3|1"};
        // Equal counts in the books' own order.
        QTest::newRow("books, up to March")
            << "book" << QDate() << last << QStringList{"B1|3", "B2|3", "B3|1"};
        QTest::newRow("books from April") << "book" << QDate(2026, 4, 1) << QDate() << QStringList{"B1|1"};
        // Every journal, the ones without loans after the ranked ones.
        QTest::newRow("journals, March") << "journal" << first << last << QStringList{"J1|1", "J2|null"};
        QTest::newRow("readers, March")
            << "reader" << first << last << QStringList{"R1|3", "R3|2", "R2|1", "R4|1", "R6|null"};
        // Two kinds of one name stay apart; no kind and a deleted reader are groups of their own.
        QTest::newRow("kinds, March")
            << "kind" << first << last
            << QStringList{"学生|3", "教师|2", "学生|1", "(未指定)|1", "(已删除)|1"};
        // An empty and a missing department are one group.
        QTest::newRow("departments, March")
            << "dept" << first << last << QStringList{"数学系|4", "(未指定)|3", "(已删除)|1"};
        QTest::newRow("departments, all time")
            << "dept" << QDate() << QDate() << QStringList{"数学系|6", "(未指定)|3", "(已删除)|1"};
    }
    void rankings() {
        QFETCH(QString, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        StatsFixture f;
        f.BuildLibrary();
        auto set = counts(kind);
        set->Where()->Set("Bizdate1", from.isValid() ? QVariant(from) : QVariant());
        set->Where()->Set("Bizdate2", to.isValid() ? QVariant(to) : QVariant());
        set->Execute();
        QCOMPARE(StatsFixture::Rows(set->DataSet(), fieldsOf(kind)), rows);
        QCOMPARE(set->DataSet()->RecNo(), 0);
        // Again: the same rows, not doubled.
        set->Execute();
        QCOMPARE(StatsFixture::Rows(set->DataSet(), fieldsOf(kind)), rows);
    }

    // The item and reader columns come with the counts; a row limit keeps the first rows.
    void columnsAndLimit() {
        StatsFixture f;
        const auto l = f.BuildLibrary();
        gDatabase->ExecuteSql("update books set Author='王五', Getdate=:D where Id=:Id",
                              {DBParam("D", At(2025, 9, 1)), DBParam("Id", l.b2)});
        TBookLoanCount books;
        books.Where()->Set("Tops", 2);
        books.Execute();
        QCOMPARE(StatsFixture::Rows(books.DataSet(), {"Code", "Name", "ISBN", "CataName", "Author", "Price",
                                                      "GetDate", "CountQty"}),
                 (QStringList{"B1|书B1|978-B1|数理逻辑|null|10|null|4",
                              "B2|书B2|978-B2|文学|王五|20|2025-09-01|3"}));
        TReaderLoanCount readers;
        readers.Execute();
        readers.DataSet()->First();
        QCOMPARE(StatsFixture::Rows(readers.DataSet(), {"Code", "KindName", "StateName", "Dept", "Deposit"})
                     .first(),
                 QStringLiteral("R1|学生|正常|数学系|10"));
    }

    // The window: its five variants, the period from the ticked pickers, the footer sums, and a
    // statement the database rejects shown in one box.
    void window_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("footer");
        using V = TCountQueryFrm::TVariant;
        QTest::newRow("kinds") << int(V::ReaderKind) << "读者类别借阅排名" << 1032 << 1006 << "8";
        QTest::newRow("departments") << int(V::ReaderDept) << "读者部门借阅排名" << 1033 << 1007 << "8";
        QTest::newRow("readers") << int(V::Reader) << "读者借阅排名" << 1034 << 1008 << "7";
        QTest::newRow("books") << int(V::Book) << "图书借阅排名" << 1035 << 1009 << "6";
        QTest::newRow("journals") << int(V::Journal) << "期刊借阅排名" << 1036 << 1010 << "1";
    }
    void window() {
        QFETCH(int, variant);
        QFETCH(QString, title);
        QFETCH(int, layout);
        QFETCH(int, group);
        QFETCH(QString, footer);
        StatsFixture f;
        f.BuildLibrary();
        TCountQueryFrm frm{TCountQueryFrm::TVariant(variant)};
        QCOMPARE(frm.windowTitle(), title);
        QCOMPARE(frm.Grid()->LayoutId(), layout);
        QCOMPARE(frm.ReportGroup(), group);
        QVERIFY(!frm.DatePicker1()->Checked());
        QVERIFY(!frm.DatePicker2()->Checked());
        frm.DatePicker1()->SetAsDate(QDate(2026, 3, 1));
        frm.DatePicker2()->SetAsDate(QDate(2026, 3, 31));
        frm.Run();
        QCOMPARE(frm.Grid()->FooterText("CountQty"), footer);
        QVERIFY(frm.Grid()->model()->rowCount() > 0);
        // Every field has its label; the grid is the list itself.
        QCOMPARE(testsupport::FieldsWithoutLabel(&frm), QStringList{"DBGrid1"});
    }

    void rejectedStatementShowsOneBox() {
        StatsFixture f;
        TCountQueryFrm frm(TCountQueryFrm::TVariant::Book);
        gDatabase->ExecuteSql("drop table loans");
        // The command ends quietly after the statement's box.
        QVERIFY(!Guarded([&] { frm.Run(); }));
        QCOMPARE(f.messages.boxes.size(), 1);
        QVERIFY2(f.messages.boxes.first().text.contains("SQL语句错误,原文如下:"), qPrintable(f.messages.boxes.first().text));
    }
};

QObject* makeRankingTests() {
    return new RankingTests;
}

#include "tst_rankings.moc"
