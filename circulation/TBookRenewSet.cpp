/*
 * Holds the book loans picked for renewal at the desk as rows of an in-memory dataset. AppendRenew
 * copies a loan into a posted row with its current due date and the days it is overdue at the
 * renewal date. CollectRenews turns each row back into a loan record whose new due date is worked
 * out only at that point, from the stored due date, the renewal date and the renew days.
 * SaveRenews passes those records to the shared desk save as book rows.
 */
#include "circulation/TBookRenewSet.h"

#include "circulation/TDeskRows.h"
#include "circulation/TDeskSave.h"
#include "circulation/TLoanQueryParts.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"

TBookRenewSet::TBookRenewSet(QObject* owner) : TZxClientDataSet(owner) {
    using K = TFieldKind;
    // Unlike the loan set, Id holds the id of an existing loan, which the renewal is written
    // against.
    AddFieldDef(K::Integer, QStringLiteral("Id"), 0, false);
    AddFieldDef(K::DateTime, QStringLiteral("LoanDate"), 0, true, QStringLiteral("借阅日期"));
    AddFieldDef(K::Text, QStringLiteral("Loanman"), 50, true, QStringLiteral("借阅经手"));
    AddFieldDef(K::Integer, QStringLiteral("BookId"), 0, false);
    AddFieldDef(K::Text, QStringLiteral("BookCode"), 50, true, QStringLiteral("图书编号"));
    AddFieldDef(K::Text, QStringLiteral("BookName"), 50, true, QStringLiteral("图书名称"));
    AddFieldDef(K::Text, QStringLiteral("BookISBN"), 50, true, QStringLiteral("ISBN"));
    AddFieldDef(K::Text, QStringLiteral("BookAuthor"), 50, true, QStringLiteral("作者"));
    AddFieldDef(K::Float, QStringLiteral("BookPrice"), 0, true, QStringLiteral("价格"));
    AddFieldDef(K::Text, QStringLiteral("BookAppendix"), 50, true, QStringLiteral("附件"));
    AddFieldDef(K::Text, QStringLiteral("BookPublisher"), 50, true, QStringLiteral("出版社"));
    AddFieldDef(K::DateTime, QStringLiteral("RenewDate"), 0, true, QStringLiteral("续借日期"));
    // ShldReturnDate keeps the loan's old due date. The new one exists only in the records that
    // CollectRenews returns.
    AddFieldDef(K::DateTime, QStringLiteral("ShldReturnDate"), 0, true, QStringLiteral("应还日期"));
    AddFieldDef(K::Integer, QStringLiteral("Overdays"), 0, true, QStringLiteral("超期天数"));
    CreateDataSet();
    loanquery::FitDisplayWidths(*DataSet());
}

TBookRenewSet::~TBookRenewSet() = default;

void TBookRenewSet::AppendRenew(const RBookLoan& loan, const QDate& renewDate) {
    TDataSet* ds = DataSet();
    ds->Append();
    FieldByName(QStringLiteral("Id"))->SetValue(loan.Id);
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
    FieldByName(QStringLiteral("RenewDate"))->SetValue(desk::DateCell(renewDate));
    // Overdays is fixed here against the renewal date given at append. CollectRenews reads it back
    // as stored and does not count it again for its own renewal date.
    FieldByName(QStringLiteral("Overdays"))->SetValue(loanrule::OverdueDays(loan.ShldretDate, renewDate));
    ds->Post();
}

// Each record copies the row's book and loan fields and takes the renewal date and the renewing
// operator from this call. The operator id is read once, before the loop.
RBookLoans TBookRenewSet::CollectRenews(const QDate& renewDate, int reletDays) const {
    RBookLoans out;
    const QString renewman = desk::OperatorId();
    desk::ForEachRow(DataSet(), [&] {
        RBookLoan r;
        r.Id = FieldByName(QStringLiteral("Id"))->AsInteger();
        r.LoanDate = desk::DateOf(FieldByName(QStringLiteral("LoanDate")));
        r.Loanman = FieldByName(QStringLiteral("Loanman"))->AsString();
        r.BookId = FieldByName(QStringLiteral("BookId"))->AsInteger();
        r.BookCode = FieldByName(QStringLiteral("BookCode"))->AsString();
        r.BookName = FieldByName(QStringLiteral("BookName"))->AsString();
        r.BookISBN = FieldByName(QStringLiteral("BookISBN"))->AsString();
        r.BookAuthor = FieldByName(QStringLiteral("BookAuthor"))->AsString();
        r.BookPrice = desk::MoneyOf(FieldByName(QStringLiteral("BookPrice")));
        r.BookAppendix = FieldByName(QStringLiteral("BookAppendix"))->AsString();
        r.BookPublisher = FieldByName(QStringLiteral("BookPublisher"))->AsString();
        r.OverDays = FieldByName(QStringLiteral("Overdays"))->AsInteger();
        r.RenewDate = renewDate;
        // The new due date depends on the old one, the renewal date and reletDays. The same rows
        // collected with other arguments give other due dates.
        r.ShldretDate = loanrule::DueAtRenewal(desk::DateOf(FieldByName(QStringLiteral("ShldReturnDate"))),
                                               renewDate, reletDays);
        r.Renewman = renewman;
        out.push_back(r);
    });
    return out;
}

// Static. The database defaults to the global one.
bool TBookRenewSet::SaveRenews(const RBookLoans& renews, QString* message, TDatabase& db) {
    return desk::SaveRenewRows(desk::TItemKind::Book, desk::RenewRowsOf(renews), message, db);
}
