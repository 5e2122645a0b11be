// Readers against the raw engine: the reader list, the keyword search, the reader box's look-up
// by code and by pinyin initials (with the plan showing the index), and the picker's local filter
// over every reader.
//
//   bench_readers SCALE      (also on PostgreSQL when LBSYS_TEST_PG is set)
//
// The readers (30,000 at scale 1, in 6 kinds) are generated into a fresh SQLite file and a fresh
// PostgreSQL schema, with their initials taken from their names.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSchema.h"
#include "core/TSqlFormat.h"
#include "grid/TSortText.h"
#include "holdings/common/TPinyin.h"
#include "holdings/readers/TReaderList.h"
#include "holdings/readers/TReaderWhere.h"

namespace {

void generate(TDatabase& db, int readers) {
    TSchema::Prepare(db);
    const char* surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "单", "曾", "欧阳"};
    const char* given[] = {"伟", "芳", "娜", "敏",   "静",   "丽", "强", "磊",  "军",
                           "洋", "勇", "艳", "杰",   "娟",   "涛", "明", "超",  "秀英",
                           "霞", "平", "刚", "桂英", "建华", "文", "华", "建国"};
    const char* kinds[] = {"学生", "教师", "职工", "临时读者", "校友", "管理员"};
    const char* depts[] = {"物理系", "化学系", "数学系", "中文系", "外语系", "图书馆", "后勤处", "校办"};
    std::mt19937 rng(20130326);
    // The element count comes from sizeof list / sizeof list[0], which works because list binds to
    // the whole array by reference. For surnames that gives 13, so the index is rng() % 13.
    auto pick = [&](auto& list) { return QString::fromUtf8(list[rng() % (sizeof list / sizeof list[0])]); };
    // One transaction covers both the reader kinds and every reader batch. Nothing is committed
    // until the last batch has run.
    TTransaction tx(db);
    // The six reader kinds get ids 1 to 6 and identical loan limits, so KindId values of 1 to 6
    // always match a kind.
    for (int k = 0; k < 6; ++k)
        db.ExecuteSql(
            QStringLiteral("insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, "
                           "JourDays, JourRelet)values(%1, %2, 5, 30, 15, 2, 15, 10)")
                .arg(k + 1)
                .arg(SqlQuote(QString::fromUtf8(kinds[k]))));
    // Many rows per statement: both engines take a multi-row values list.
    const int batch = 500;
    // Batches start at 1, 501, 1001 and so on. The bound min(readers + 1, from + batch) cuts off
    // the last one: with 30,000 readers there are 60 batches, and the last covers 29,501 to
    // 30,000.
    for (int from = 1; from <= readers; from += batch) {
        QStringList rows;
        for (int id = from; id < std::min(readers + 1, from + batch); ++id) {
            // A name is a surname, one given part, and a second given part on half the draws. For
            // example, 欧阳 + 建 + 华 gives four characters.
            const QString name = pick(surnames) + pick(given) + (rng() % 2 ? pick(given) : QString());
            // The code is R followed by the id padded to six digits, so id 12345 becomes R012345,
            // the code the look-up searches for. The multi-argument arg fills %3 to %5, then
            // KindId fills %6 with a value from 1 to 6. Tel is 13 followed by nine digits, and
            // Deposit runs from 0 to 100 in steps of 10.
            rows << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, '本市', '', '', 1, 0, 0, 0, %9)")
                        .arg(id)
                        .arg(SqlQuote(QStringLiteral("R%1").arg(id, 6, 10, QLatin1Char('0'))))
                        .arg(SqlQuote(name), SqlQuote(pinyin::Initials(name)),
                             SqlQuote(rng() % 2 ? QStringLiteral("男") : QStringLiteral("女")))
                        .arg(rng() % 6 + 1)
                        .arg(
                            SqlQuote(QStringLiteral("13%1").arg(rng() % 1000000000, 9, 10, QLatin1Char('0'))))
                        .arg(SqlQuote(pick(depts)))
                        .arg(double(rng() % 11) * 10.0);
        }
        // Each batch goes to the database as one statement, with its value rows joined by commas.
        db.ExecuteSql(
            QStringLiteral("insert into readers(Id, Code, Name, Ping, Sex, KindId, Tel, Dept, Address, "
                           "IDCode, Notes, StateId, Loaning, Loanall, Loanover, Deposit) values ") +
            rows.join(QStringLiteral(", ")));
    }
    tx.Commit();
}

// Ours (the reader list's Search) against the raw read of the same statement; 7 runs each.
void measure(const QString& engine, const QString& name, const std::function<void(TReaderWhere*)>& criteria,
             const char* target) {
    TReaderList list;
    list.Where()->Reset();
    criteria(list.Where());
    // The statement is translated once, before any timing, so the raw side runs exactly the text
    // that Search runs.
    const std::string raw = gDatabase->Engine()->Translate(list.SearchSql()).toStdString();
    std::vector<double> ours, theirs;
    int rows = 0;
    // In each run, ours and raw are timed one right after the other, so a slow spell on the
    // machine hits both. The medians of the seven runs are what get compared.
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        list.Search();
        // Counting the rows is inside ours' timing.
        rows = list.DataSet()->RecordCount();
        ours.push_back(bench::Ms(t));
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, raw, cols);
        theirs.push_back(bench::Ms(t));
    }
    const double o = bench::Median(ours), r = bench::Median(theirs);
    // When the raw median is 0.05 ms or less, the ratio is printed as 1.0 rather than dividing by
    // a near-zero time.
    std::printf("%-10s %-26s %6d rows  ours %8.2f ms  raw %8.2f ms  ratio %5.2f  (target %s)\n",
                qPrintable(engine), qPrintable(name), rows, o, r, r > 0.05 ? o / r : 1.0, target);
}

// The plan of a look-up names the index it uses.
void plan(const QString& engine, const QString& name, const QString& condition) {
    const QString sql =
        gDatabase->Engine()->Translate(QStringLiteral("select * from readers r where ") + condition);
    // SQLite's plan comes from "explain query plan". Any other engine gets a plain "explain".
    const bool sqlite = engine == QLatin1String("SQLite");
    TDataSet ds;
    gDatabase->Fetch((sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) + sql, {},
                     ds, false);
    std::string text;
    // Every cell of every plan row is joined into one text with " | ", so the index name is found
    // whichever row or column holds it.
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (int c = 0; c < ds.FieldCount(); ++c)
            text += ds.CellText(r, c).toStdString() + " | ";
    // The look-up counts as indexed when any ix_readers_ index name appears. Only the first 110
    // characters of the plan are printed.
    const bool indexed = text.find("ix_readers_") != std::string::npos;
    std::printf("%-10s plan of %-18s %s  (%s)\n", qPrintable(engine), qPrintable(name),
                indexed ? "uses its index" : "NO INDEX", text.substr(0, 110).c_str());
}

void run(const QString& engine, const QString& connection, int readers) {
    gDatabase->Open(connection);
    QElapsedTimer t;
    t.start();
    // The generation time includes preparing the schema.
    generate(*gDatabase, readers);
    std::printf("%-10s generated %d readers in %.1f s\n", qPrintable(engine), readers,
                double(t.elapsed()) / 1000.0);

    measure(
        engine, QStringLiteral("reader list (all)"), [](TReaderWhere*) {}, "ratio <= 1.5");
    measure(
        engine, QStringLiteral("keyword 建华"),
        [](TReaderWhere* w) { w->Set("Keyword", QStringLiteral("建华")); }, "ratio <= 1.5");
    measure(
        engine, QStringLiteral("look-up by code"),
        [](TReaderWhere* w) { w->Set("Code", QStringLiteral("R012345")); }, "<= 2 ms");
    // Initials that few readers share: the generated name of reader 12345.
    const QString ping =
        gDatabase->Value(QStringLiteral("select Ping from readers where Id=12345")).toString();
    measure(
        engine, QStringLiteral("look-up by initials ") + ping,
        [ping](TReaderWhere* w) { w->Set("Ping", ping); }, "<= 2 ms");
    plan(engine, QStringLiteral("code look-up"), QStringLiteral("r.Code='R012345'"));
    plan(engine, QStringLiteral("initials look-up"), QStringLiteral("r.Ping='%1'").arg(ping));

    // The picker's filter over all readers, on every text field, as typed.
    TReaderList list;
    list.Where()->Reset();
    list.Search();
    std::vector<double> filter;
    int shown = 0;
    for (int i = 0; i < 7; ++i) {
        TDataSet* ds = list.DataSet();
        QElapsedTimer f;
        f.start();
        ds->SetFilter(sorttext::SearchFilter(*ds, QStringLiteral("建")));
        ds->SetFiltered(true);
        shown = ds->RecordCount();
        filter.push_back(bench::Ms(f));
        // Clearing the filter after each run lets the next run start again from every reader.
        ds->SetFilter(QString());
    }
    std::printf("%-10s picker filter '建' on all    %6d rows  %8.2f ms  (target <= 50 ms)\n",
                qPrintable(engine), shown, bench::Median(filter));
    // The connection is closed before main opens the next engine.
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The scale comes from the first argument and defaults to 1.0. Text that is not a number gives
    // 0.
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    const int readers = bench::SizeAt(scale).readers;
    CreateDatabaseGlobals();
    // The temporary directory and its SQLite file are removed when dir goes out of scope.
    QTemporaryDir dir;
    run(QStringLiteral("SQLite"),
        QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dir.filePath("readers.db")), readers);
    const QString pg = qEnvironmentVariable("LBSYS_TEST_PG");
    if (!pg.isEmpty()) {
        // A schema of its own, so the library of the other benchmarks is not touched.
        gDatabase->Open(pg);
        // The schema is dropped and created again, so every run starts from empty tables.
        gDatabase->ExecuteSql(QStringLiteral("drop schema if exists bench_readers cascade"));
        gDatabase->ExecuteSql(QStringLiteral("create schema bench_readers"));
        gDatabase->SetConnected(false);
        // The search path is appended directly to the given connection text.
        run(QStringLiteral("PostgreSQL"), pg + QStringLiteral("Search Path=bench_readers;"), readers);
    }
    FreeDatabaseGlobals();
    return 0;
}
