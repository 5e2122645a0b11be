#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "circulation/desk/TDeskSave.h"
#include "holdings/readers/RReader.h"

class TDatabase;

// What "我的借阅" shows a signed-in reader, read through the one loan rule of the desk, and the
// reader's own renewal through the desk's renewal save.
namespace opac {

struct TReaderAccount {
    RReader Reader;  // with the kind's loan and renewal days
    int StateId = 0;
};

struct TLoanLine {
    int LoanId = 0;
    desk::TItemKind Kind = desk::TItemKind::Book;
    int ItemId = 0;
    QString Code;
    QString Name;
    QDate LoanDate;
    QDate Due;
    QDate RenewDate;
    QDate ReturnDate;
    bool WrittenOff = false;
    int OverdueDays = 0;  // open loans: on the day asked; past loans: as stored at the return
    double Charge = 0;    // open loans: the charge so far; past loans: as charged at the return
};

struct TFineLine {
    QString Reason;  // "图书逾期归还", "期刊注销"...
    QString ItemName;
    QDate LoanDate;
    double Amount = 0;
};

class TOpacReaders {
public:
    static constexpr int kPastLoans = 50;

    explicit TOpacReaders(TDatabase& db) : db_(db) {}

    // False when the reader no longer exists.
    bool Account(int readerId, TReaderAccount* account);
    // The loans still out (not returned, not written off), due first, with the overdue days and the
    // charge so far on the day.
    std::vector<TLoanLine> OpenLoans(const TReaderAccount& account, const QDate& day);
    // The last loans returned or written off, the latest first.
    std::vector<TLoanLine> PastLoans(int readerId);
    // The fines left to be collected later.
    std::vector<TFineLine> OpenFines(int readerId);

    // Why the loan cannot be renewed by the reader on the day, or empty when it can: it must be
    // the reader's, still out, not overdue and never renewed.
    static QString RenewRefusal(const TLoanLine& loan, const QDate& day);
    // Renews the reader's open loan on the day through the desk's renewal save, under the given
    // operator name; the due date moves by the kind's renewal days and never earlier. False with
    // the reason when it may not or the save fails.
    bool Renew(const TReaderAccount& account, int loanId, const QDate& day, const QString& man,
               QString* message);

private:
    std::vector<TLoanLine> loans(int readerId, const QString& condition, const QString& order, int limit);
    TDatabase& db_;
};

}  // namespace opac
