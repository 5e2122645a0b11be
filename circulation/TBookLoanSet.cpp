/*
 * Holds the books waiting at the loan desk as rows of an in-memory dataset, one posted row per
 * copy. AppendLoan fills a row from the book and the reader and works out its due date,
 * SetLoanDate can move every row to another loan date, CollectLoans reads the rows back into loan
 * records in row order, and SaveLoans hands those records to the shared desk save as book rows.
 * The rows carry no database state: each is written only through SaveLoans.
 */
#include "circulation/TBookLoanSet.h"

#include "circulation/TDeskRows.h"
#include "circulation/TDeskSave.h"
#include "circulation/TLoanQueryParts.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"
#include "holdings/RReader.h"

TBookLoanSet::TBookLoanSet(QObject* owner) : TZxClientDataSet(owner) {
    AddFieldDef(TFieldKind::Integer, QStringLiteral("Id"), 0, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("BookId"), 0, false);
    AddFieldDef(TFieldKind::Text, QStringLiteral("BookCode"), 50, true, QStringLiteral("图书编号"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("BookName"), 50, true, QStringLiteral("图书名称"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("BookISBN"), 50, true, QStringLiteral("ISBN"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("BookAuthor"), 50, true, QStringLiteral("作者"));
    AddFieldDef(TFieldKind::Float, QStringLiteral("BookPrice"), 0, true, QStringLiteral("价格"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("BookAppendix"), 50, true, QStringLiteral("附件"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("BookPublisher"), 50, true, QStringLiteral("出版社"));
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("ShldretDate"), 0, true, QStringLiteral("应还日期"));
    AddFieldDef(TFieldKind::Integer, QStringLiteral("ReaderId"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("LoanDate"), 0, false, QStringLiteral("借阅日期"));
    // The dataset is created only after every field is defined, and display widths are fitted only
    // once the dataset exists.
    CreateDataSet();
    loanquery::FitDisplayWidths(*DataSet());
}

TBookLoanSet::~TBookLoanSet() = default;

void TBookLoanSet::AppendLoan(const RLoanItem& book, const RReader& reader, const QDate& loanDate) {
    TDataSet* ds = DataSet();
    ds->Append();
    // Id 0 marks a loan that has not been written yet.
    FieldByName(QStringLiteral("Id"))->SetValue(0);
    FieldByName(QStringLiteral("BookId"))->SetValue(book.Id);
    FieldByName(QStringLiteral("BookCode"))->SetValue(book.Code);
    FieldByName(QStringLiteral("BookName"))->SetValue(book.Name);
    FieldByName(QStringLiteral("BookISBN"))->SetValue(book.Isbn);
    FieldByName(QStringLiteral("BookAuthor"))->SetValue(book.Author);
    FieldByName(QStringLiteral("BookPrice"))->SetValue(desk::MoneyCell(book.Price));
    FieldByName(QStringLiteral("BookAppendix"))->SetValue(book.Appendix);
    FieldByName(QStringLiteral("BookPublisher"))->SetValue(book.Publisher);
    FieldByName(QStringLiteral("LoanDate"))->SetValue(desk::DateCell(loanDate));
    // The due date comes from the loan date plus the loan days of the reader's kind for books, as
    // worked out by loanrule.
    FieldByName(QStringLiteral("ShldretDate"))
        ->SetValue(
            desk::DateCell(loanrule::DueAtLoan(loanDate, loanrule::LoanDays(reader, desk::TItemKind::Book))));
    // ReaderId is kept on each row, so one desk session can carry rows for more than one reader.
    FieldByName(QStringLiteral("ReaderId"))->SetValue(reader.Id);
    ds->Post();
}

void TBookLoanSet::SetLoanDate(const QDate& loanDate) {
    desk::MoveLoanDates(DataSet(), loanDate);
}

// The operator id is read once, before the loop, and stamped on every record. ShldretDate is taken
// as stored in the row and is not worked out again here.
RBookLoanXs TBookLoanSet::CollectLoans() const {
    RBookLoanXs out;
    const QString loanman = desk::OperatorId();
    desk::ForEachRow(DataSet(), [&] {
        RBookLoanX x;
        x.Id = FieldByName(QStringLiteral("Id"))->AsInteger();
        x.BookId = FieldByName(QStringLiteral("BookId"))->AsInteger();
        x.LoanDate = desk::DateOf(FieldByName(QStringLiteral("LoanDate")));
        x.ShldretDate = desk::DateOf(FieldByName(QStringLiteral("ShldretDate")));
        x.ReaderId = FieldByName(QStringLiteral("ReaderId"))->AsInteger();
        x.Loanman = loanman;
        out.push_back(x);
    });
    return out;
}

// Static, so a caller can save collected loans without a set. The database defaults to the global
// one.
bool TBookLoanSet::SaveLoans(const RBookLoanXs& loans, QString* message, TDatabase& db) {
    return desk::SaveLoanRows(desk::TItemKind::Book, desk::LoanRowsOf(loans), message, db);
}
