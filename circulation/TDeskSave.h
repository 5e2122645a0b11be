#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "circulation/RLoan.h"
#include "circulation/RReturn.h"

class TDatabase;

// The saves of the circulation desk, shared by the book and the journal lists: each click is
// written whole in one transaction or not at all.
namespace desk {

enum class TItemKind { Book, Journal };

// Runs one save in a transaction of its own: commits when the body returns true and rolls back
// otherwise. A key that another desk took at the same moment (a duplicate max+1 key) starts the
// body again in a new transaction, a few times, before the error is reported. Any failing
// statement rolls back and its text becomes the message.
bool RunInTransaction(TDatabase& db, QString* message, const std::function<bool(QString*)>& body);

struct TLoanRow {
    QDate LoanDate;
    int ReaderId = 0;
    int ItemId = 0;
    QString Loanman;
    QDate ShldretDate;
};

// The pending loans of a list as the save writes them.
std::vector<TLoanRow> LoanRowsOf(const RBookLoanXs& loans);
std::vector<TLoanRow> LoanRowsOf(const RJourLoanEdits& loans);

// Per item: the loan row under the largest loan id plus one, the item's counters (refused when
// no copy is left on the shelf) and the reader's counters; stops at the first that does not
// touch exactly one row.
bool SaveLoanRows(TItemKind kind, const std::vector<TLoanRow>& rows, QString* message, TDatabase& db);
// The loan desk's one click: the books, then the journals, in one transaction.
bool SaveLoanRows(const std::vector<TLoanRow>& books, const std::vector<TLoanRow>& journals, QString* message,
                  TDatabase& db);

// Per item: the loan closed (only while it is still open), one fine for an overdue item (a
// deposit-paid one taken from the deposit), the item's and the reader's counters moved back.
bool SaveReturnRows(TItemKind kind, const std::vector<RItemReturn>& rows, QString* message, TDatabase& db);
// The return desk's one key for the items marked by scanning: the books, then the journals, in
// one transaction.
bool SaveReturnRows(const std::vector<RItemReturn>& books, const std::vector<RItemReturn>& journals,
                    QString* message, TDatabase& db);

struct TRenewRow {
    int LoanId = 0;
    QDate RenewDate;
    QString Renewman;
    QDate ShldretDate;
};

// The renewals of a list as the save writes them.
std::vector<TRenewRow> RenewRowsOf(const RBookLoans& renews);
std::vector<TRenewRow> RenewRowsOf(const RJourRenews& renews);

// Per loan still open: the renewal date, operator and new due date. An empty list is refused.
bool SaveRenewRows(TItemKind kind, const std::vector<TRenewRow>& rows, QString* message, TDatabase& db);
// The renew desk's one key: the books, then the journals, in one transaction; refused when both
// lists are empty.
bool SaveRenewRows(const std::vector<TRenewRow>& books, const std::vector<TRenewRow>& journals,
                   QString* message, TDatabase& db);

}  // namespace desk
