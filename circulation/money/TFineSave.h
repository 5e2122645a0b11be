#pragma once

#include <QString>

#include "circulation/money/RFine.h"

class TDatabase;

// Writing fines: the one save of a fine row, used by the return desk, the write-off and the
// collection in the fine window.
namespace fine {

// Updates the fine (Id > 0) or inserts it under the largest Id plus one (r.Id then set). A fine
// paid from the deposit (pay type 2 with a fine date) also takes its amount from the reader's
// deposit. Runs inside the caller's transaction when one is open. False, with the message, when
// a row was not written; a failing statement raises its error.
bool Save(RFine& r, QString* message, TDatabase& db);
// Collects an open fine: the fine and, when paid from the deposit, the reader's balance are
// written in one transaction, both or neither. A fine paid meanwhile is refused.
bool Collect(RFine& r, QString* message, TDatabase& db);

}  // namespace fine
