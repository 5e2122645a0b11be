// Data layer against the raw engine APIs on a generated large library.
//
//   bench_data SCALE SQLITE_FILE [PG_CONNECTION]
//
// For each statement: the median time of opening it through TQuerySet, the median time of reading
// every value of the same rows with the raw API (sqlite3 / libpq) where the engine keeps them, and
// the ratio ours/raw, with the CPU time of this process beside them (ours / raw). Point look-ups are timed
// over 200 different rows and given per look-up. The book list's peak memory is measured in a fresh process
// of this program: the growth of its resident memory while the list opens, against the size of the rows
// written as text. The last lines are "worst memory: X.XXx the rows' text" and "worst ratio: X.XX".
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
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

double worst = 0;
double worstMemory = 0;

// Elapsed and CPU times of ours and of the raw side, medians; the ratio is of the elapsed times.
struct Times {
    std::vector<double> ours, raw, oursCpu, rawCpu;
};

void report(const QString& engine, const QString& name, qint64 rows, const Times& t) {
    const double ours = bench::Median(t.ours), raw = bench::Median(t.raw);
    const double ratio = ours / raw;
    worst = std::max(worst, ratio);
    std::printf("%-10s %-30s %9lld rows  ours %9.3f ms  raw %9.3f ms  ratio %5.2f  (cpu %.3f / %.3f ms)",
                qPrintable(engine), qPrintable(name), static_cast<long long>(rows), ours, raw, ratio,
                bench::Median(t.oursCpu), bench::Median(t.rawCpu));
}

// A set read: each statement opened `runs` times through TQuerySet and read as often by the raw
// side, alternately; the medians are compared.
void measureSet(const QString& engine, const QString& name, const QString& sql, int runs) {
    const std::string raw = gDatabase->Engine()->Translate(sql).toStdString();
    Times times;
    int rows = 0;
    qint64 memory = 0;
    size_t textBytes = 0;
    for (int i = 0; i < runs; ++i) {
        {
            TQuerySet q;
            QElapsedTimer t;
            const double cpu = bench::CpuMs();
            t.start();
            rows = q.OpenSql(sql);
            times.ours.push_back(bench::Ms(t));
            times.oursCpu.push_back(bench::CpuMs() - cpu);
            memory = q.DataSet()->MemoryUsed();
        }
        bench::RawColumns read;
        QElapsedTimer t;
        const double cpu = bench::CpuMs();
        t.start();
        bench::RawRead(*gDatabase, raw, read);
        times.raw.push_back(bench::Ms(t));
        times.rawCpu.push_back(bench::CpuMs() - cpu);
        textBytes = read.textBytes;
    }
    report(engine, name, rows, times);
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
    Times times;
    qint64 rows = 0;
    const double n = double(keys.size());
    for (int round = 0; round < 5; ++round) {
        rows = 0;
        QElapsedTimer t;
        double cpu = bench::CpuMs();
        t.start();
        for (const QString& sql : texts) {
            TQuerySet q;
            rows += q.OpenSql(sql);
        }
        times.ours.push_back(bench::Ms(t) / n);
        times.oursCpu.push_back((bench::CpuMs() - cpu) / n);
        bench::RawColumns read;
        cpu = bench::CpuMs();
        t.restart();
        for (const std::string& sql : raws)
            bench::RawRead(*gDatabase, sql, read);
        times.raw.push_back(bench::Ms(t) / n);
        times.rawCpu.push_back((bench::CpuMs() - cpu) / n);
    }
    report(engine, name, rows, times);
    std::printf("  (%zu look-ups)\n", keys.size());
    std::fflush(stdout);
}

// The book list as its window opens it.
const char* const kBookList =
    "select b.*, a.Mark as CataMark, a.Name as CataName from (books b left join catalogs a on "
    "a.Id=b.CataId) ";

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 statusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The child's part of measurePeak: a fresh program connects, reads a small table (so that the
// code and the first allocations are in place), then opens the book list once. Prints the resident
// memory before and the peak after, and the size of the rows as text.
int peakChild(const QString& connection) {
    CreateDatabaseGlobals();
    gDatabase->Open(connection);
    {
        TQuerySet warm;
        warm.OpenSql(QStringLiteral("select * from readerskind"));
    }
    // Writing 5 sets the peak to what is resident now (Linux 4.0 and later).
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
    reset.close();
    const qint64 before = statusBytes("VmRSS");
    size_t rows = 0;
    {
        TQuerySet q;
        rows = size_t(q.OpenSql(QString::fromLatin1(kBookList)));
    }
    const qint64 peak = statusBytes("VmHWM");
    bench::RawColumns read;
    bench::RawRead(*gDatabase, gDatabase->Engine()->Translate(QString::fromLatin1(kBookList)).toStdString(),
                   read);
    std::printf("%lld %lld %zu %zu\n", static_cast<long long>(before), static_cast<long long>(peak),
                read.textBytes, rows);
    gDatabase->SetConnected(false);
    FreeDatabaseGlobals();
    return 0;
}

// The program's peak memory while the book list opens, measured in a fresh process of this
// program (so that nothing read before, and no earlier peak, is counted): its growth against the
// size of the rows written as text.
void measurePeak(const QString& engine, const QString& connection) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), connection});
    child.waitForFinished(-1);
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || f.size() != 4) {
        std::printf("%-10s book list peak memory: not measured (%s)\n", qPrintable(engine),
                    child.readAllStandardError().constData());
        return;
    }
    const double before = double(f[0].toLongLong()), peak = double(f[1].toLongLong());
    const double text = double(f[2].toLongLong());
    const double ratio = text > 0 ? (peak - before) / text : 0;
    worstMemory = std::max(worstMemory, ratio);
    std::printf(
        "%-10s book list peak memory      %9lld rows  %.1f -> %.1f MiB: +%.1f MiB = %.2fx the rows' text "
        "(%.1f MiB)\n",
        qPrintable(engine), f[3].toLongLong(), before / 1048576.0, peak / 1048576.0,
        (peak - before) / 1048576.0, ratio, text / 1048576.0);
    std::fflush(stdout);
}

void runEngine(const QString& engine, const QString& connection, double scale) {
    bench::OpenLibrary(engine, connection, scale);
    const QString books = QString::fromLatin1(kBookList);
    const QDate month(2025, 3, 1);
    const QString overdue = gDatabase->DayDiff(gDatabase->NowFunction(), QStringLiteral("l.ShldretDate"));
    measureSet(engine, QStringLiteral("book list"), books, 5);
    measurePeak(engine, connection);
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
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return peakChild(QString::fromLocal8Bit(argv[2]));
    const int code = bench::RunOnEngines(argc, argv, "bench_data", runEngine);
    if (code != 0) return code;
    std::printf("worst memory: %.2fx the rows' text\n", worstMemory);
    std::printf("worst ratio: %.2f\n", worst);
    return 0;
}
