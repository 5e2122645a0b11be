// The category totals against the hand-counted library, and their window.
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "grid/TDBGrid.h"
#include "stats/TCategoryTotal.h"
#include "stats/TTotalQueryFrm.h"
#include "tests/stats/StatsFixture.h"
#include "tests/support/WindowChecks.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxDateTimePicker.h"

namespace {

const QStringList kItemFields{"Name", "QtyTotal", "Fund", "TimesLoan", "RateFlow", "QtyLoaning", "QtyLib"};
const QStringList kReaderFields{"Name", "QtyRen", "Deposit", "TimesLoan", "RateFlow"};

std::unique_ptr<TCategoryTotal> member(const QString& name) {
    if (name == "book classes") return std::make_unique<TBookCataTotal>();
    if (name == "book locations") return std::make_unique<TBookLocationTotal>();
    if (name == "journal locations") return std::make_unique<TJourLocationTotal>();
    if (name == "journal classes") return std::make_unique<TJourCataTotal>();
    if (name == "reader kinds") return std::make_unique<TReaderKindTotal>();
    return std::make_unique<TReaderDeptTotal>();
}

}  // namespace

class TotalTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Counted by hand from StatsFixture::BuildLibrary, loans of March 2026. Stock is what the
    // tables hold now: B1 "一楼" 2 on the shelf and 1 out at 10, B2 "" 2 at 20, B3 with no
    // location and no class 1 at 5; B4 was deleted after its loan.
    void totals_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("overall");
        // A class collects the items of its whole subtree (1.3.2. under 1.).
        QTest::newRow("book classes")
            << "book classes"
            << QStringList{"A哲学|3|30|2|66.67%|1|2", "B文学|2|40|3|150.00%|0|2",
                           "(未指定)|1|5|1|100.00%|0|1", "(已删除)|null|null|1|null|null|null"}
            << "116.67%";
        // An empty and a missing location are one group.
        QTest::newRow("book locations")
            << "book locations"
            << QStringList{"一楼|3|30|2|66.67%|1|2", "(未指定)|3|45|4|133.33%|0|3",
                           "(已删除)|null|null|1|null|null|null"}
            << "116.67%";
        // A class without items keeps empty figures and no rate.
        QTest::newRow("journal classes")
            << "journal classes"
            << QStringList{"A哲学|3|18|1|33.33%|0|3", "B文学|null|null|null|null|null|null",
                           "(未指定)|1|4|null|null|0|1"}
            << "25.00%";
        QTest::newRow("journal locations")
            << "journal locations" << QStringList{"一楼|3|18|1|33.33%|0|3", "(未指定)|1|4|null|null|0|1"}
            << "25.00%";
        // Two kinds of one name stay apart.
        QTest::newRow("reader kinds")
            << "reader kinds"
            << QStringList{"学生|1|10|3|3.00", "学生|1|20|1|1.00", "教师|2|90|2|1.00", "(未指定)|1|40|1|1.00",
                           "(已删除)|null|null|1|null"}
            << "1.60";
        QTest::newRow("reader departments")
            << "reader departments"
            << QStringList{"数学系|2|30|4|2.00", "外语系|1|60|null|null", "(未指定)|2|70|3|1.50",
                           "(已删除)|null|null|1|null"}
            << "1.60";
    }
    void totals() {
        QFETCH(QString, member);
        QFETCH(QStringList, rows);
        QFETCH(QString, overall);
        StatsFixture f;
        f.BuildLibrary();
        auto set = ::member(member);
        set->Where()->Set("Bizdate1", QDate(2026, 3, 1));
        set->Where()->Set("Bizdate2", QDate(2026, 3, 31));
        const QStringList& fields = set->IsReaderTotal() ? kReaderFields : kItemFields;
        set->Execute();
        QCOMPARE(StatsFixture::Rows(set->DataSet(), fields), rows);
        QCOMPARE(set->OverallRate(*set->DataSet()), overall);
        set->Execute();
        QCOMPARE(StatsFixture::Rows(set->DataSet(), fields), rows);
    }

    // Without dates every loan counts; the stock is the same.
    void noPeriod() {
        StatsFixture f;
        f.BuildLibrary();
        TBookLocationTotal set;
        set.Execute();
        QCOMPARE(StatsFixture::Rows(set.DataSet(), kItemFields),
                 (QStringList{"一楼|3|30|4|133.33%|1|2", "(未指定)|3|45|4|133.33%|0|3",
                              "(已删除)|null|null|1|null|null|null"}));
    }

    // The window: its drop-down, the member's layout, the footer sums and the overall rate.
    void window() {
        StatsFixture f;
        f.BuildLibrary();
        TTotalQueryFrm frm(TTotalQueryFrm::TVariant::Book);
        QCOMPARE(frm.windowTitle(), QStringLiteral("图书分类统计"));
        QCOMPARE(frm.ItemBox()->count(), 5);
        QCOMPARE(frm.ItemBox()->itemText(1), QStringLiteral("按存放位置统计"));
        QCOMPARE(frm.Grid()->LayoutId(), 1037);
        frm.SelectItem(1);
        QCOMPARE(frm.Grid()->LayoutId(), 1038);
        frm.DatePicker1()->SetAsDate(QDate(2026, 3, 1));
        frm.DatePicker2()->SetAsDate(QDate(2026, 3, 31));
        frm.Run();
        QCOMPARE(frm.Grid()->FooterText("TimesLoan"), QStringLiteral("7"));
        QCOMPARE(frm.Grid()->FooterText("QtyTotal"), QStringLiteral("6"));
        QCOMPARE(frm.Grid()->FooterText("Fund"), QStringLiteral("75"));
        QCOMPARE(frm.Grid()->FooterText("RateFlow"), QStringLiteral("116.67%"));
        // The name is centred, the rate shown as a percentage.
        const QModelIndex name = frm.Grid()->model()->index(0, frm.Grid()->ColumnOfField("Name"));
        QCOMPARE(name.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(frm.Grid()->model()->index(0, frm.Grid()->ColumnOfField("RateFlow")).data().toString(),
                 QStringLiteral("66.67%"));
        // Back to the classes: their rows are kept until the next "统计".
        frm.SelectItem(0);
        QCOMPARE(frm.Grid()->model()->rowCount(), 0);
        frm.SelectItem(1);
        QCOMPARE(frm.Grid()->model()->rowCount(), 3);
        // Every field has its label; the grid is the list itself.
        QCOMPARE(testsupport::FieldsWithoutLabel(&frm), QStringList{"DBGrid1"});

        TTotalQueryFrm readers(TTotalQueryFrm::TVariant::Reader);
        readers.Run();
        QCOMPARE(readers.Grid()->LayoutId(), 1046);
        QCOMPARE(readers.Grid()->FooterText("RateFlow"), QStringLiteral("2.00"));
    }
};

QObject* makeTotalTests() {
    return new TotalTests;
}

#include "tst_totals.moc"
