// Backup, restore and migration on a generated library.
//
//   bench_maintenance SCALE [SQLITE_FILE]     (PostgreSQL from LBSYS_TEST_PG when set)
//
// Backup: the online backup of the SQLite library at SCALE and its verification (integrity check
// and schema), against a plain copy of the closed file as the floor; restore: the check of the file
// and the replacement of the open database. Migration: the same library copied from SQLite into an
// empty PostgreSQL schema, in rows per second, with the share of the time spent reading the
// source, in COPY, and in the check; then the server's backup (pg_dump) and restore (pg_restore)
// of the migrated library.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSchema.h"
#include "maintenance/TBackup.h"
#include "maintenance/TMigration.h"

namespace {

QString sqliteString(const QString& file) {
    return QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    QTemporaryDir tmp;
    QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath(QStringLiteral("library.db"));
    QElapsedTimer t;
    try {
        TDatabase db;
        const bool existed = QFileInfo::exists(file);
        db.Open(sqliteString(file));
        if (!existed || TSchema::StoredVersion(db) == 0) {
            t.start();
            bench::GenerateLibrary(db, scale);
            std::printf("generated scale %.2f in %.0f ms\n", scale, bench::Ms(t));
        }
        db.ExecuteSql(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
        const double mib = double(QFileInfo(file).size()) / (1024.0 * 1024.0);

        const QString bak = tmp.filePath(QStringLiteral("library.bak"));
        t.start();
        db.Engine()->BackupTo(bak);
        const double backup = bench::Ms(t);
        t.start();
        const QString why = TBackup::CheckFile(db, bak);
        const double verify = bench::Ms(t);
        t.start();
        TBackup::RestoreFrom(db, bak);
        const double restore = bench::Ms(t);
        db.SetConnected(false);
        t.start();
        QFile::copy(file, tmp.filePath(QStringLiteral("plain.copy")));
        const double copy = bench::Ms(t);
        QFile::remove(tmp.filePath(QStringLiteral("plain.copy")));
        std::printf(
            "backup (SQLite, %.0f MiB): online backup %.0f ms, verification %.0f ms%s, plain file copy "
            "%.0f ms (ratio backup/copy %.2f)\n",
            mib, backup, verify, why.isEmpty() ? "" : " FAILED", copy, backup / qMax(copy, 0.001));
        std::printf("restore (SQLite): %.0f ms, the file's check included (ratio restore/copy %.2f)\n",
                    restore, restore / qMax(copy, 0.001));

        const QString pg = qEnvironmentVariable("LBSYS_TEST_PG");
        if (pg.isEmpty()) {
            std::printf("migration: skipped (LBSYS_TEST_PG not set)\n");
            return 0;
        }
        TDatabase src;
        src.Open(sqliteString(file));
        TDatabase target;
        target.Open(pg);
        target.ExecuteSql(QStringLiteral("drop schema if exists bench_migrate cascade"));
        target.ExecuteSql(QStringLiteral("create schema bench_migrate"));
        target.Open(pg + QStringLiteral("Search Path=bench_migrate;"));
        qint64 rows = 0;
        for (const auto& c : TMigration::Totals(src))
            rows += c.sourceRows;
        t.start();
        TMigration::Migrate(src, target);
        const double total = bench::Ms(t);
        // The parts: reading the source alone, and the check alone.
        t.start();
        for (const QString& table : TSchema::TableNames()) {
            TDataSet ds;
            src.Fetch(QStringLiteral("select * from %1").arg(src.Engine()->QuoteName(table)), {}, ds, false);
        }
        const double read = bench::Ms(t);
        t.start();
        TMigration::Totals(src);
        TMigration::Totals(target);
        const double check = bench::Ms(t);
        std::printf(
            "migration (scale %.2f, %lld rows to PostgreSQL): %.0f ms, %.0f rows/s; reading the source %.0f "
            "ms, check %.0f ms, schema and COPY %.0f ms\n",
            scale, (long long)rows, total, double(rows) / (total / 1000.0), read, check,
            total - read - check);

        const QString dump = tmp.filePath(QStringLiteral("server.bak"));
        t.start();
        TBackup::BackupTo(target, dump);
        const double pgBackup = bench::Ms(t);
        t.start();
        TBackup::RestoreFrom(target, dump);
        const double pgRestore = bench::Ms(t);
        std::printf(
            "backup (PostgreSQL, pg_dump -Fc, %.0f MiB): %.0f ms with its check; restore (pg_restore): %.0f "
            "ms\n",
            double(QFileInfo(dump).size()) / (1024.0 * 1024.0), pgBackup, pgRestore);
        target.Open(pg);
        target.ExecuteSql(QStringLiteral("drop schema if exists bench_migrate cascade"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
