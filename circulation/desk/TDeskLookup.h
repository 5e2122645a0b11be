#pragma once

#include <QString>
#include <QStringList>

#include "circulation/desk/RLoan.h"
#include "circulation/desk/TDeskSave.h"
#include "core/TDatabase.h"
#include "holdings/items/RBook.h"
#include "holdings/items/RJournal.h"
#include "holdings/readers/RReader.h"

// The look-ups of the circulation desks: what the operator types or scans into a code field.
namespace desk {

// The book whose code is the text, else the one whose ISBN is; true when exactly one matched.
bool FindBook(const QString& text, RLoanItem* book, TDatabase& db);
// The journal whose code is the text, else the one whose ISSN is; true when exactly one matched.
bool FindJournal(const QString& text, RLoanItem* journal, TDatabase& db);

// The codes of the readers holding the item, one per open loan (not returned, not written off).
QStringList HoldersOf(TItemKind kind, int itemId);

// A title chosen in the book or journal picker, as the loan desk lends it.
RLoanItem LoanItemOf(const RBook& book);
RLoanItem LoanItemOf(const RJournal& journal);
// The item of a row of the book or of the journal loan query, as the return and renew lists show
// it (the copies on the shelf are not part of the row).
RLoanItem LoanItemOf(const RBookLoan& loan);
RLoanItem LoanItemOf(const RJourLoan& loan);

}  // namespace desk
