// Data layer against the raw engine APIs on a generated large library.
//
//   bench_data SCALE SQLITE_FILE [PG_CONNECTION]
//
// For each statement: the median time of opening it through TQuerySet, the median time of reading
// every value of the same rows with the raw API (sqlite3 / libpq) where the engine keeps them, and
// the ratio ours/raw. Point look-ups are timed over 200 different rows and given per look-up.
// The last line is "worst ratio: X.XX".
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TPgEngine.h"
#include "core/TQuerySet.h"
#include "core/TSchema.h"
#include "core/TSqliteEngine.h"

namespace {

// The floor: every value of the result is read where the engine keeps it (numbers converted, texts
// touched through their pointer and length) and nothing is allocated per value. "text" is the size
// of the rows written as text, the yardstick of the dataset's memory.
struct RawRead {
    size_t rows = 0;
    long long ints = 0;
    double reals = 0;
    size_t textBytes = 0;
    unsigned char mix = 0;  // keeps the text reads from being optimised away
    void text(const char* p, size_t n) {
        textBytes += n;
        if (n) mix ^= static_cast<unsigned char>(p[n - 1]);
    }
    void integer(long long x) {
        ints += x;
        textBytes += digits(x);
    }
    void real(double x) {
        reals += x;
        textBytes += 6;
    }
    static size_t digits(long long x) {
        size_t d = x < 0 ? 2 : 1;
        for (unsigned long long u = x < 0 ? 0ULL - static_cast<unsigned long long>(x) : x; u >= 10; u /= 10)
            ++d;
        return d;
    }
};

void fail(const char* what, const char* message) {
    std::fprintf(stderr, "raw %s: %s\n", what, message);
    std::exit(1);
}

void rawSqlite(sqlite3* db, const std::string& sql, RawRead& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        fail("sqlite", sqlite3_errmsg(db));
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    out.integer(sqlite3_column_int64(s, i));
                    break;
                case SQLITE_FLOAT:
                    out.real(sqlite3_column_double(s, i));
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    out.text(t, size_t(sqlite3_column_bytes(s, i)));
                }
            }
        }
        ++out.rows;
    }
    sqlite3_finalize(s);
}

void rawPg(PGconn* c, const std::string& sql, RawRead& out) {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) fail("pg", PQerrorMessage(c));
    const int n = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        types[size_t(i)] = PQftype(r, i);
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < n; ++i) {
            if (PQgetisnull(r, row, i)) continue;
            const char* v = PQgetvalue(r, row, i);
            const int len = PQgetlength(r, row, i);
            const Oid t = types[size_t(i)];
            if (t == 20 || t == 21 || t == 23) {
                long long x = 0;
                std::from_chars(v, v + len, x);
                out.integer(x);
            } else if (t == 700 || t == 701 || t == 1700) {
                double x = 0;
                std::from_chars(v, v + len, x);
                out.real(x);
            } else {
                out.text(v, size_t(len));
            }
        }
        ++out.rows;
    }
    PQclear(r);
}

void rawRead(const std::string& sql, RawRead& out) {
    if (auto* s = dynamic_cast<TSqliteEngine*>(gDatabase->Engine()))
        rawSqlite(s->Handle(), sql, out);
    else
        rawPg(static_cast<TPgEngine*>(gDatabase->Engine())->Handle(), sql, out);
}

double worst = 0;
volatile unsigned char gSink = 0;  // the raw reads' texts end here, so none is skipped

void report(const QString& engine, const QString& name, qint64 rows, double ours, double raw) {
    const double ratio = ours / raw;
    worst = std::max(worst, ratio);
    std::printf("%-10s %-30s %9lld rows  ours %9.3f ms  raw %9.3f ms  ratio %5.2f", qPrintable(engine),
                qPrintable(name), static_cast<long long>(rows), ours, raw, ratio);
}

// A set read: each statement opened `runs` times through TQuerySet and read as often by the raw
// side, alternately; the medians are compared.
void measureSet(const QString& engine, const QString& name, const QString& sql, int runs) {
    const std::string raw = gDatabase->Engine()->Translate(sql).toStdString();
    std::vector<double> ours, theirs;
    int rows = 0;
    qint64 memory = 0;
    size_t textBytes = 0;
    for (int i = 0; i < runs; ++i) {
        {
            TQuerySet q;
            QElapsedTimer t;
            t.start();
            rows = q.OpenSql(sql);
            ours.push_back(bench::Ms(t));
            memory = q.DataSet()->MemoryUsed();
        }
        RawRead read;
        QElapsedTimer t;
        t.start();
        rawRead(raw, read);
        theirs.push_back(bench::Ms(t));
        textBytes = read.textBytes;
        gSink = gSink ^ read.mix;
    }
    report(engine, name, rows, bench::Median(ours), bench::Median(theirs));
    std::printf("  memory %7.1f MiB (%.2fx the rows' text)\n", double(memory) / 1048576.0,
                textBytes ? double(memory) / double(textBytes) : 0.0);
    std::fflush(stdout);
}

// Point look-ups: the statement for each of `keys` (a different row each time) opened through
// TQuerySet, and the same texts read by the raw side; the figures are per look-up, medians of
// five rounds.
void measureLookups(const QString& engine, const QString& name, const std::function<QString(int)>& sqlFor,
                    const std::vector<int>& keys) {
    std::vector<QString> texts;
    std::vector<std::string> raws;
    for (int k : keys) {
        texts.push_back(sqlFor(k));
        raws.push_back(gDatabase->Engine()->Translate(texts.back()).toStdString());
    }
    std::vector<double> ours, theirs;
    qint64 rows = 0;
    for (int round = 0; round < 5; ++round) {
        rows = 0;
        QElapsedTimer t;
        t.start();
        for (const QString& sql : texts) {
            TQuerySet q;
            rows += q.OpenSql(sql);
        }
        ours.push_back(bench::Ms(t) / double(keys.size()));
        RawRead read;
        t.restart();
        for (const std::string& sql : raws)
            rawRead(sql, read);
        theirs.push_back(bench::Ms(t) / double(keys.size()));
        gSink = gSink ^ read.mix;
    }
    report(engine, name, rows, bench::Median(ours), bench::Median(theirs));
    std::printf("  (%zu look-ups)\n", keys.size());
    std::fflush(stdout);
}

void runEngine(const QString& engine, const QString& connection, double scale) {
    gDatabase->Open(connection);
    const QString books = QStringLiteral(
        "select b.*, a.Mark as CataMark, a.Name as CataName from (books b left join catalogs a on "
        "a.Id=b.CataId) ");
    const bool fresh = !gDatabase->Engine()->TableExists(QStringLiteral("books"));
    if (fresh) {
        QElapsedTimer t;
        t.start();
        bench::GenerateLibrary(*gDatabase, scale);
        std::printf("%-10s generated scale %.2f in %.1f s\n", qPrintable(engine), scale,
                    double(t.elapsed()) / 1000.0);
    }
    const QDate month(2025, 3, 1);
    const QString overdue = gDatabase->DayDiff(gDatabase->NowFunction(), QStringLiteral("l.ShldretDate"));
    measureSet(engine, QStringLiteral("book list"), books, 5);
    measureSet(engine, QStringLiteral("catalogue subtree"), books + QStringLiteral("where a.Code like '3.%'"),
               5);
    measureSet(engine, QStringLiteral("keyword in five columns"),
               books + QStringLiteral(
                           "where b.Code like '%管理%' or b.Name like '%管理%' or b.Ping like '%管理%' or "
                           "b.ISBN like '%管理%' or b.Author like '%管理%'"),
               5);
    measureSet(engine, QStringLiteral("a month of loans, overdue"),
               QStringLiteral("select l.*, %1 as Late from loans l where l.LoanDate>=%2 and l.LoanDate<%3")
                   .arg(overdue, gDatabase->DateLiteral(month), gDatabase->DateLiteral(month.addMonths(1))),
               5);

    // The readers' search and the loan query as the windows open them: the reader with its kind
    // and state, and a reader's open book loans with reader, kind, book, state and write-off.
    const int readers = gDatabase->Value(QStringLiteral("select max(Id) from readers")).toInt();
    std::vector<int> keys;
    for (int i = 0; i < 200; ++i)
        keys.push_back(1 + int((qint64(i) * 7919) % readers));
    const QString readerSql = QStringLiteral(
        "select r.*, k.Name as KindName, k.BookTop, k.BookDays, k.BookRelet, k.JourTop, k.JourDays, "
        "k.JourRelet, t.Name as StateName  from ((readers r left join readerskind k on k.Id=r.KindId)  "
        "left join readerstate t on t.Id=r.StateId)  where r.Code='R%1'");
    const QString loanSql = QStringLiteral(
        "select l.*, w.Id as OffId, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, "
        "r.Dept as ReaderDept, r.Tel as ReaderTel, r.Adddate as ReaderAdddate, r.Deposit as ReaderDeposit, "
        "k.Name as ReaderKindName, t.Name as ReaderState, b.Code as BookCode, b.Name as BookName, "
        "b.ISBN as BookISBN, b.Author as BookAuthor, b.Price as BookPrice, b.Appendix as BookAppendix, "
        "b.Publisher as BookPublisher from (((((loans l left join readers r on r.Id=l.ReaderId) "
        "left join readerskind k on k.Id=r.KindId) left join books b on b.Id=l.BookId) "
        "left join readerstate t on t.Id=r.StateId) left join writeoffs w on w.LoanId=l.Id) "
        "where (not (l.BookId is null))  and l.ReaderId=%1 and l.ReturnDate is null");
    measureLookups(
        engine, QStringLiteral("reader by code"),
        [&](int id) { return readerSql.arg(id, 6, 10, QLatin1Char('0')); }, keys);
    measureLookups(
        engine, QStringLiteral("open loans of a reader"), [&](int id) { return loanSql.arg(id); }, keys);
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int code = bench::RunOnEngines(argc, argv, "bench_data", runEngine);
    if (code != 0) return code;
    std::printf("worst ratio: %.2f\n", worst);
    return 0;
}
