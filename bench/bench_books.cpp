// Books against the raw engine, through the book list and its grid as the windows use them: all
// books, a catalogue subtree, the keyword strip, the advanced search with a price range, the
// picker's quick filter as the operator types over every book, and a book saved.
//
//   bench_books SCALE SQLITE_FILE [PG_CONNECTION]
//
// The library is generated into the SQLite file when it holds none yet (bench/run.sh keeps it in
// build/bench-data/) and into the PostgreSQL database when that has no books table; generated here,
// it holds the holdings only (nothing measured here reads readers or loans).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"
#include "core/TSchema.h"
#include "core/TSqlFormat.h"
#include "grid/TDBGridcx.h"
#include "holdings/items/TBookList.h"

namespace {

// Ours: the list's Search with its grid bound and the first screen painted; raw: the same
// statement read through the engine's own API. 5 runs each, alternately.
void measure(const QString& engine, const QString& name, TBookList& list, TDBGridcx& grid,
             const std::function<void(THoldingWhere*)>& criteria, const char* target) {
    list.Where()->Reset();
    criteria(list.Where());
    const std::string raw = gDatabase->Engine()->Translate(list.SearchSql()).toStdString();
    std::vector<double> ours, theirs;
    int rows = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        list.Search();
        grid.grab();
        rows = list.DataSet()->RecordCount();
        ours.push_back(bench::Ms(t));
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, raw, cols);
        theirs.push_back(bench::Ms(t));
    }
    const double o = bench::Median(ours), r = bench::Median(theirs);
    std::printf("%-10s %-30s %7d rows  ours %8.1f ms  raw %8.1f ms  ratio %5.2f  (target %s)\n",
                qPrintable(engine), qPrintable(name), rows, o, r, r > 0.05 ? o / r : 1.0, target);
}

// The keyword strip as the operator uses it, narrowed by the character-pair index: the same rows
// as the scan of every title (count and sum of keys compared), ours with the grid painted, the raw
// engine reading our statement, the raw engine reading the scanning statement of before, and the
// finding alone (a count through each condition, nothing read).
void measureKeyword(const QString& engine, TBookList& list, TDBGridcx& grid, const QString& term) {
    list.Where()->Reset();
    list.Where()->Set("Keyword", term);
    const QString indexed = list.Where()->Condition();
    QStringList likes;
    for (const char* column : {"Code", "Name", "ISBN", "Ping", "Author"})
        likes
            << QStringLiteral("b.%1 like '%%2%' escape '\\'").arg(QLatin1String(column), SqlLikeEscape(term));
    const QString scan = QStringLiteral(" where (%1)").arg(likes.join(QStringLiteral(" or ")));
    const QString from = QStringLiteral(" from (books b left join catalogs a on a.Id=b.CataId)");
    TEngine* e = gDatabase->Engine();
    const std::string rawIndexed = e->Translate(list.SearchSql()).toStdString();
    const std::string rawScan = e->Translate(HoldingKind<RBook>().Select + scan).toStdString();
    auto total = [&](const QString& cond) {
        return gDatabase->Value(QStringLiteral("select count(*)") + from + cond).toLongLong() * 1000000007LL +
               gDatabase->Value(QStringLiteral("select sum(b.Id)") + from + cond).toLongLong();
    };
    const bool same = total(indexed) == total(scan);
    std::vector<double> ours, paint, rawI, rawS, findI, findS;
    int rows = 0;
    // The indexed runs first, then the scans: a scan reads every title through the page cache
    // both sides share, and the run after it would pay for reading the pairs back in.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        list.Search();
        const double searched = bench::Ms(t);
        grid.grab();
        rows = list.DataSet()->RecordCount();
        ours.push_back(bench::Ms(t));
        paint.push_back(ours.back() - searched);
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, rawIndexed, cols);
        rawI.push_back(bench::Ms(t));
        t.start();
        gDatabase->Value(QStringLiteral("select count(*) from books b") + indexed);
        findI.push_back(bench::Ms(t));
    }
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, rawScan, cols);
        rawS.push_back(bench::Ms(t));
        t.start();
        gDatabase->Value(QStringLiteral("select count(*) from books b") + scan);
        findS.push_back(bench::Ms(t));
    }
    std::printf(
        "%-10s keyword %-12s %6d rows  ours %7.1f ms (first screen %5.1f)  raw %7.1f ms  raw scan %7.1f ms  "
        "finding %6.1f ms "
        "(scan %6.1f ms)  same rows as the scan: %s\n",
        qPrintable(engine), qPrintable(term), rows, bench::Median(ours), bench::Median(paint),
        bench::Median(rawI), bench::Median(rawS), bench::Median(findI), bench::Median(findS),
        same ? "yes" : "NO");
}

void run(const QString& engine, const QString& connection, double scale) {
    // A library kept from an older version gets the keys the search reads.
    bench::OpenLibrary(engine, connection, scale, true);
    TBookList list;
    TDBGridcx grid;
    grid.SetDataSet(list.DataSet());
    grid.resize(1200, 700);

    measure(
        engine, QStringLiteral("all books (root node)"), list, grid,
        [](THoldingWhere* w) { w->Set("CataCode", QStringLiteral("sys-all")); }, "ratio <= 1.5");
    measure(
        engine, QStringLiteral("catalogue subtree 3."), list, grid,
        [](THoldingWhere* w) { w->Set("CataCode", QStringLiteral("3.")); }, "ratio <= 1.5");
    // Keywords: a common title word, a name, a longer title part, initials in lower case, a
    // stretch of ISBN digits, a code prefix, a wildcard typed literally, one character (scans).
    for (const QString& term :
         {QStringLiteral("管理"), QStringLiteral("王伟"), QStringLiteral("数据库原理"), QStringLiteral("gl"),
          QStringLiteral("7-111"), QStringLiteral("B00123"), QStringLiteral("5%"), QStringLiteral("管")})
        measureKeyword(engine, list, grid, term);
    measure(
        engine, QStringLiteral("advanced: price 20 to 40"), list, grid,
        [](THoldingWhere* w) {
            w->Set("Price1", 20.0);
            w->Set("Price2", 40.0);
        },
        "ratio <= 1.5");

    // The picker: every book open, the keyword typed one character at a time, then erased.
    list.Where()->Reset();
    list.Search();
    grid.grab();
    const QStringList typed{QStringLiteral("管"), QStringLiteral("管理"), QStringLiteral("管"), QString(),
                            QStringLiteral("9"),  QStringLiteral("97"),   QStringLiteral("978")};
    double worst = 0;
    QString worstText;
    int shownAfterFirst = 0;
    for (int round = 0; round < 3; ++round)
        for (const QString& text : typed) {
            QElapsedTimer t;
            t.start();
            list.QuickFilter(text);
            grid.grab();
            const double took = bench::Ms(t);
            if (text == typed.first()) shownAfterFirst = list.DataSet()->RecordCount();
            if (took > worst) {
                worst = took;
                worstText = text.isEmpty() ? QStringLiteral("(erased)") : text;
            }
        }
    std::printf(
        "%-10s picker quick filter, %d rows open: worst keystroke %.1f ms ('%s'; '管' shows %d)  "
        "(target <= 300 ms)\n",
        qPrintable(engine), list.DataSet()->RecordCount(), worst, qPrintable(worstText), shownAfterFirst);

    // A book saved from the dialog: an insert (new key in its transaction) and an update, each
    // committed to disk before it returns.
    std::vector<double> inserts, updates;
    for (int i = 0; i < 21; ++i) {
        RBook b;
        b.Code = QStringLiteral("BENCH%1").arg(i);
        b.Name = QStringLiteral("性能测试图书");
        b.Author = QStringLiteral("测试");
        b.Price = 25.5;
        b.CataId = 3;
        QElapsedTimer t;
        t.start();
        TBookSet::Save(b);
        inserts.push_back(bench::Ms(t));
        b.Name = QStringLiteral("性能测试图书(修订)");
        t.start();
        TBookSet::Save(b);
        updates.push_back(bench::Ms(t));
        TBookSet::Remove(b.Id);
    }
    std::printf(
        "%-10s book saved: insert %.2f ms, update %.2f ms (medians of 21)  (target <= 20 ms on SQLite)\n",
        qPrintable(engine), bench::Median(inserts), bench::Median(updates));
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Each figure is written as it is measured, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return bench::RunOnEngines(argc, argv, "bench_books", run);
}
