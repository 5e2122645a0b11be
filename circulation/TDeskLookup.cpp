#include "circulation/TDeskLookup.h"

#include "circulation/TDeskRows.h"
#include "core/TDataSet.h"
#include "holdings/TReaderSet.h"
#include "holdings/TReaderWhere.h"

namespace desk {

namespace {

// The one row whose column equals the text; false when none or several match.
bool findOne(TDatabase& db, const QString& select, const QString& column, const QString& text,
             TDataSet* into) {
    into->Close();
    into->ClearFields();
    db.Fetch(select + QStringLiteral(" where %1=:Text").arg(column), {DBParam(QStringLiteral("Text"), text)},
             *into, false);
    return into->RecordCount() == 1;
}

bool findItem(TDatabase& db, const QString& select, const QString& secondColumn, const QString& text,
              RLoanItem* item) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return false;
    TDataSet ds;
    if (!findOne(db, select, QStringLiteral("Code"), typed, &ds) &&
        !findOne(db, select, secondColumn, typed, &ds))
        return false;
    ds.First();
    auto f = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)); };
    item->Id = f("Id")->AsInteger();
    item->Code = f("Code")->AsString();
    item->Name = f("Name")->AsString();
    item->Isbn = f("Isbn")->AsString();
    item->Author = f("Author")->AsString();
    item->Price = MoneyOf(f("Price"));
    item->Appendix = f("Appendix")->AsString();
    item->Publisher = f("Publisher")->AsString();
    item->YearNo = f("YearNo")->AsString();
    item->QtyLib = f("QtyLib")->AsInteger();
    return true;
}

}  // namespace

bool FindReaderByCodeOrPing(const QString& text, RReader* reader, TDatabase& db) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return false;
    TReaderSet readers;
    readers.SetDatabase(&db);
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
    return findItem(
        db,
        QStringLiteral("select Id, Code, Name, ISBN as Isbn, Author, Price, Appendix, Publisher, '' as "
                       "YearNo, QtyLib from books"),
        QStringLiteral("ISBN"), text, book);
}

bool FindJournal(const QString& text, RLoanItem* journal, TDatabase& db) {
    return findItem(
        db,
        QStringLiteral("select Id, Code, Name, ISSN as Isbn, '' as Author, Price, Appendix, Publisher, "
                       "YearNo, QtyLib from journals"),
        QStringLiteral("ISSN"), text, journal);
}

RLoanItem LoanItemOf(const RBook& book) {
    return {book.Id,    book.Code,     book.Name,      book.ISBN, book.Author,
            book.Price, book.Appendix, book.Publisher, QString(), book.QtyLib};
}

RLoanItem LoanItemOf(const RJournal& journal) {
    return {journal.Id,    journal.Code,     journal.Name,      journal.ISSN,   QString(),
            journal.Price, journal.Appendix, journal.Publisher, journal.YearNo, journal.QtyLib};
}

}  // namespace desk
