// Generates the benchmarks' library, unless it is there already.
//
//   bench_generate SCALE SQLITE_FILE [PG_CONNECTION]
//
// bench/run.sh runs it once; each benchmark then works on a copy of its own (a copy of the file, a
// database made from this one on the server), so that what one benchmark writes or creates is
// never seen by the next.
#include <QCoreApplication>

#include "bench/BenchLibrary.h"
#include "core/TDatabase.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::RunOnEngines(argc, argv, "bench_generate",
                               [](const QString& engine, const QString& connection, double scale) {
                                   bench::OpenLibrary(engine, connection, scale);
                                   gDatabase->SetConnected(false);
                               });
}
