// The loan query window's searches against the raw engine: the quick filter over a month of book
// loans and the advanced search with an overdue range, as the window builds them (the loan query
// with reader, kind, book, state and write-off joined, and its calculated overdue days and state).
//
//   bench_loanquery SCALE SQLITE_FILE [PG_CONNECTION]
//
// The library is generated into the SQLite file (and the PostgreSQL database) when it has no
// tables yet, as bench_data does, and reused otherwise.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchLibrary.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"

namespace {

double worst = 0;

// Ours (the query's Search, rows read into the dataset with the calculated columns) against the
// raw read of the same statement; 7 runs each, alternately, medians compared.
void measure(const QString& engine, const QString& name, const std::function<void(TLoanWhere*)>& criteria) {
    TBookLoanQuery query;
    query.Where()->Reset();
    criteria(query.Where());
    const std::string raw = gDatabase->Engine()->Translate(query.SearchSql()).toStdString();
    std::vector<double> ours, theirs;
    int rows = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        query.Search();
        rows = query.Query()->RecordCount();
        ours.push_back(bench::Ms(t));
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, raw, cols);
        theirs.push_back(bench::Ms(t));
    }
    const double o = bench::Median(ours), r = bench::Median(theirs);
    const double ratio = r > 0.05 ? o / r : 1.0;
    worst = std::max(worst, ratio);
    std::printf("%-10s %-34s %7d rows  ours %8.1f ms  raw %8.1f ms  ratio %5.2f  (target <= 1.5)\n",
                qPrintable(engine), qPrintable(name), rows, o, r, ratio);
    std::fflush(stdout);
}

void runEngine(const QString& engine, const QString& connection, double scale) {
    bench::OpenLibrary(engine, connection, scale);
    // The month before the last loan: the quick bar's two loan dates.
    const QDate last = gDatabase->Value(QStringLiteral("select max(LoanDate) from loans")).toDate();
    const QDate from(last.addMonths(-2).year(), last.addMonths(-2).month(), 1);
    measure(engine, QStringLiteral("quick filter: a month of loans"), [&](TLoanWhere* w) {
        w->Set(QStringLiteral("LoanDate1"), from);
        w->Set(QStringLiteral("LoanDate2"), from.addMonths(1).addDays(-1));
    });
    measure(engine, QStringLiteral("advanced: overdue 10 to 60 days"), [](TLoanWhere* w) {
        w->Set(QStringLiteral("Overdays1"), 10.0);
        w->Set(QStringLiteral("Overdays2"), 60.0);
    });
    measure(engine, QStringLiteral("quick filter: overdue, not returned"), [](TLoanWhere* w) {
        w->Set(QStringLiteral("IsOver"), true);
        w->Set(QStringLiteral("IsReturn"), false);
    });
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int code = bench::RunOnEngines(argc, argv, "bench_loanquery", runEngine);
    if (code != 0) return code;
    std::printf("worst ratio: %.2f\n", worst);
    return 0;
}
