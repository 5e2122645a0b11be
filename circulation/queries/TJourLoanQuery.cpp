/*
 * Reads journal loans: each loan row is joined to its reader, the reader's kind and state, the
 * journal and any write-off, and is filtered by the criteria in the TLoanWhere the constructor
 * creates. The columns come from loanquery::AddColumns for journals, so the Jour aliases below
 * must keep those names; ReadCurrent copies the current row into an RJourLoan.
 */
#include "circulation/queries/TJourLoanQuery.h"

#include "circulation/desk/TDeskRows.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"

TJourLoanQuery::TJourLoanQuery() : where_(std::make_unique<TLoanWhere>()) {
    loanquery::AddColumns(*this, loanquery::TItem::Journal);
}

TJourLoanQuery::~TJourLoanQuery() = default;

QString TJourLoanQuery::SearchSql() const {
    // The journal is joined under alias b, as the book is in the book query, so the b.Code,
    // b.Name, b.ISSN, b.PubPeriod and b.Price terms that Condition builds apply here; its leading
    // l.JourId not null keeps book loans out.
    return QStringLiteral(
               "select l.*, w.Id as OffId, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, "
               "r.Dept as ReaderDept, r.Adddate as ReaderAdddate, r.Tel as ReaderTel, r.Deposit as "
               "ReaderDeposit, "
               "k.Name as ReaderKindName, t.Name as ReaderState, b.Code as JourCode, b.Name as JourName, "
               "b.ISSN "
               "as JourISSN, b.Price as JourPrice, b.Appendix as JourAppendix, b.YearNo as JourYearNo from "
               "(((((loans l left join readers r on r.Id=l.ReaderId) left join readerskind k on "
               "k.Id=r.KindId) "
               "left join journals b on b.Id=l.JourId) left join readerstate t on t.Id=r.StateId) left join "
               "writeoffs w on w.LoanId=l.Id)") +
           loanquery::Condition(*where_, loanquery::TItem::Journal, Database()) + loanquery::kLoanOrder;
}

void TJourLoanQuery::Search() {
    OpenSql(SearchSql());
}

RJourLoan TJourLoanQuery::ReadCurrent() const {
    RJourLoan r;
    loanquery::ReadLoanRow(*DataSet(), &r);
    r.JourId = FieldByName(QStringLiteral("JourId"))->AsInteger();
    r.JourCode = FieldByName(QStringLiteral("JourCode"))->AsString();
    r.JourName = FieldByName(QStringLiteral("JourName"))->AsString();
    r.JourISSN = FieldByName(QStringLiteral("JourISSN"))->AsString();
    r.JourPrice = desk::MoneyOf(FieldByName(QStringLiteral("JourPrice")));
    r.JourAppendix = FieldByName(QStringLiteral("JourAppendix"))->AsString();
    r.JourYearNo = FieldByName(QStringLiteral("JourYearNo"))->AsString();
    return r;
}
