// The charts beside the ranking and totals grids: they follow the grid's rows, switch between
// bars and a pie, save as PNG, SVG and PDF, and print under the table.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "reports/TProjRep.h"
#include "reports/engine/TReportPainter.h"
#include "stats/TCategoryTotal.h"
#include "stats/TCountQueryFrm.h"
#include "stats/TLoanCount.h"
#include "stats/TStatsChart.h"
#include "stats/TTotalQueryFrm.h"
#include "tests/stats/StatsFixture.h"
#include "widgets/TzxDateTimePicker.h"

#include <QChart>
#include <QPieSeries>

class ChartTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Ranks March book loans and checks that the chart matches the grid: B2 3, B1 2, B3 1. It then
    // sorts the grid ascending by clicking the count column's title.
    void followsTheGrid() {
        StatsFixture f;
        f.BuildLibrary();
        TCountQueryFrm frm(TCountQueryFrm::TVariant::Book);
        frm.DatePicker1()->SetAsDate(QDate(2026, 3, 1));
        frm.DatePicker2()->SetAsDate(QDate(2026, 3, 31));
        frm.Run();
        frm.Chart()->Rebuild();
        QCOMPARE(frm.Chart()->Labels(), (QStringList{"书B2", "书B1", "书B3"}));
        QCOMPARE(frm.Chart()->Values(), (QList<double>{3, 2, 1}));
        QCOMPARE(frm.Chart()->Chart()->title(), QStringLiteral("图书借阅排名 (2026-03-01 至 2026-03-31)"));
        // Sorted by the title of the count column, least first: the chart follows.
        frm.Grid()->TitleClick(frm.Grid()->ColumnOfField("CountQty"));
        // QTRY_COMPARE keeps processing events and retrying until the values match or it times
        // out, since Rebuild is not called again after the sort.
        QTRY_COMPARE(frm.Chart()->Values(), (QList<double>{1, 2, 3}));
    }

    // Groups books by location, switches the same chart to a pie with one slice per label, then
    // saves it in each format. Each saved file's opening bytes are checked against that format's
    // signature.
    void pieAndSaving() {
        StatsFixture f;
        f.BuildLibrary();
        TTotalQueryFrm frm(TTotalQueryFrm::TVariant::Book);
        frm.SelectItem(1);
        frm.Run();
        frm.Chart()->Rebuild();
        QCOMPARE(frm.Chart()->Labels(), (QStringList{"一楼", "(未指定)", "(已删除)"}));
        frm.Chart()->SetKind(TStatsChart::TKind::Pie);
        const auto* pie = qobject_cast<QPieSeries*>(frm.Chart()->Chart()->series().value(0));
        QVERIFY(pie);
        QCOMPARE(pie->count(), 3);
        QVERIFY(pie->slices().first()->label().startsWith("一楼 4 "));
        QTemporaryDir dir;
        const QList<QPair<QString, QByteArray>> files = {
            {"c.png", QByteArray("\x89PNG")}, {"c.svg", QByteArray("<?xml")}, {"c.pdf", QByteArray("%PDF")}};
        for (const auto& [name, magic] : files) {
            const QString path = dir.filePath(name);
            QVERIFY(frm.Chart()->SaveTo(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Only the first five bytes are read, and no expected signature is longer than that;
            // the file name labels any failure.
            QVERIFY2(file.read(5).startsWith(magic), qPrintable(name));
        }
    }

    // The generated layout prints the window's chart under the table.
    void printedUnderTheTable() {
        StatsFixture f;
        f.BuildLibrary();
        TCountQueryFrm frm(TCountQueryFrm::TVariant::ReaderKind);
        frm.Run();
        TProjRep rep;
        rep.AddDataSets({frm.Counts()->DataSet(), frm.Counts()->Where()->DataSet()});
        rep.ListTitle = frm.windowTitle();
        // The immediately invoked lambda rebuilds the chart and renders it as a 600 by 400 PNG
        // named Chart; every entry of the list it returns is added to the report.
        const auto pictures = [&frm] {
            TStatsChart* c = frm.Chart();
            c->Rebuild();
            return QList<QPair<QString, QByteArray>>{{"Chart", c->Png(QSize(600, 400))}};
        }();
        for (const auto& p : pictures)
            rep.AddPicture(p.first, p.second);
        const rpt::TPreparedReport prepared = rep.Prepare();
        QVERIFY(prepared.error.isEmpty());
        // Counts the image objects that hold content across every page; exactly one means the
        // chart was printed once.
        int images = 0;
        for (const auto& page : prepared.pages)
            for (const auto& op : page.ops)
                if (op.object->kind == rpt::ObjectKind::Image && !op.object->image.isEmpty()) ++images;
        QCOMPARE(images, 1);
    }
};

// Gives the test main a new instance of this test class.
QObject* makeChartTests() {
    return new ChartTests;
}

#include "tst_charts.moc"
