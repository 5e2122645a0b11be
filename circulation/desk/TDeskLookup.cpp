/*
 * Finds the one book or journal title that a scanned or typed text names, lists the reader codes
 * holding a given item on open loans, and turns titles and loan-query rows into the RLoanItem the
 * desk lists take.
 */
#include "circulation/desk/TDeskLookup.h"

#include "circulation/desk/TDeskRows.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"

namespace desk {

namespace {

// The one title whose code is the text, else the one whose ISBN or ISSN is (however the number
// was typed), looked up as the holdings windows do.
template <class Set, class R>
bool findTitle(const QString& text, const char* numberCriterion, R* title, TDatabase& db) {
    // Surrounding spaces are dropped and an empty text fails without querying.
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return false;
    Set titles;
    titles.SetDatabase(&db);
    // The code is tried first, then the ISBN or ISSN; a criterion counts only with exactly one
    // match, so an ISBN shared by two titles fails.
    for (const char* criterion : {"Code", numberCriterion}) {
        titles.Where()->Reset();
        titles.Where()->Set(QString::fromLatin1(criterion), typed);
        titles.Search();
        if (titles.DataSet()->RecordCount() == 1) {
            titles.DataSet()->First();
            *title = titles.ReadCurrent();
            return true;
        }
    }
    return false;
}

}  // namespace

bool FindBook(const QString& text, RLoanItem* book, TDatabase& db) {
    RBook found;
    if (!findTitle<TBookSet>(text, "ISBN", &found, db)) return false;
    *book = LoanItemOf(found);
    return true;
}

bool FindJournal(const QString& text, RLoanItem* journal, TDatabase& db) {
    RJournal found;
    if (!findTitle<TJournalSet>(text, "ISSN", &found, db)) return false;
    *journal = LoanItemOf(found);
    return true;
}

namespace {

// One code per open, not written-off loan of the item, so a reader holding two copies appears
// twice.
template <class Query>
QStringList holders(const char* itemCriterion, int itemId) {
    Query loans;
    loans.Where()->Reset();
    loans.Where()->Set(QString::fromLatin1(itemCriterion), itemId);
    loans.Where()->Set(QStringLiteral("IsReturn"), false);
    loans.Where()->Set(QStringLiteral("IsWriteoff"), false);
    loans.Search();
    QStringList codes;
    TDataSet* rows = loans.Query();
    for (rows->First(); !rows->Eof(); rows->Next())
        codes << rows->FieldByName(QStringLiteral("ReaderCode"))->AsString();
    return codes;
}

}  // namespace

QStringList HoldersOf(TItemKind kind, int itemId) {
    return kind == TItemKind::Book ? holders<TBookLoanQuery>("BookId", itemId)
                                   : holders<TJourLoanQuery>("JourId", itemId);
}

// Titles keep their shelf count; a book has no year and number.
RLoanItem LoanItemOf(const RBook& book) {
    return {book.Id,    book.Code,     book.Name,      book.ISBN, book.Author,
            book.Price, book.Appendix, book.Publisher, QString(), book.QtyLib};
}

RLoanItem LoanItemOf(const RJournal& journal) {
    return {journal.Id,    journal.Code,     journal.Name,      journal.ISSN,   QString(),
            journal.Price, journal.Appendix, journal.Publisher, journal.YearNo, journal.QtyLib};
}

// Loan rows carry no shelf count, so QtyLib is 0, and a journal row gives no publisher.
RLoanItem LoanItemOf(const RBookLoan& loan) {
    return {loan.BookId,    loan.BookCode,     loan.BookName,      loan.BookISBN, loan.BookAuthor,
            loan.BookPrice, loan.BookAppendix, loan.BookPublisher, QString(),     0};
}

RLoanItem LoanItemOf(const RJourLoan& loan) {
    return {loan.JourId,    loan.JourCode,     loan.JourName, loan.JourISSN,   QString(),
            loan.JourPrice, loan.JourAppendix, QString(),     loan.JourYearNo, 0};
}

}  // namespace desk
