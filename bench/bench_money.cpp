// Fines and the money check on the generated library: the fine list (the union of the four kinds
// of fine, every fine) against the raw read of the same statement, the list of open fines the
// fine window opens on, and the whole money check (every reader's deposit and counters, every
// book's and journal's counters), timed as a whole.
//
//   bench_money SCALE SQLITE_FILE [PG_CONNECTION]
//
// The library is generated into the SQLite file when it holds none yet (bench/run.sh keeps it in
// build/bench-data/) and into the PostgreSQL database when that has no books table.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchLibrary.h"
#include "circulation/money/TFineQuery.h"
#include "circulation/money/TMoneyCheck.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"

namespace {

// Ours: the fine query's Search; raw: the same statement through the engine's own API. 5 runs
// each, alternately.
void measureFines(const QString& engine, const QString& name, const QVariant& payType) {
    TFineQuery query;
    query.Where()->Reset();
    query.Where()->Set(QStringLiteral("PaytypeId"), payType);
    const std::string raw = gDatabase->Engine()->Translate(query.SearchSql()).toStdString();
    std::vector<double> ours, theirs;
    int rows = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        query.Search();
        rows = query.DataSet()->RecordCount();
        ours.push_back(bench::Ms(t));
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, raw, cols);
        theirs.push_back(bench::Ms(t));
    }
    const double o = bench::Median(ours), r = bench::Median(theirs);
    std::printf("%-10s %-26s %7d rows  ours %8.1f ms  raw %8.1f ms  ratio %5.2f\n", qPrintable(engine),
                qPrintable(name), rows, o, r, r > 0.05 ? o / r : 1.0);
}

void run(const QString& engine, const QString& connection, double scale) {
    bench::OpenLibrary(engine, connection, scale);
    measureFines(engine, QStringLiteral("all fines (union)"), QVariant());
    measureFines(engine, QStringLiteral("open fines (pay later)"), QVariant(1));

    const int readers = gDatabase->Value(QStringLiteral("select count(*) from readers")).toInt();
    std::vector<double> runs;
    size_t found = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        found = moneycheck::Run(*gDatabase).size();
        runs.push_back(bench::Ms(t));
    }
    // The generated library's counters and deposits are random, so nearly every row differs: the
    // check lists them all, the most it ever has to do.
    std::printf("%-10s money check over %d readers: %8.1f ms, %zu differences listed  (target <= 5 s)\n",
                qPrintable(engine), readers, bench::Median(runs), found);
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::RunOnEngines(argc, argv, "bench_money", run);
}
