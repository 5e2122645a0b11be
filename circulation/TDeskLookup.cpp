/*
 * Resolves text typed or scanned at a desk to exactly one reader, book or journal. Each lookup
 * trims the text, searches on the Code criterion first and then on a second one, and accepts only
 * a search that finds exactly one record. Books and journals are then turned into RLoanItem by
 * LoanItemOf.
 */
#include "circulation/TDeskLookup.h"

#include "circulation/TDeskRows.h"
#include "core/TDataSet.h"
#include "holdings/TBookSet.h"
#include "holdings/TJournalSet.h"
#include "holdings/TReaderSet.h"
#include "holdings/TReaderWhere.h"

namespace desk {

namespace {

// The one title whose code is the text, else the one whose ISBN or ISSN is (however the number
// was typed), looked up as the holdings windows do.
template <class Set, class R>
bool findTitle(const QString& text, const char* numberCriterion, R* title, TDatabase& db) {
    const QString typed = text.trimmed();
    // Blank text, or text that is blank after trimming, returns false without running any query.
    if (typed.isEmpty()) return false;
    Set titles;
    titles.SetDatabase(&db);
    for (const char* criterion : {"Code", numberCriterion}) {
        // The criteria are reset before each search, so the Code value cannot narrow the second
        // search.
        titles.Where()->Reset();
        titles.Where()->Set(QString::fromLatin1(criterion), typed);
        titles.Search();
        // Zero hits and several hits both fall through. An ISBN shared by two titles therefore
        // finds nothing.
        if (titles.DataSet()->RecordCount() == 1) {
            titles.DataSet()->First();
            *title = titles.ReadCurrent();
            return true;
        }
    }
    return false;
}

}  // namespace

bool FindReaderByCodeOrPing(const QString& text, RReader* reader, TDatabase& db) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return false;
    TReaderSet readers;
    readers.SetDatabase(&db);
    // Readers use Ping as the second criterion instead of an ISBN or ISSN.
    for (const char* criterion : {"Code", "Ping"}) {
        readers.Where()->Reset();
        readers.Where()->Set(QString::fromLatin1(criterion), typed);
        readers.Search();
        if (readers.DataSet()->RecordCount() == 1) {
            readers.DataSet()->First();
            *reader = readers.ReadCurrent();
            return true;
        }
    }
    return false;
}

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

RLoanItem LoanItemOf(const RBook& book) {
    // A book has no year-number, so that slot is an empty string. A journal has no author, so its
    // author slot is empty instead.
    return {book.Id,    book.Code,     book.Name,      book.ISBN, book.Author,
            book.Price, book.Appendix, book.Publisher, QString(), book.QtyLib};
}

RLoanItem LoanItemOf(const RJournal& journal) {
    return {journal.Id,    journal.Code,     journal.Name,      journal.ISSN,   QString(),
            journal.Price, journal.Appendix, journal.Publisher, journal.YearNo, journal.QtyLib};
}

}  // namespace desk
