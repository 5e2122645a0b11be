// The loan trend per month and the list of items not borrowed in a period.
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "stats/TLoanTrend.h"
#include "stats/TLoanTrendFrm.h"
#include "stats/TStatsChart.h"
#include "stats/TZeroLoanFrm.h"
#include "stats/TZeroLoanSet.h"
#include "tests/stats/StatsFixture.h"
#include "tests/support/WindowChecks.h"

class ViewTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Counted by hand from StatsFixture::BuildLibrary.
    void trend() {
        StatsFixture f;
        const auto l = f.BuildLibrary();
        TLoanTrend trend;
        trend.Where()->Set("Bizdate1", QDate(2026, 2, 1));
        trend.Where()->Set("Bizdate2", QDate(2026, 4, 30));
        trend.Execute();
        const QStringList fields{"Month", "BookLoans", "JourLoans", "BookReturns", "JourReturns", "Loans"};
        QCOMPARE(StatsFixture::Rows(trend.DataSet(), fields),
                 (QStringList{"2026-02|1|0|0|0|1", "2026-03|7|1|1|0|8", "2026-04|1|0|0|0|1"}));
        // One reader kind: the deleted reader's loan is no longer of any kind.
        trend.Where()->Set("KindId", l.teacher);
        trend.Execute();
        QCOMPARE(StatsFixture::Rows(trend.DataSet(), fields),
                 (QStringList{"2026-02|0|0|0|0|0", "2026-03|2|0|0|0|2", "2026-04|0|0|0|0|0"}));
    }

    void trendWindow() {
        StatsFixture f;
        TLoanTrendFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("借阅趋势"));
        // The last 24 months, opened at once.
        QCOMPARE(frm.Trend()->DataSet()->RecordCount(), 24);
        frm.Chart()->Rebuild();
        QCOMPARE(frm.Chart()->Labels().size(), 24);
        QCOMPARE(frm.Chart()->Labels().last(), QDate::currentDate().toString("yyyy-MM"));
        // Every field has its label; the grid is the list itself.
        QCOMPARE(testsupport::FieldsWithoutLabel(&frm), QStringList{"DBGrid1"});
    }

    void zeroLoans() {
        StatsFixture f;
        const auto l = f.BuildLibrary();
        // Came in during the period: not yet a candidate.
        gDatabase->ExecuteSql("update books set Getdate=:D where Id=:Id",
                              {DBParam("D", At(2026, 4, 10)), DBParam("Id", l.b2)});
        TZeroLoanSet books(false);
        books.Where()->Set("Bizdate1", QDate(2026, 4, 1));
        books.Where()->Set("Bizdate2", QDate(2026, 4, 30));
        books.Execute();
        QCOMPARE(StatsFixture::Rows(books.DataSet(), {"Code", "CataName", "QtyLib"}),
                 QStringList{"B3|null|1"});
        // March: every book was borrowed.
        books.Where()->Set("Bizdate1", QDate(2026, 3, 1));
        books.Where()->Set("Bizdate2", QDate(2026, 3, 31));
        books.Execute();
        QCOMPARE(books.DataSet()->RecordCount(), 0);
        TZeroLoanSet journals(true);
        journals.Where()->Set("Bizdate1", QDate(2026, 4, 1));
        journals.Where()->Set("Bizdate2", QDate(2026, 4, 30));
        journals.Execute();
        QCOMPARE(StatsFixture::Rows(journals.DataSet(), {"Code", "CataName"}),
                 (QStringList{"J2|null", "J1|哲学"}));

        TZeroLoanFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("零借阅图书"));
        frm.Run();
        // Every field has its label; the grid is the list itself.
        QCOMPARE(testsupport::FieldsWithoutLabel(&frm), QStringList{"DBGrid1"});
    }
};

QObject* makeViewTests() {
    return new ViewTests;
}

#include "tst_views.moc"
