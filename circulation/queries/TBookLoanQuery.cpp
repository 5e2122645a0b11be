/*
 * Reads book loans: each loan row is joined to its reader, the reader's kind and state, the book
 * and any write-off, and is filtered by the criteria held in the TLoanWhere the constructor
 * creates. The columns come from loanquery::AddColumns, so the aliases in SearchSql must keep
 * those column names. Search opens the statement, and ReadCurrent copies the current row into an
 * RBookLoan.
 */
#include "circulation/queries/TBookLoanQuery.h"

#include "circulation/desk/TDeskRows.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"

TBookLoanQuery::TBookLoanQuery() : where_(std::make_unique<TLoanWhere>()) {
    loanquery::AddColumns(*this, loanquery::TItem::Book);
}

TBookLoanQuery::~TBookLoanQuery() = default;

QString TBookLoanQuery::SearchSql() const {
    // Left joins keep a loan even when its reader, book or write-off row is missing, and the
    // joined columns are then null (OffId is null for a loan that is not written off). Condition
    // starts with l.BookId not null, which keeps journal loans out of this query.
    return QStringLiteral(
               "select l.*, w.Id as OffId, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, "
               "r.Dept as ReaderDept, r.Tel as ReaderTel, r.Adddate as ReaderAdddate, r.Deposit as "
               "ReaderDeposit, "
               "k.Name as ReaderKindName, t.Name as ReaderState, b.Code as BookCode, b.Name as BookName, "
               "b.ISBN "
               "as BookISBN, b.Author as BookAuthor, b.Price as BookPrice, b.Appendix as BookAppendix, "
               "b.Publisher as BookPublisher from (((((loans l left join readers r on r.Id=l.ReaderId) left "
               "join "
               "readerskind k on k.Id=r.KindId) left join books b on b.Id=l.BookId) left join readerstate t "
               "on "
               "t.Id=r.StateId) left join writeoffs w on w.LoanId=l.Id)") +
           loanquery::Condition(*where_, loanquery::TItem::Book, Database()) + loanquery::kLoanOrder;
}

void TBookLoanQuery::Search() {
    OpenSql(SearchSql());
}

RBookLoan TBookLoanQuery::ReadCurrent() const {
    RBookLoan r;
    // Fills the loan and reader fields shared with journal loans, setting OffId only when a
    // write-off exists; the book fields are copied after it.
    loanquery::ReadLoanRow(*DataSet(), &r);
    r.BookId = FieldByName(QStringLiteral("BookId"))->AsInteger();
    r.BookCode = FieldByName(QStringLiteral("BookCode"))->AsString();
    r.BookName = FieldByName(QStringLiteral("BookName"))->AsString();
    r.BookISBN = FieldByName(QStringLiteral("BookISBN"))->AsString();
    r.BookPrice = desk::MoneyOf(FieldByName(QStringLiteral("BookPrice")));
    r.BookAppendix = FieldByName(QStringLiteral("BookAppendix"))->AsString();
    r.BookAuthor = FieldByName(QStringLiteral("BookAuthor"))->AsString();
    r.BookPublisher = FieldByName(QStringLiteral("BookPublisher"))->AsString();
    return r;
}
