#pragma once

#include <QString>
#include <vector>

#include "circulation/desk/TDeskSave.h"
#include "core/TDatabase.h"

// The checks the loan desk can make before it adds an item, when the setting asks for them: each
// one only warns, and the operator may lend anyway.
namespace desk {

enum class TLendWarning { ReaderLost, ReaderSuspended, AtLimit, HoldsOverdue };

struct TLendNote {
    TLendWarning warning;
    QString text;
};

// What speaks against lending one more item of the kind to the reader on the day: the reader
// reported lost or suspended, already holding (with the items of the kind waiting in the desk's
// list, pending) the kind's limit, or holding items past their due date. Empty when nothing does.
std::vector<TLendNote> CheckLend(int readerId, TItemKind kind, int pending, const QDate& day, TDatabase& db);

}  // namespace desk
