#pragma once

#include <QString>
#include <vector>

#include "core/TDBParameter.h"

class TDatabase;

// One statement run for many rows in one go, for the saves of many new rows (the import). Each
// engine adapter does it in its own way: the server engine sends a part of the runs together and
// waits for their answers once, the file engine compiles the statement once and binds each run.
class TBatchEngine {
public:
    virtual ~TBatchEngine();
    // Runs the statement once for each set of values, in their order, and returns the rows each
    // run affected. Every set names the same placeholders. A failing run raises its error with
    // *failed set to its index (-1 when the failure was not one run's); nothing after it has run.
    virtual std::vector<qint64> ExecuteBatch(const QString& sql, const std::vector<TDBParameters>& runs,
                                             int* failed) = 0;
};

namespace batch {

// Runs the statement once for each set of values through the database's engine, in one
// transaction (the caller's when one is open): the rows each run affected. A failing run raises
// its error with *failed set to its index (-1 when the failure was not one run's).
std::vector<qint64> Execute(TDatabase& db, const QString& sql, const std::vector<TDBParameters>& runs,
                            int* failed = nullptr);

}  // namespace batch
