/*
 * Lists write-offs of one item kind for searching and reading back. The constructor declares the
 * columns, some visible with captions and some hidden keys. SearchSql turns the criteria held in
 * the TWriteoffWhere into one joined select, and Search opens it. ReadBook and ReadJournal copy
 * the current row into a record. The kind is fixed at construction and picks both the columns and
 * the select, so ReadBook needs a book query and ReadJournal a journal query.
 */
#include "circulation/writeoff/TWriteoffQuery.h"

#include "circulation/desk/TDeskRows.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "circulation/writeoff/TWriteoffWhere.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSqlFormat.h"

namespace {

bool isBook(desk::TItemKind kind) {
    return kind == desk::TItemKind::Book;
}

}  // namespace

TWriteoffQuery::TWriteoffQuery(desk::TItemKind kind)
    : kind_(kind), where_(std::make_unique<TWriteoffWhere>()) {
    using K = TFieldKind;
    // Only text fields take a width: 50 by default, 20 for sex and payment type. Every other kind
    // is passed -1.
    auto shown = [this](K k, const char* name, const char* caption, int width = 50) {
        AddField(k, QString::fromLatin1(name), k == K::Text ? width : -1, true, QString::fromUtf8(caption));
    };
    // Hidden fields are integers that carry keys for reading rows back; they get no caption.
    auto hidden = [this](const char* name) { AddField(K::Integer, QString::fromLatin1(name), -1, false); };
    hidden("Id");
    shown(K::DateTime, "OffDate", "注销日期");
    shown(K::Text, "Offman", "注销经手");
    // Book rows carry author and publisher. Journal rows carry a year/issue number instead.
    if (isBook(kind)) {
        hidden("BookId");
        shown(K::Text, "BookCode", "图书编号");
        shown(K::Text, "BookName", "图书名称");
        shown(K::Text, "BookISBN", "ISBN");
        shown(K::Text, "BookAuthor", "作者");
        shown(K::Float, "BookPrice", "价格");
        shown(K::Text, "BookAppendix", "附件");
        shown(K::Text, "BookPublisher", "出版社");
    } else {
        hidden("JourId");
        shown(K::Text, "JourCode", "期刊编号");
        shown(K::Text, "JourName", "期刊名称");
        shown(K::Text, "JourISSN", "ISSN");
        shown(K::Float, "JourPrice", "价格");
        shown(K::Text, "JourAppendix", "附件");
        shown(K::Text, "JourYearNo", "年度期号");
    }
    hidden("ReaderId");
    shown(K::Text, "ReaderCode", "读者编号");
    shown(K::Text, "ReaderName", "读者姓名");
    shown(K::Text, "ReaderSex", "性别", 20);
    shown(K::Text, "ReaderDept", "读者部门");
    // These reader columns are declared for books only, and only the book select returns tel, add
    // date, deposit, kind and state.
    if (isBook(kind)) {
        shown(K::Text, "ReaderTel", "联系电话");
        shown(K::DateTime, "ReaderAdddate", "登记日期");
        shown(K::Float, "ReaderDeposit", "押金余额");
        shown(K::Text, "ReaderKind", "读者类别");
        shown(K::Text, "ReaderState", "读者状态");
    }
    shown(K::Text, "Reason", "注销原因");
    shown(K::Float, "Finefund", "罚款金额");
    shown(K::Text, "Finetype", "支付方式", 20);
    // Read by the undo tab, not shown.
    hidden("LoanId");
    hidden("PaytypeId");
    // Runs after the last AddField, so the widths are fitted over the full column list.
    loanquery::FitDisplayWidths(*Query());
}

TWriteoffQuery::~TWriteoffQuery() = default;

// The base condition keeps only rows whose key for this kind is set. Each criterion is chained
// onto the condition so far through its "%s and …" pattern. The date range includes Offdate1 but
// excludes Offdate2 (strict <). Price and fine ranges include both ends. The criterion names
// differ from the columns in places: Offreason filters o.Reason and FinetypeId filters
// f.PaytypeId.
QString TWriteoffQuery::SearchSql() const {
    const bool book = isBook(kind_);
    auto f = [this](const char* name) { return where_->FieldByName(QString::fromLatin1(name)); };
    TSqlWhere w(book ? QStringLiteral(" where (not (o.BookId is null)) ")
                     : QStringLiteral(" where (not (o.JourId is null)) "));
    w.Date(QStringLiteral("%s and o.Offdate>=%s"), f("Offdate1"));
    w.DateUntil(QStringLiteral("%s and o.Offdate<%s"), f("Offdate2"));
    w.Text(QStringLiteral("%s and o.Offman='%s'"), f("Offman"));
    // Filters on the loan's reader. A shelf write-off has no loan, so l.ReaderId is null and such
    // rows drop out once a reader is chosen.
    w.Integer(QStringLiteral("%s and l.ReaderId=%d"), f("ReaderId"));
    if (book) {
        w.Contains(QStringLiteral("b.Code"), f("BookCode"));
        w.Contains(QStringLiteral("b.ISBN"), f("BookISBN"));
        w.Contains(QStringLiteral("b.Name"), f("BookName"));
        w.Float(QStringLiteral("%s and b.Price>=%f"), f("BookPrice1"));
        w.Float(QStringLiteral("%s and b.Price<=%f"), f("BookPrice2"));
    } else {
        // The journal select also aliases its table as b, so the journal criteria reuse the b.*
        // column names.
        w.Contains(QStringLiteral("b.Code"), f("JourCode"));
        w.Contains(QStringLiteral("b.Name"), f("JourName"));
        w.Contains(QStringLiteral("b.ISSN"), f("JourISSN"));
        w.Float(QStringLiteral("%s and b.Price>=%f"), f("JourPrice1"));
        w.Float(QStringLiteral("%s and b.Price<=%f"), f("JourPrice2"));
    }
    // Write-offs without a fine row have a null f.Finefund, so setting either bound drops them.
    w.Float(QStringLiteral("%s and f.Finefund>=%f"), f("Finefund1"));
    w.Float(QStringLiteral("%s and f.Finefund<=%f"), f("Finefund2"));
    w.Contains(QStringLiteral("r.Code"), f("ReaderCode"));
    w.Contains(QStringLiteral("r.Name"), f("ReaderName"));
    w.Integer(QStringLiteral("%s and r.KindId=%d"), f("ReaderKindId"));
    w.Text(QStringLiteral("%s and r.Dept='%s'"), f("ReaderDept"));
    w.Contains(QStringLiteral("o.Reason"), f("Offreason"));
    w.Integer(QStringLiteral("%s and f.PaytypeId=%d"), f("FinetypeId"));
    // Every join is a left join, so a write-off still lists when it has no loan, fine, payment
    // type, reader, reader kind or state. The book select joins one more table than the journal
    // one (reader state).
    const QString select =
        book ? QStringLiteral(
                   "select o.*, f.Finefund, f.PaytypeId, b.Code as BookCode, b.Name as BookName, b.ISBN as "
                   "BookISBN, b.Author as BookAuthor, b.Price as BookPrice, b.Appendix as BookAppendix, "
                   "b.Publisher as BookPublisher, l.ReaderId, r.Code as ReaderCode, r.Name as ReaderName, "
                   "r.Tel as ReaderTel, r.Sex as ReaderSex, r.Dept as ReaderDept, r.Adddate as "
                   "ReaderAdddate, r.Deposit as ReaderDeposit, k.Name as ReaderKind, t.Name as "
                   "ReaderState, n.Name as Finetype  from (((((((writeoffs o left join books b on "
                   "b.Id=o.BookId) left join fines f on f.OffId=o.Id) left join finetypes n on "
                   "n.Id=f.PaytypeId) left join loans l on l.Id=o.LoanId) left join readers r on "
                   "r.Id=l.ReaderId) left join readerskind k on k.Id=r.KindId) left join readerstate t on "
                   "t.Id=r.StateId)")
             : QStringLiteral(
                   "select o.*, f.Finefund, f.PaytypeId, b.Code as JourCode, b.Name as JourName, b.ISSN as "
                   "JourISSN, b.Price as JourPrice, b.Appendix as JourAppendix, b.YearNo as JourYearNo, "
                   "l.ReaderId, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, r.Dept as "
                   "ReaderDept, k.Name as ReaderKindName, n.Name as Finetype  from ((((((writeoffs o left "
                   "join journals b on b.Id=o.JourId) left join fines f on f.OffId=o.Id) left join "
                   "finetypes n on n.Id=f.PaytypeId) left join loans l on l.Id=o.LoanId) left join readers "
                   "r on r.Id=l.ReaderId) left join readerskind k on k.Id=r.KindId)");
    // The latest write-offs first: the one to undo is usually among them.
    return select + w.Condition() + QStringLiteral(" order by o.Offdate desc, o.Id desc");
}

// Reruns the select with whatever criteria Where holds now.
void TWriteoffQuery::Search() {
    OpenSql(SearchSql());
}

// Fills the fields shared by books and journals.
void TWriteoffQuery::readBase(RWriteoffBase* r) const {
    auto f = [this](const char* name) { return FieldByName(QString::fromLatin1(name)); };
    // A null column becomes an empty optional rather than 0.
    auto optionalInt = [&f](const char* name) {
        return f(name)->IsNull() ? std::optional<int>() : std::optional<int>(f(name)->AsInteger());
    };
    r->Id = f("Id")->AsInteger();
    r->OffDate = desk::DateOf(f("OffDate"));
    r->Offman = f("Offman")->AsString();
    // A null LoanId marks a copy written off from the shelf. Save and Undo decide "lent" from it.
    r->LoanId = optionalInt("LoanId");
    r->ReaderId = optionalInt("ReaderId");
    r->ReaderCode = f("ReaderCode")->AsString();
    r->ReaderName = f("ReaderName")->AsString();
    r->ReaderSex = f("ReaderSex")->AsString();
    r->ReaderDept = f("ReaderDept")->AsString();
    r->Reason = f("Reason")->AsString();
    r->Finefund = desk::MoneyOf(f("Finefund"));
    r->PaytypeId = optionalInt("PaytypeId");
    r->Finetype = f("Finetype")->AsString();
}

RBookOff TWriteoffQuery::ReadBook() const {
    RBookOff r;
    readBase(&r);
    auto f = [this](const char* name) { return FieldByName(QString::fromLatin1(name)); };
    r.ReaderKind = f("ReaderKind")->AsString();
    r.ReaderState = f("ReaderState")->AsString();
    r.ReaderTel = f("ReaderTel")->AsString();
    r.ReaderAdddate = desk::DateOf(f("ReaderAdddate"));
    r.ReaderDeposit = desk::MoneyOf(f("ReaderDeposit"));
    // BookId is assigned only when the column is not null; otherwise the record keeps its default.
    if (!f("BookId")->IsNull()) r.BookId = f("BookId")->AsInteger();
    r.BookCode = f("BookCode")->AsString();
    r.BookName = f("BookName")->AsString();
    r.BookAuthor = f("BookAuthor")->AsString();
    r.BookISBN = f("BookISBN")->AsString();
    r.BookPublisher = f("BookPublisher")->AsString();
    r.BookAppendix = f("BookAppendix")->AsString();
    r.BookPrice = desk::MoneyOf(f("BookPrice"));
    return r;
}

RJouroff TWriteoffQuery::ReadJournal() const {
    RJouroff r;
    readBase(&r);
    auto f = [this](const char* name) { return FieldByName(QString::fromLatin1(name)); };
    // JourId follows the same null rule as BookId in ReadBook.
    if (!f("JourId")->IsNull()) r.JourId = f("JourId")->AsInteger();
    r.JourCode = f("JourCode")->AsString();
    r.JourName = f("JourName")->AsString();
    r.JourISSN = f("JourISSN")->AsString();
    r.JourAppendix = f("JourAppendix")->AsString();
    r.JourYearNo = f("JourYearNo")->AsString();
    r.JourPrice = desk::MoneyOf(f("JourPrice"));
    return r;
}
