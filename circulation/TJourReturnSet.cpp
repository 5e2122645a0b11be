/*
 * Holds a reader's open journal loans at the return desk, each with its overdue days and fine on
 * the return date. The work of collecting, totalling, marking and saving rows is done by shared
 * desk helpers, which find the journal columns through kColumns. Mark flags scanned rows, so
 * CollectReturns and TotalOverfund can be limited to them.
 */
#include "circulation/TJourReturnSet.h"

#include "circulation/TDeskRows.h"
#include "circulation/TDeskSave.h"
#include "circulation/TLoanQueryParts.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"

namespace {
// Column names the shared helpers read for the item id, name, ISSN, price and appendix. Each must
// match a field defined below, so the ISSN entry is BookISSN, as that field is named.
const desk::TReturnColumns kColumns{"JourId", "JourName", "BookISSN", "JourPrice", "JourAppendix"};
}

TJourReturnSet::TJourReturnSet(QObject* owner) : TZxClientDataSet(owner) {
    using K = TFieldKind;
    AddFieldDef(K::Integer, QStringLiteral("Id"), 0, false);
    // Marked when the item was scanned for return: then only the marked rows are returned.
    AddFieldDef(K::Text, QStringLiteral("Returning"), 4, true, QStringLiteral("归还"));
    AddFieldDef(K::DateTime, QStringLiteral("LoanDate"), 0, true, QStringLiteral("借阅日期"));
    AddFieldDef(K::Text, QStringLiteral("Loanman"), 50, true, QStringLiteral("借阅经手"));
    AddFieldDef(K::Integer, QStringLiteral("ReaderId"), 0, false);
    AddFieldDef(K::Integer, QStringLiteral("JourId"), 0, false);
    AddFieldDef(K::Text, QStringLiteral("JourCode"), 50, true, QStringLiteral("期刊编号"));
    AddFieldDef(K::Text, QStringLiteral("JourName"), 50, true, QStringLiteral("期刊名称"));
    AddFieldDef(K::Text, QStringLiteral("BookISSN"), 50, true, QStringLiteral("ISSN"));
    AddFieldDef(K::Float, QStringLiteral("JourPrice"), 0, true, QStringLiteral("价格"));
    AddFieldDef(K::Text, QStringLiteral("JourAppendix"), 50, true, QStringLiteral("附件"));
    // Spelled ShldRetDate in this set, unlike ShldretDate in the loan and renew sets; code that
    // reads it here must use this spelling.
    AddFieldDef(K::DateTime, QStringLiteral("ShldRetDate"), 0, true, QStringLiteral("应还日期"));
    AddFieldDef(K::DateTime, QStringLiteral("ReturnDate"), 0, false, QStringLiteral("归还日期"));
    AddFieldDef(K::Integer, QStringLiteral("Overdays"), 0, true, QStringLiteral("超期天数"));
    AddFieldDef(K::Float, QStringLiteral("Overfund"), 0, true, QStringLiteral("超期罚款"));
    CreateDataSet();
    loanquery::FitDisplayWidths(*DataSet());
}

TJourReturnSet::~TJourReturnSet() = default;

void TJourReturnSet::AppendReturn(const RJourLoan& loan, const QDate& returnDate) {
    TDataSet* ds = DataSet();
    ds->Append();
    FieldByName(QStringLiteral("Id"))->SetValue(loan.Id);
    FieldByName(QStringLiteral("ReaderId"))->SetValue(loan.ReaderId);
    FieldByName(QStringLiteral("LoanDate"))->SetValue(desk::DateCell(loan.LoanDate));
    FieldByName(QStringLiteral("Loanman"))->SetValue(loan.Loanman);
    FieldByName(QStringLiteral("JourId"))->SetValue(loan.JourId);
    FieldByName(QStringLiteral("JourCode"))->SetValue(loan.JourCode);
    FieldByName(QStringLiteral("JourName"))->SetValue(loan.JourName);
    FieldByName(QStringLiteral("BookISSN"))->SetValue(loan.JourISSN);
    FieldByName(QStringLiteral("JourPrice"))->SetValue(desk::MoneyCell(loan.JourPrice));
    FieldByName(QStringLiteral("JourAppendix"))->SetValue(loan.JourAppendix);
    FieldByName(QStringLiteral("ShldRetDate"))->SetValue(desk::DateCell(loan.ShldretDate));
    FieldByName(QStringLiteral("ReturnDate"))->SetValue(desk::DateCell(returnDate));
    // Must run before Post, because it is given the row being appended, the days overdue on the
    // return date and the journal fine rate.
    desk::SetOverdue(ds, loanrule::OverdueDays(loan.ShldretDate, returnDate),
                     loanrule::FineRate(desk::TItemKind::Journal));
    ds->Post();
}

// markedOnly limits collection to rows flagged with Mark; the pay type, note and date are passed
// through for the fine taken with the return.
RJourReturns TJourReturnSet::CollectReturns(int payType, const QString& fineNote, const QDate& fineDate,
                                            bool markedOnly) const {
    return desk::CollectReturnRows(DataSet(), kColumns, payType, fineNote, fineDate, markedOnly);
}

double TJourReturnSet::TotalOverfund(bool markedOnly) const {
    return desk::TotalOverfund(DataSet(), markedOnly);
}

bool TJourReturnSet::HasMarks() const {
    return desk::HasMarks(DataSet());
}

// Matches on JourId, the journal's Id, not on the loan Id held in the Id column.
bool TJourReturnSet::Mark(int itemId) {
    return desk::MarkRow(DataSet(), QStringLiteral("JourId"), itemId);
}

// Unlike the loan and renew sets, the records go to the saver as they are, with no conversion.
bool TJourReturnSet::SaveReturns(const RJourReturns& returns, QString* message, TDatabase& db) {
    return desk::SaveReturnRows(desk::TItemKind::Journal, returns, message, db);
}
