#pragma once

#include <QString>

#include "circulation/RFine.h"
#include "core/TQuerySet.h"

class TDatabase;

// The fines. SaveFine is the one save of a fine, used by the return desk and the write-off.
class TFineQuery : public TQuerySet {
public:
    TFineQuery();
    ~TFineQuery() override;

    // Updates the fine (Id > 0) or inserts it under the largest Id plus one (fine.Id then set).
    // A fine paid from the deposit (pay type 2 with a fine date) also takes its amount from the
    // reader's deposit. Opens no transaction: the caller runs it inside its own. False, with the
    // message, when a row was not written; a failing statement raises its error.
    static bool SaveFine(RFine& fine, QString* message, TDatabase& db);
};
