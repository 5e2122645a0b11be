/*
 * Lists fines from four selects joined by union all: overdue books, overdue journals, written-off
 * books and written-off journals. Each select is followed by the same criteria text, and the whole
 * list is ordered by Bizdate, which is the loan date for an overdue fine and the write-off date
 * for the others. TFineQueryWhere holds one pending row of criteria that SearchSql turns into
 * extra clauses. The constructor declares the result fields in grid order, ReadCurrent maps the
 * current row to an RFine, and SaveFineRow writes through fine::Collect and then patches the shown
 * row.
 */
#include "circulation/money/TFineQuery.h"

#include "circulation/desk/RReturn.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/money/TFineSave.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSqlFormat.h"

namespace {

// The four parts of the union, each followed by the same condition. The columns take the names
// of the first; an overdue fine has a loan and no write-off, a write-off fine the other way
// round, so every fine comes out in exactly one part.
const char* const kOverdueBooks =
    "select '图书' as Booktype, '图书逾期归还' as Finetype, f.OffId, f.LoanId, f.PaytypeId, l.Loandate as "
    "Bizdate, f.Finedate, n.Name as Paytype, f.Finefund, f.Fineman, l.LoanDate, l.ShldretDate, l.ReturnDate, "
    "l.Overfund as Shldfund, l.ReaderId, f.Id, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as "
    "ReaderSex, "
    "r.Dept as ReaderDept, r.Adddate as ReaderAdddate, k.Name as ReaderKindName, t.Name as ReaderState, "
    "r.Tel "
    "as ReaderTel, r.Deposit as ReaderDeposit, l.BookId, b.Code as BookCode, b.Name as BookName, b.ISBN as "
    "BookISBN, b.Author as BookAuthor, b.Price as BookPrice, b.Appendix as BookAppendix, b.Publisher as "
    "BookPublisher, f.Finenote  from ((((((fines f left join loans l on l.Id=f.LoanId) left join readers r "
    "on "
    "r.Id=l.ReaderId) left join books b on b.Id=l.BookId) left join finetypes n on n.Id=f.PaytypeId) left "
    "join readerskind k on k.Id=r.KindId) left join readerstate t on t.Id=r.StateId) where not (l.BookId is "
    "null)";
// Same joins as the book part but on JourId and journals; by position, ISSN and Editor land in the
// BookISBN and BookAuthor columns.
const char* const kOverdueJournals =
    "select '期刊', '期刊逾期归还', f.OffId, f.LoanId, f.PaytypeId, l.Loandate, f.Finedate, n.Name, "
    "f.Finefund, f.Fineman, l.LoanDate, l.ShldretDate, l.ReturnDate, l.Overfund, l.ReaderId, f.Id, r.Code, "
    "r.Name, r.Sex, r.Dept, r.Adddate, k.Name, t.Name, r.Tel, r.Deposit, l.JourId, b.Code, b.Name, b.ISSN, "
    "b.Editor, b.Price, b.Appendix, b.Publisher, f.Finenote  from ((((((fines f left join loans l on "
    "l.Id=f.LoanId) left join readers r on r.Id=l.ReaderId) left join journals b on b.Id=l.JourId) left join "
    "finetypes n on n.Id=f.PaytypeId) left join readerskind k on k.Id=r.KindId) left join readerstate t on "
    "t.Id=r.StateId) where not (l.JourId is null)";
// A write-off fine reaches its loan through writeoffs.LoanId, not fines.LoanId; Bizdate is the
// write-off date, and Shldfund is filled from Finefund itself, so the due amount equals the stored
// fine.
const char* const kOffBooks =
    "select '图书', '图书注销', f.OffId, f.LoanId, f.PaytypeId, w.Offdate, f.Finedate, n.Name, f.Finefund, "
    "f.Fineman, l.LoanDate, l.ShldretDate, l.ReturnDate, f.Finefund, l.ReaderId, f.Id, r.Code, r.Name, "
    "r.Sex, "
    "r.Dept, r.Adddate, k.Name, t.Name, r.Tel, r.Deposit, l.BookId, b.Code, b.Name, b.ISBN, b.Author, "
    "b.Price, b.Appendix, b.Publisher, f.Finenote  from (((((((fines f left join writeoffs w on "
    "w.Id=f.OffId) left join loans l on l.Id=w.LoanId) left join readers r on r.Id=l.ReaderId) left join "
    "books b on b.Id=l.BookId) left join finetypes n on n.Id=f.PaytypeId) left join readerskind k on "
    "k.Id=r.KindId) left join readerstate t on t.Id=r.StateId) where not (l.BookId is null)";
// Journal counterpart of the written-off book part, with the same joins through writeoffs.
const char* const kOffJournals =
    "select '期刊', '期刊注销', f.OffId, f.LoanId, f.PaytypeId, w.Offdate, f.Finedate, n.Name, f.Finefund, "
    "f.Fineman, l.LoanDate, l.ShldretDate, l.ReturnDate, f.Finefund, l.ReaderId, f.Id, r.Code, r.Name, "
    "r.Sex, "
    "r.Dept, r.Adddate, k.Name, t.Name, r.Tel, r.Deposit, l.JourId, b.Code, b.Name, b.ISSN, b.Editor, "
    "b.Price, b.Appendix, b.Publisher, f.Finenote  from (((((((fines f left join writeoffs w on "
    "w.Id=f.OffId) left join loans l on l.Id=w.LoanId) left join readers r on r.Id=l.ReaderId) left join "
    "journals b on b.Id=l.JourId) left join finetypes n on n.Id=f.PaytypeId) left join readerskind k on "
    "k.Id=r.KindId) left join readerstate t on t.Id=r.StateId) where not (l.JourId is null)";

// A null date field gives an invalid QDate, which the callers read as not set; for example, a null
// Finedate marks an unpaid fine.
QDate dateOf(const TField* f) {
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

}  // namespace

// Five hidden criteria; CreateTable builds the single pending row that Set fills and SearchSql
// reads.
TFineQueryWhere::TFineQueryWhere(QObject* owner) : TCustomWhere(owner) {
    AddFieldDef(TFieldKind::Integer, QStringLiteral("PaytypeId"), 0, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("ReaderId"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Finedate1"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Finedate2"), 0, false);
    AddFieldDef(TFieldKind::Text, QStringLiteral("Fineman"), 30, false);
    CreateTable();
}

TFineQueryWhere::~TFineQueryWhere() = default;

void TFineQueryWhere::Set(const QString& name, const QVariant& value) {
    FieldByName(name)->SetValue(value);
}

// The order of the fields here is the grid's column order; hidden ids are still read by
// ReadCurrent and used to locate rows in SaveFineRow.
TFineQuery::TFineQuery() : where_(std::make_unique<TFineQueryWhere>()) {
    using K = TFieldKind;
    auto hidden = [this](K kind, const char* name, int width = -1) {
        return AddField(kind, QString::fromLatin1(name), width, false);
    };
    // Only Text fields take a width (50 unless given); every other kind passes -1.
    auto shown = [this](K kind, const char* name, const char* caption, int width = 50) {
        return AddField(kind, QString::fromLatin1(name), kind == K::Text ? width : -1, true,
                        QString::fromUtf8(caption));
    };
    hidden(K::Integer, "Id");
    hidden(K::Integer, "OffId");
    hidden(K::Integer, "LoanId");
    hidden(K::Integer, "PaytypeId");
    shown(K::Text, "Paytype", "支付方式");
    shown(K::DateTime, "Finedate", "罚款日期");
    shown(K::Text, "Finetype", "罚款原因");
    shown(K::Float, "Finefund", "罚款金额");
    shown(K::Text, "Fineman", "罚款经手");
    hidden(K::Integer, "ReaderId");
    shown(K::Text, "ReaderCode", "读者编号");
    shown(K::Text, "ReaderName", "读者姓名");
    shown(K::Text, "ReaderSex", "性别");
    shown(K::Text, "ReaderKindName", "读者类别");
    shown(K::Text, "ReaderTel", "联系电话");
    shown(K::Text, "ReaderDept", "部门");
    // ReaderState is the one shown text column narrowed to 30.
    shown(K::Text, "ReaderState", "读者状态", 30);
    shown(K::Float, "ReaderDeposit", "押金余额");
    shown(K::DateTime, "ReaderAdddate", "登记日期");
    hidden(K::Integer, "BookId");
    shown(K::Text, "BookCode", "书刊编号");
    shown(K::Text, "BookName", "书刊名称");
    shown(K::Text, "BookISBN", "ISBN/ISSN");
    shown(K::Text, "BookAuthor", "作者");
    shown(K::Float, "BookPrice", "价格");
    shown(K::Text, "BookAppendix", "附件");
    shown(K::Text, "BookPublisher", "出版社");
    // Booktype and Shldfund have captions but stay hidden; ReadCurrent still reads them for the
    // edit form.
    AddField(K::Text, QStringLiteral("Booktype"), 20, false, QStringLiteral("书刊类别"));
    shown(K::DateTime, "LoanDate", "借阅日期");
    shown(K::DateTime, "ShldretDate", "应还日期");
    shown(K::DateTime, "ReturnDate", "实还日期");
    AddField(K::Float, QStringLiteral("Shldfund"), -1, false, QStringLiteral("应收罚金"));
    // Bizdate is never shown, but the union's order by names it, so it must exist in the result.
    AddField(K::DateTime, QStringLiteral("Bizdate"), -1, false);
    AddField(K::Text, QStringLiteral("Finenote"), 250, false);
    // Widths are fitted only after every field exists.
    loanquery::FitDisplayWidths(*Query());
}

TFineQuery::~TFineQuery() = default;

QString TFineQuery::SearchSql() const {
    // Looks up a criterion in the pending row, not in the result fields.
    auto f = [this](const char* name) { return where_->FieldByName(QString::fromLatin1(name)); };
    // Each part already has its own where clause: the criteria follow it with " and ".
    TSqlWhere w(QStringLiteral(" "));
    // A criterion left null or empty adds no clause.
    w.Integer(QStringLiteral("%s and f.PaytypeId=%d"), f("PaytypeId"));
    // Filters on r.Id, the joined reader, so the reader matches whether it comes through the
    // fine's loan or through the write-off's loan.
    w.Integer(QStringLiteral("%s and r.Id=%d"), f("ReaderId"));
    w.Date(QStringLiteral("%s and f.Finedate>=%s"), f("Finedate1"));
    // The upper bound is strict ("<"), so the day it takes from DateUntil decides which is the
    // last fine date included.
    w.DateUntil(QStringLiteral("%s and f.Finedate<%s"), f("Finedate2"));
    w.Text(QStringLiteral("%s and f.Fineman='%s'"), f("Fineman"));
    // A condition that is only the separator space counts as empty, so with no criteria set each
    // part ends at its own where clause.
    const QString cond = w.Condition().trimmed().isEmpty() ? QString() : w.Condition();
    const QString unionAll = QStringLiteral(" union all ");
    // The condition is appended after each of the four parts because each has its own where; the
    // single order by then sorts the whole union.
    return QString::fromUtf8(kOverdueBooks) + cond + unionAll + QString::fromUtf8(kOverdueJournals) + cond +
           unionAll + QString::fromUtf8(kOffBooks) + cond + unionAll + QString::fromUtf8(kOffJournals) +
           cond + QStringLiteral(" order by Bizdate");
}

void TFineQuery::Search() {
    OpenSql(SearchSql());
}

// ReadCurrent fills the record in the shape the edit form and fine::Save use.
RFine TFineQuery::ReadCurrent() const {
    auto f = [this](const char* name) { return FieldByName(QString::fromLatin1(name)); };
    // A null column gives an empty optional, so an overdue fine comes back without OffId and a
    // write-off fine without LoanId.
    auto optInt = [&f](const char* name) {
        return f(name)->IsNull() ? std::optional<int>() : std::optional<int>(f(name)->AsInteger());
    };
    RFine r;
    r.Id = f("Id")->AsInteger();
    r.OffId = optInt("OffId");
    r.LoanId = optInt("LoanId");
    r.Finedate = dateOf(f("Finedate"));
    r.PaytypeId = f("PaytypeId")->AsInteger();
    r.Paytype = f("Paytype")->AsString();
    r.Finetype = f("Finetype")->AsString();
    r.Finefund = f("Finefund")->AsFloat();
    r.Fineman = f("Fineman")->AsString();
    r.Finenote = f("Finenote")->AsString();
    r.ReaderId = optInt("ReaderId");
    r.ReaderCode = f("ReaderCode")->AsString();
    r.ReaderName = f("ReaderName")->AsString();
    r.ReaderSex = f("ReaderSex")->AsString();
    r.ReaderDept = f("ReaderDept")->AsString();
    r.ReaderKindName = f("ReaderKindName")->AsString();
    r.ReaderState = f("ReaderState")->AsString();
    r.ReaderTel = f("ReaderTel")->AsString();
    // The deposit and the price become optional amounts, which the edit form shows empty when
    // absent.
    r.ReaderDeposit = desk::MoneyOf(f("ReaderDeposit"));
    r.ReaderAdddate = dateOf(f("ReaderAdddate"));
    r.BookId = optInt("BookId");
    r.BookCode = f("BookCode")->AsString();
    r.BookName = f("BookName")->AsString();
    r.BookISBN = f("BookISBN")->AsString();
    r.BookAppendix = f("BookAppendix")->AsString();
    r.BookPrice = desk::MoneyOf(f("BookPrice"));
    r.Booktype = f("Booktype")->AsString();
    r.LoanDate = dateOf(f("LoanDate"));
    r.ShldretDate = dateOf(f("ShldretDate"));
    r.ReturnDate = dateOf(f("ReturnDate"));
    // Shldfund is the due amount shown in red on the edit form.
    r.Shldfund = f("Shldfund")->AsFloat();
    return r;
}

bool TFineQuery::SaveFineRow(RFine& fine, QString* message) {
    // The database write comes first; the grid is patched only after it succeeds, so a refused
    // collection leaves the list unchanged.
    if (!fine::Collect(fine, message, Database())) return false;
    TDataSet* ds = DataSet();
    // When the set is closed or the fine's row is gone, nothing is patched, but the save has
    // already succeeded and true is returned.
    if (ds->Active() && ds->Locate(QStringLiteral("Id"), fine.Id)) {
        ds->Edit();
        FieldByName(QStringLiteral("PaytypeId"))->SetValue(fine.PaytypeId);
        FieldByName(QStringLiteral("Paytype"))->SetValue(fine.Paytype);
        FieldByName(QStringLiteral("Finefund"))->SetValue(fine.Finefund);
        // An invalid date is written as null, the same marker the query uses for an unpaid fine.
        FieldByName(QStringLiteral("Finedate"))
            ->SetValue(fine.Finedate.isValid() ? QVariant(fine.Finedate) : QVariant());
        FieldByName(QStringLiteral("Fineman"))->SetValue(fine.Fineman);
        FieldByName(QStringLiteral("Finenote"))->SetValue(fine.Finenote);
        // Only these six fine columns change; the reader's deposit and every other column keep the
        // values from the last search.
        ds->Post();
    }
    return true;
}
