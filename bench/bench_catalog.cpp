// The classification catalogue against the raw engine: the tree of 2,000 nodes made ready (all
// nodes read, the root and its children added and the first screen painted offscreen) and every
// level expanded, against the raw read of the same statement.
//
//   bench_catalog      (also on PostgreSQL when LBSYS_TEST_PG is set)
//
// The nodes (2,020 by default: 20 top-level classes, 10 children each, 9 grandchildren each) are
// generated into a fresh SQLite file and a fresh PostgreSQL schema.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchLibrary.h"
#include "core/TDatabase.h"
#include "core/TSchema.h"
#include "core/TSqlFormat.h"
#include "holdings/catalog/TCatalogTree.h"

namespace {

// 20 x (1 + 10 x (1 + 9)) nodes with codes built as the catalogue builds them.
int generate(TDatabase& db) {
    TSchema::Prepare(db);
    TTransaction tx(db);
    QStringList rows;
    int slf = 0;
    auto add = [&](const QString& code, const QString& mark, const QString& name, int prt) {
        ++slf;
        rows << QStringLiteral("(%1, %2, %3, %4, '', %1, %5)")
                    .arg(slf)
                    .arg(SqlQuote(code + QString::number(slf) + u'.'), SqlQuote(mark), SqlQuote(name))
                    .arg(prt);
        return std::pair(code + QString::number(slf) + u'.', slf);
    };
    for (int a = 0; a < 20; ++a) {
        const QString m1 = QString(QChar(u'A' + a));
        const auto [c1, s1] = add(QString(), m1, QStringLiteral("大类%1").arg(a + 1), 0);
        for (int b = 0; b < 10; ++b) {
            const QString m2 = m1 + QString::number(b);
            const auto [c2, s2] = add(c1, m2, QStringLiteral("中类%1%2").arg(a + 1).arg(b), s1);
            for (int c = 1; c <= 9; ++c)
                add(c2, m2 + QString::number(c), QStringLiteral("小类%1%2%3").arg(a + 1).arg(b).arg(c), s2);
        }
    }
    for (int from = 0; from < rows.size(); from += 500)
        db.ExecuteSql(
            QStringLiteral("insert into catalogs(Id, Code, Mark, Name, [Note], SlfId, PrtId) values ") +
            rows.mid(from, 500).join(QStringLiteral(", ")));
    tx.Commit();
    return slf;
}

void expandAll(QTreeWidgetItem* item) {
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandAll(item->child(i));
}

void run(const QString& engine, const QString& connection) {
    gDatabase->Open(connection);
    const int nodes = generate(*gDatabase);
    const std::string raw =
        gDatabase->Engine()
            ->Translate(QStringLiteral("select Id, Code, Mark, Name, [Note], SlfId, PrtId, "
                                       "Name as Path from catalogs order by SlfId"))
            .toStdString();
    std::vector<double> ready, expanded, theirs;
    int shown = 0;
    for (int i = 0; i < 7; ++i) {
        TCatalogTree tree;
        tree.resize(180, 600);
        QElapsedTimer t;
        t.start();
        tree.Reload();
        // Painted offscreen as the window first shows it.
        tree.grab();
        ready.push_back(bench::Ms(t));
        t.start();
        expandAll(tree.Root());
        expanded.push_back(bench::Ms(t));
        shown = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            ++shown;
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, raw, cols);
        theirs.push_back(bench::Ms(t));
    }
    const double o = bench::Median(ready), r = bench::Median(theirs);
    std::printf(
        "%-10s tree of %d nodes ready     ours %8.2f ms  raw read %8.2f ms  ratio %5.2f  (target <= 200 "
        "ms)\n",
        qPrintable(engine), nodes, o, r, r > 0.05 ? o / r : 1.0);
    std::printf("%-10s every level expanded       %8.2f ms  (%d nodes shown with the root)\n",
                qPrintable(engine), bench::Median(expanded), shown);
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CreateDatabaseGlobals();
    QTemporaryDir dir;
    run(QStringLiteral("SQLite"),
        QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dir.filePath("catalog.db")));
    const QString pg = qEnvironmentVariable("LBSYS_TEST_PG");
    if (!pg.isEmpty()) {
        gDatabase->Open(pg);
        gDatabase->ExecuteSql(QStringLiteral("drop schema if exists bench_catalog cascade"));
        gDatabase->ExecuteSql(QStringLiteral("create schema bench_catalog"));
        gDatabase->SetConnected(false);
        run(QStringLiteral("PostgreSQL"), pg + QStringLiteral("Search Path=bench_catalog;"));
    }
    FreeDatabaseGlobals();
    return 0;
}
