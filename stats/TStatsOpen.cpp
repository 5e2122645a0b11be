/*
 * Turns a closed-dataset TDbError from the search into TAbort and rethrows every other error
 * unchanged.
 */
#include "stats/TStatsOpen.h"

#include "core/TAbort.h"
#include "core/TDbError.h"

void OpenOrAbort(const std::function<void()>& open) {
    try {
        open();
    } catch (const TDbError& e) {
        if (e.kind() == TDbError::Kind::DataSetClosed) throw TAbort();
        throw;
    }
}
