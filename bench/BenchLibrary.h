#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QElapsedTimer;
class TDatabase;

// Generates a large library into the connected database (which must be empty or hold the schema
// only): scale 1 gives 200,000 books, 20,000 journals, a 3-level catalogue of about 2,000 nodes,
// 30,000 readers in 6 kinds and 20 departments, 2,000,000 loans over five years with about 3%
// still out, 50,000 fines, 100,000 charges and 5,000 write-offs. The data is the same for a given
// scale on either engine (a fixed random seed). Rows go in through the engine's own bulk path
// (prepared statements on SQLite, COPY on PostgreSQL).
namespace bench {

struct LibrarySize {
    int books, journals, readers, loans, fines, charges, writeoffs;
};

LibrarySize SizeAt(double scale);
// holdingsOnly: the catalogue, reader kinds, books and journals alone (no readers, loans, fines,
// charges or write-offs).
void GenerateLibrary(TDatabase& db, double scale, bool holdingsOnly = false);
// Opens the connection on gDatabase and generates the library there unless it has one (saying how
// long that took); a library kept from an older version is brought up to the schema, as the
// program's own opening does.
void OpenLibrary(const QString& engine, const QString& connection, double scale, bool holdingsOnly = false);

// The floor any client-side read is measured against: every value of the result read where the
// engine keeps it (sqlite3_column_text / PQgetvalue with their lengths, numbers converted), nothing
// allocated per value. Values are summed so that no read can be skipped; textBytes is the size of
// the rows written as text, the yardstick of a dataset's memory. Reads add to what is there.
struct RawColumns {
    size_t rows = 0;
    long long ints = 0;
    double reals = 0;
    size_t textBytes = 0;
    unsigned char mix = 0;
    void text(const char* p, size_t n);
    void integer(long long x);
    void real(double x);
};
// Reads an engine-ready statement with the raw API of the connection's engine (sqlite3 on the
// connection's own handle, so with the same open flags; libpq) into the floor; returns the rows
// this statement gave. Exits the program on a failed statement.
size_t RawRead(TDatabase& db, const std::string& sql, RawColumns& out);

// The middle of the runs' times (the upper middle of an even count).
double Median(std::vector<double> runs);
// The milliseconds since the timer started.
double Ms(const QElapsedTimer& timer);
// This process's CPU time in milliseconds: on a machine shared with builds the elapsed time grows
// with the load, the CPU time much less (on the server engine it leaves out the server's).
double CpuMs();

// The body of a benchmark's main for "NAME SCALE SQLITE_FILE [PG_CONNECTION]": checks the
// arguments, sets up the database globals and runs the measurements on the SQLite file, then on
// the PostgreSQL database when one is given. Returns main's exit code.
int RunOnEngines(
    int argc, char** argv, const char* name,
    const std::function<void(const QString& engine, const QString& connection, double scale)>& run);

}  // namespace bench
