/*
 * Keeps the in-memory list of books a reader is returning. The constructor defines the columns and
 * creates the dataset. AppendReturn adds one posted row per open loan and fixes the overdue days
 * and charge at that moment. The collect, total, mark and save methods hand the work to the shared
 * desk helpers, passing kColumns so the same code also serves journals. SaveReturns is static and
 * writes the RBookReturns it is given, not the rows of this list.
 */
#include "circulation/TBookReturnSet.h"

#include "circulation/TDeskRows.h"
#include "circulation/TDeskSave.h"
#include "circulation/TLoanQueryParts.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"

namespace {
// These are the book-specific column names CollectReturnRows reads each row's item data from. Each
// one must name a field that the constructor below defines.
const desk::TReturnColumns kColumns{"BookId", "BookName", "BookISBN", "BookPrice", "BookAppendix"};
}

TBookReturnSet::TBookReturnSet(QObject* owner) : TZxClientDataSet(owner) {
    using K = TFieldKind;
    // Id holds the loan's id, which CollectReturnRows reads back as the return's Id.
    AddFieldDef(K::Integer, QStringLiteral("Id"), 0, false);
    // Marked when the item was scanned for return: then only the marked rows are returned.
    AddFieldDef(K::Text, QStringLiteral("Returning"), 4, true, QStringLiteral("归还"));
    AddFieldDef(K::DateTime, QStringLiteral("LoanDate"), 0, true, QStringLiteral("借阅日期"));
    AddFieldDef(K::Text, QStringLiteral("Loanman"), 50, true, QStringLiteral("借阅经手"));
    AddFieldDef(K::Integer, QStringLiteral("ReaderId"), 0, false);
    AddFieldDef(K::Integer, QStringLiteral("BookId"), 0, false);
    AddFieldDef(K::Text, QStringLiteral("BookCode"), 50, true, QStringLiteral("图书编号"));
    AddFieldDef(K::Text, QStringLiteral("BookName"), 50, true, QStringLiteral("图书名称"));
    AddFieldDef(K::Text, QStringLiteral("BookISBN"), 50, true, QStringLiteral("ISBN"));
    AddFieldDef(K::Text, QStringLiteral("BookAuthor"), 50, true, QStringLiteral("作者"));
    AddFieldDef(K::Float, QStringLiteral("BookPrice"), 0, true, QStringLiteral("价格"));
    AddFieldDef(K::Text, QStringLiteral("BookAppendix"), 50, true, QStringLiteral("附件"));
    AddFieldDef(K::Text, QStringLiteral("BookPublisher"), 50, true, QStringLiteral("出版社"));
    AddFieldDef(K::DateTime, QStringLiteral("ShldReturnDate"), 0, true, QStringLiteral("应还日期"));
    // The day passed to AppendReturn is kept here, so each row can carry its own return date into
    // CollectReturnRows.
    AddFieldDef(K::DateTime, QStringLiteral("ReturnDate"), 0, false, QStringLiteral("归还日期"));
    // Overdays and Overfund must keep these exact names, because SetOverdue, TotalOverfund and
    // CollectReturnRows look them up by name.
    AddFieldDef(K::Integer, QStringLiteral("Overdays"), 0, true, QStringLiteral("超期天数"));
    AddFieldDef(K::Float, QStringLiteral("Overfund"), 0, true, QStringLiteral("超期罚款"));
    CreateDataSet();
    // FitDisplayWidths works on the dataset, so it has to run after CreateDataSet.
    loanquery::FitDisplayWidths(*DataSet());
}

TBookReturnSet::~TBookReturnSet() = default;

// DateCell stores midnight of each date and leaves the cell null for an invalid date. MoneyCell
// leaves the price null when it is unknown.
void TBookReturnSet::AppendReturn(const RBookLoan& loan, const QDate& returnDate) {
    TDataSet* ds = DataSet();
    ds->Append();
    FieldByName(QStringLiteral("Id"))->SetValue(loan.Id);
    FieldByName(QStringLiteral("ReaderId"))->SetValue(loan.ReaderId);
    FieldByName(QStringLiteral("LoanDate"))->SetValue(desk::DateCell(loan.LoanDate));
    FieldByName(QStringLiteral("Loanman"))->SetValue(loan.Loanman);
    FieldByName(QStringLiteral("BookId"))->SetValue(loan.BookId);
    FieldByName(QStringLiteral("BookCode"))->SetValue(loan.BookCode);
    FieldByName(QStringLiteral("BookName"))->SetValue(loan.BookName);
    FieldByName(QStringLiteral("BookISBN"))->SetValue(loan.BookISBN);
    FieldByName(QStringLiteral("BookAuthor"))->SetValue(loan.BookAuthor);
    FieldByName(QStringLiteral("BookPrice"))->SetValue(desk::MoneyCell(loan.BookPrice));
    FieldByName(QStringLiteral("BookAppendix"))->SetValue(loan.BookAppendix);
    FieldByName(QStringLiteral("BookPublisher"))->SetValue(loan.BookPublisher);
    FieldByName(QStringLiteral("ShldReturnDate"))->SetValue(desk::DateCell(loan.ShldretDate));
    FieldByName(QStringLiteral("ReturnDate"))->SetValue(desk::DateCell(returnDate));
    // The book fine rate is read when the row is appended, so the charge is fixed then. SetOverdue
    // writes days and charge only when the days are positive and clears both otherwise, so a loan
    // returned on time shows empty cells.
    desk::SetOverdue(ds, loanrule::OverdueDays(loan.ShldretDate, returnDate),
                     loanrule::FineRate(desk::TItemKind::Book));
    ds->Post();
}

// Every collected return carries the current operator's login id as both Returnman and Fineman.
RBookReturns TBookReturnSet::CollectReturns(int payType, const QString& fineNote, const QDate& fineDate,
                                            bool markedOnly) const {
    return desk::CollectReturnRows(DataSet(), kColumns, payType, fineNote, fineDate, markedOnly);
}

// The sum is rounded to cents.
double TBookReturnSet::TotalOverfund(bool markedOnly) const {
    return desk::TotalOverfund(DataSet(), markedOnly);
}

bool TBookReturnSet::HasMarks() const {
    return desk::HasMarks(DataSet());
}

// Mark matches on BookId, not on the loan id. Because rows that are already marked are skipped,
// two loans of the same book take two scans.
bool TBookReturnSet::Mark(int itemId) {
    return desk::MarkRow(DataSet(), QStringLiteral("BookId"), itemId);
}

bool TBookReturnSet::SaveReturns(const RBookReturns& returns, QString* message, TDatabase& db) {
    return desk::SaveReturnRows(desk::TItemKind::Book, returns, message, db);
}
