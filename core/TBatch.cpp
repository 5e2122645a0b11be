#include "core/TBatch.h"

#include "core/TDatabase.h"

TBatchEngine::~TBatchEngine() = default;

namespace batch {

std::vector<qint64> Execute(TDatabase& db, const QString& sql, const std::vector<TDBParameters>& runs,
                            int* failed) {
    int at = -1;
    std::vector<qint64> rows;
    try {
        // All runs or none: a session lost halfway must not leave the first ones written.
        TTransaction transaction(db);
        if (auto* engine = dynamic_cast<TBatchEngine*>(db.Engine())) {
            rows = engine->ExecuteBatch(sql, runs, &at);
        } else {
            for (size_t i = 0; i < runs.size(); ++i) {
                at = int(i);
                rows.push_back(db.ExecuteSql(sql, runs[i]));
            }
            at = -1;
        }
        transaction.Commit();
    } catch (...) {
        if (failed) *failed = at;
        throw;
    }
    if (failed) *failed = -1;
    return rows;
}

}  // namespace batch
