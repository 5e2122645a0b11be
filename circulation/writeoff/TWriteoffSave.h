#pragma once

#include <QString>

#include "circulation/desk/TDeskSave.h"
#include "circulation/writeoff/RWriteoff.h"

class TDatabase;

// Writing a copy off and undoing it, each in one transaction. Books and journals share one
// routine; the overloads pick the kind from the record.
//
// Writing off a lent copy closes its loan for good: QtyLoan - 1 and QtyOff + 1 on the item (the
// copy was not on the shelf), Loaning - 1 and Loanover + 1 on the borrower, and a fines row with
// the write-off's OffId, paid as chosen (from the deposit: taken from it at once, which may leave
// it below zero; in cash; or left open). A shelf copy moves QtyLib - 1 and QtyOff + 1 and gets no
// fine. The loan must still be open and belong to the item; a shelf write-off needs a copy on the
// shelf.
//
// Undoing reads what the write-off did from the database and reverses exactly that. The fines of
// the write-off are deleted. A refund into the deposit returns only what was paid: a fine paid from
// the deposit goes back into it; a fine paid in cash that is to go into the deposit is written as
// a charges row (a top-up of that amount by the operator), so every balance stays the sum of its
// charges minus its deposit-paid fines; an open fine refunds nothing. What a fine took from the
// deposit and is not refunded into it is written as a negative charges row (a withdrawal), for the
// same reason.
namespace writeoff {

bool Save(desk::TItemKind kind, std::optional<int> itemId, RWriteoffBase& r, QString* message, TDatabase& db);
bool Undo(desk::TItemKind kind, int offId, int refundType, QString* message, TDatabase& db);

}  // namespace writeoff

// True on success, r.Id then set; otherwise message holds the text to show.
bool SaveWriteoff(RBookOff& r, QString* message);
bool SaveWriteoff(RJouroff& r, QString* message);
// Undoes the write-off r.Id; refundType is a TRefundType (0 when none was chosen).
bool UndoWriteoff(const RBookOff& r, int refundType, QString* message);
bool UndoWriteoff(const RJouroff& r, int refundType, QString* message);
