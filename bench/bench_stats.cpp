// The statistics against the raw engine: each loan ranking over the last year and over all time,
// each category total, each today view, as the windows run them (rows read into the dataset, the
// totals' groups merged), against the raw read of the same statements in the same run; and the
// chart of the reader ranking of all time (every reader a row) drawn as the window draws it.
//
//   bench_stats SCALE SQLITE_FILE [PG_CONNECTION]
//
// BENCH_STATS_ONLY=text runs only the lines whose name holds the text (e.g. "today", "totals").
//
// The library is generated into the SQLite file (and the PostgreSQL database) when it has no
// tables yet, as bench_data does, and reused otherwise.
#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"
#include "core/TSchema.h"
#include "core/TSqlSet.h"
#include "stats/TCategoryTotal.h"
#include "stats/TLoanCount.h"
#include "stats/TStatsChart.h"
#include "stats/TTodayQuery.h"

namespace {

double worst = 0;

// Whether the line of this name runs (BENCH_STATS_ONLY).
bool wanted(const QString& name) {
    const QString only = qEnvironmentVariable("BENCH_STATS_ONLY");
    return only.isEmpty() || name.contains(only);
}

constexpr auto cpuMs = bench::CpuMs;

// Ours against the raw read of the statements; 3 runs each (15 under 50 ms), alternately,
// medians compared.
void measure(const QString& engine, const QString& name, const std::function<int()>& ours,
             const QStringList& statements) {
    if (!wanted(name)) return;
    std::vector<std::string> raw;
    for (const QString& s : statements)
        raw.push_back(gDatabase->Engine()->Translate(s).toStdString());
    std::vector<double> o, r, oc, rc;
    int rows = 0;
    // A statement of a few milliseconds gets more runs: one preemption on the shared machine
    // would otherwise decide its median.
    int runs = 3;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        double c = cpuMs();
        rows = ours();
        o.push_back(bench::Ms(t));
        oc.push_back(cpuMs() - c);
        t.start();
        c = cpuMs();
        for (const std::string& sql : raw) {
            bench::RawColumns cols;
            bench::RawRead(*gDatabase, sql, cols);
        }
        r.push_back(bench::Ms(t));
        rc.push_back(cpuMs() - c);
        if (i == 0 && o[0] < 50 && r[0] < 50) runs = 15;
    }
    const double om = bench::Median(o), rm = bench::Median(r);
    const double ratio = rm > 0.05 ? om / rm : 1.0;
    worst = std::max(worst, ratio);
    std::printf("%-10s %-36s %7d rows  ours %8.1f ms  raw %8.1f ms  ratio %5.2f  (cpu %.1f / %.1f ms)\n",
                qPrintable(engine), qPrintable(name), rows, om, rm, ratio, bench::Median(oc),
                bench::Median(rc));
    std::fflush(stdout);
}

void runEngine(const QString& engine, const QString& connection, double scale) {
    // A library generated before the statistics' indexes gets them, as the program's own
    // opening would give them.
    bench::OpenLibrary(engine, connection, scale);
    const QDate last = gDatabase->Value(QStringLiteral("select max(LoanDate) from loans")).toDate();
    const QDate yearFrom = last.addYears(-1).addDays(1);

    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TLoanCount>()>>> rankings = {
        {"books", [] { return std::make_unique<TBookLoanCount>(); }},
        {"journals", [] { return std::make_unique<TJourLoanCount>(); }},
        {"readers", [] { return std::make_unique<TReaderLoanCount>(); }},
        {"reader kinds", [] { return std::make_unique<TReaderkindCount>(); }},
        {"reader departments", [] { return std::make_unique<TReaderDeptCount>(); }},
    };
    for (const auto& [name, make] : rankings)
        for (bool year : {true, false}) {
            auto set = make();
            if (year) {
                set->Where()->Set(QStringLiteral("Bizdate1"), yearFrom);
                set->Where()->Set(QStringLiteral("Bizdate2"), last);
            }
            measure(engine, QStringLiteral("ranking %1, %2").arg(name, year ? "a year" : "all time"),
                    [&] {
                        set->Execute();
                        return set->DataSet()->RecordCount();
                    },
                    {set->CountSql()});
        }
    // The chart beside the reader ranking of all time, every reader a row: drawn from the rows
    // (the first 20 as bars) and painted at the size of the window's chart.
    if (wanted(QStringLiteral("chart"))) {
        TReaderLoanCount readers;
        readers.Execute();
        TStatsChart chart(nullptr, 20, false);
        chart.resize(640, 480);
        chart.SetTitle(QStringLiteral("读者借阅排名 (全部)"));
        std::vector<double> runs, cpu;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const double c = cpuMs();
            chart.Bind(readers.DataSet(), readers.LabelField(), QStringLiteral("CountQty"),
                       QStringLiteral("累计借阅"));
            QImage image(chart.View()->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            chart.View()->render(&p);
            p.end();
            runs.push_back(bench::Ms(t));
            cpu.push_back(cpuMs() - c);
        }
        std::printf("%-10s %-36s %7d rows  drawn %7.1f ms (median of 5, cpu %.1f ms)\n", qPrintable(engine),
                    "chart of the reader ranking", readers.DataSet()->RecordCount(), bench::Median(runs),
                    bench::Median(cpu));
        std::fflush(stdout);
    }
    {
        TBookLoanCount top;
        top.Where()->Set(QStringLiteral("Bizdate1"), yearFrom);
        top.Where()->Set(QStringLiteral("Bizdate2"), last);
        top.Where()->Set(QStringLiteral("Tops"), 100);
        measure(engine, QStringLiteral("top 100 books, a year"),
                [&] {
                    top.Execute();
                    return top.DataSet()->RecordCount();
                },
                {top.CountSql()});
    }

    const std::vector<std::function<std::unique_ptr<TCategoryTotal>()>> totals = {
        [] { return std::make_unique<TBookCataTotal>(); },
        [] { return std::make_unique<TBookLocationTotal>(); },
        [] { return std::make_unique<TBookBindTotal>(); },
        [] { return std::make_unique<TBookLangTotal>(); },
        [] { return std::make_unique<TBookKaiTotal>(); },
        [] { return std::make_unique<TJourKaiTotal>(); },
        [] { return std::make_unique<TJourLangTotal>(); },
        [] { return std::make_unique<TJourLocationTotal>(); },
        [] { return std::make_unique<TJourCataTotal>(); },
        [] { return std::make_unique<TReaderDeptTotal>(); },
        [] { return std::make_unique<TReaderKindTotal>(); },
    };
    for (const auto& make : totals) {
        auto set = make();
        set->Where()->Set(QStringLiteral("Bizdate1"), yearFrom);
        set->Where()->Set(QStringLiteral("Bizdate2"), last);
        QStringList statements{set->StockSql(), set->LoanSql()};
        if (set->Member().algorithm == TCategoryTotal::TAlgorithm::TopLevel)
            statements << QStringLiteral(
                "select Code, Name, Mark from catalogs where PrtId=0 order by SlfId");
        measure(
            engine, QStringLiteral("totals %1").arg(QString::fromUtf8(set->Member().nameCaption)),
            [&] {
                set->Execute();
                return set->DataSet()->RecordCount();
            },
            statements);
    }

    for (int i = 0; i < TTodayQuery::kVariants; ++i) {
        TTodayQuery today{TTodayVariant(i)};
        today.SetDay(last);
        measure(engine, QStringLiteral("today %1").arg(TTodayQuery::Title(TTodayVariant(i))),
                [&] {
                    today.Search();
                    return today.Rows()->DataSet()->RecordCount();
                },
                {today.SearchSql()});
    }
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int code = bench::RunOnEngines(argc, argv, "bench_stats", runEngine);
    if (code != 0) return code;
    std::printf("worst ratio: %.2f\n", worst);
    return 0;
}
