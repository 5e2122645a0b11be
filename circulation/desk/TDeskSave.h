#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "circulation/desk/RLoan.h"
#include "circulation/desk/RReturn.h"
#include "core/TDatabase.h"

// The saves of the circulation desk, shared by the book and the journal lists: each click is
// written whole in one transaction or not at all.
namespace desk {

enum class TItemKind { Book, Journal };

// Runs one save through RunTransaction (a new key another desk took at the same moment starts it
// again); a body that returns false leaves its message, and any failing statement rolls back and
// its text becomes the message.
bool RunInTransaction(TDatabase& db, QString* message, const std::function<bool(QString*)>& body);

// Per item: the loan row under the largest loan id plus one, the item's counters (refused when
// no copy is left on the shelf) and the reader's counters; stops at the first that does not
// touch exactly one row.
bool SaveLoanRows(TItemKind kind, const RItemLoans& rows, QString* message, TDatabase& db);
// The loan desk's one click: the books, then the journals, in one transaction.
bool SaveLoanRows(const RItemLoans& books, const RItemLoans& journals, QString* message, TDatabase& db);

// Per item: the loan closed (only while it is still open), one fine for an overdue item (a
// deposit-paid one taken from the deposit), the item's and the reader's counters moved back.
bool SaveReturnRows(TItemKind kind, const RItemReturns& rows, QString* message, TDatabase& db);
// The return desk's one key for the items marked by scanning: the books, then the journals, in
// one transaction.
bool SaveReturnRows(const std::vector<RItemReturn>& books, const std::vector<RItemReturn>& journals,
                    QString* message, TDatabase& db);

// One renewal as the save writes it: the loan, the day, the operator and the new due date.
struct TRenewRow {
    int LoanId = 0;
    QDate RenewDate;
    QString Renewman;
    QDate ShldretDate;
};

// Per loan still open: the renewal date, operator and new due date. An empty list is refused.
bool SaveRenewRows(TItemKind kind, const std::vector<TRenewRow>& rows, QString* message, TDatabase& db);
// The renew desk's one key: the books, then the journals, in one transaction; refused when both
// lists are empty.
bool SaveRenewRows(const std::vector<TRenewRow>& books, const std::vector<TRenewRow>& journals,
                   QString* message, TDatabase& db);

}  // namespace desk
