/*
 * Builds the loan rankings. Each kind adds its columns in its constructor and supplies a statement
 * template; CountSql fills in the row limit and the loan condition from the shared TCountWhere
 * criteria. Every template counts loans per key in a subquery, joins names onto those counts, and
 * selects its columns in the order the constructor added the fields. Execute runs the finished
 * statement and moves to the first row.
 */
#include "stats/TLoanCount.h"

#include "core/TSqlFormat.h"

namespace {

// A text column of the given characters, shown with that width.
TField* text(TLoanCount* set, const char* name, const char* caption, int width = 50, int shown = 12) {
    TField* f =
        set->AddField(TFieldKind::Text, QString::fromLatin1(name), width, true, QString::fromUtf8(caption));
    f->DisplayWidth = shown;
    return f;
}

// Non-text columns pass -1 for the width.
TField* other(TLoanCount* set, TFieldKind kind, const char* name, const char* caption, int shown = 10) {
    TField* f = set->AddField(kind, QString::fromLatin1(name), -1, true, QString::fromUtf8(caption));
    f->DisplayWidth = shown;
    return f;
}

// The group key of a reader's kind: the kind's Id, -1 for a reader without one (or with a kind
// since deleted), -2 for a loan whose reader was deleted.
const char* const kKindKey = "case when r.Id is null then -2 when k.Id is null then -1 else k.Id end";
// A reader's department: empty and missing give one group, deleted readers another.
QString deptGroup() {
    // The captions themselves stand in the department column, so the ranking shows them as
    // department values.
    return QStringLiteral(
               "case when r.Id is null then '%1' when coalesce(r.Dept, '')='' then '%2' else r.Dept end")
        .arg(QString::fromUtf8(kDeletedGroup), QString::fromUtf8(kUnspecifiedGroup));
}
// Sort rank of a department: 0 named, 1 empty or missing, 2 deleted reader.
const char* const kDeptMissing =
    "case when r.Id is null then 2 when coalesce(r.Dept, '')='' then 1 else 0 end";

}  // namespace

TLoanCount::TLoanCount() : where_(std::make_unique<TCountWhere>()) {}

TLoanCount::~TLoanCount() = default;

// Called last in each constructor, so the count is the final field, as it is the final column of
// every template.
void TLoanCount::AddCount() {
    other(this, TFieldKind::Integer, "CountQty", "累计借阅", 8);
}

QString TLoanCount::CountSql() const {
    const TField* tops = where_->FieldByName(QStringLiteral("Tops"));
    // A null Tops means no limit; a value of 20 gives " top 20 " after select.
    const QString top = tops->IsNull() ? QString() : QStringLiteral(" top %1 ").arg(tops->AsInteger());
    // ConditionStart opens the condition for the kinds that filter loans; AddPeriod adds the
    // period, and the result replaces "%cond".
    TSqlWhere cond(ConditionStart());
    where_->AddPeriod(cond);
    QString sql = Template();
    // Template() has already applied its own arg() values, so these markers are replaced as plain
    // text.
    sql.replace(QStringLiteral("%top"), top);
    sql.replace(QStringLiteral("%cond"), cond.Condition());
    return sql;
}

void TLoanCount::Execute() {
    OpenSql(CountSql());
    DataSet()->First();
}

TBookLoanCount::TBookLoanCount() {
    text(this, "Code", "图书编号", 50, 10);
    text(this, "Name", "图书名称", 50, 24);
    text(this, "ISBN", "ISBN号", 50, 14);
    text(this, "CataName", "中图类别", 50, 12);
    text(this, "Author", "作者", 50, 12);
    other(this, TFieldKind::Float, "Price", "价格", 7);
    other(this, TFieldKind::DateTime, "GetDate", "入馆日期", 10);
    AddCount();
}

QString TBookLoanCount::ConditionStart() const {
    // Only books filter here: loans without a book are skipped before counting.
    return QStringLiteral(" where (not (l.BookId is null)) ");
}

QString TBookLoanCount::Template() const {
    // Ranked by the count, equal counts in the books' own order.
    return QStringLiteral(
        "select %top b.Code, b.Name, b.ISBN, a.Name as CataName, b.Author, b.Price, b.Getdate, c.CountQty "
        "from ((select l.BookId, count(0) as CountQty from loans l %cond group by l.BookId) c "
        "inner join books b on b.Id=c.BookId) left join catalogs a on a.Id=b.CataId "
        "order by c.CountQty desc, b.Id");
}

TJourLoanCount::TJourLoanCount() {
    text(this, "Code", "期刊编号", 50, 10);
    text(this, "Name", "期刊名称", 50, 22);
    text(this, "ISSN", "ISSN号", 50, 11);
    text(this, "CataName", "中图类别", 50, 12);
    text(this, "YearNo", "年度期号", 50, 9);
    other(this, TFieldKind::Float, "Price", "价格", 7);
    other(this, TFieldKind::DateTime, "GetDate", "入馆日期", 10);
    AddCount();
}

QString TJourLoanCount::Template() const {
    // Every journal: those with loans ranked first, then the others in the journals' own order.
    return QStringLiteral(
        "select %top b.Code, b.Name, b.ISSN, a.Name as CataName, b.YearNo, b.Price, b.Getdate, c.CountQty "
        "from (journals b left join catalogs a on a.Id=b.CataId) "
        "left join (select l.JourId, count(0) as CountQty from loans l %cond group by l.JourId) c "
        "on c.JourId=b.Id "
        "order by case when c.CountQty is null then 1 else 0 end, c.CountQty desc, b.Id");
}

TReaderLoanCount::TReaderLoanCount() {
    text(this, "Code", "读者编号", 50, 10);
    text(this, "Name", "读者姓名", 50, 10);
    text(this, "Sex", "性别", 30, 4);
    text(this, "KindName", "读者类别", 50, 10);
    text(this, "StateName", "读者状态", 50, 8);
    text(this, "Dept", "部门", 50, 14);
    text(this, "Tel", "联系电话", 50, 12);
    other(this, TFieldKind::DateTime, "Adddate", "登记日期", 10);
    other(this, TFieldKind::Float, "Deposit", "剩余押金", 8);
    AddCount();
}

QString TReaderLoanCount::Template() const {
    // Readers without a loan in the period get a null count and sort after every counted reader,
    // by Id.
    return QStringLiteral(
        "select %top r.Code, r.Name, r.Sex, k.Name as KindName, t.Name as StateName, r.Dept, r.Tel, "
        "r.Adddate, "
        "r.Deposit, c.CountQty "
        "from ((readers r left join readerskind k on k.Id=r.KindId) left join readerstate t on "
        "t.Id=r.StateId) "
        "left join (select l.ReaderId, count(0) as CountQty from loans l %cond group by l.ReaderId) c "
        "on c.ReaderId=r.Id "
        "order by case when c.CountQty is null then 1 else 0 end, c.CountQty desc, r.Id");
}

TReaderkindCount::TReaderkindCount() {
    text(this, "ReaderKind", "读者类别", 50, 16);
    AddCount();
}

QString TReaderkindCount::Template() const {
    // Equal counts in the kinds' order, the readers without a kind and the deleted ones last.
    return QStringLiteral(
               "select %top case when g.KindKey=-2 then '%1' when g.KindKey=-1 then '%2' else k.Name end as "
               "ReaderKind, g.CountQty "
               "from (select %3 as KindKey, count(0) as CountQty "
               "from (loans l left join readers r on r.Id=l.ReaderId) left join readerskind k on "
               "k.Id=r.KindId "
               "%cond group by %3) g left join readerskind k on k.Id=g.KindKey "
               "order by g.CountQty desc, case when g.KindKey<0 then 1 else 0 end, abs(g.KindKey)")
        .arg(QString::fromUtf8(kDeletedGroup), QString::fromUtf8(kUnspecifiedGroup),
             QString::fromLatin1(kKindKey));
}

TReaderDeptCount::TReaderDeptCount() {
    text(this, "ReaderDept", "读者部门", 50, 16);
    AddCount();
}

QString TReaderDeptCount::Template() const {
    // Groups by the caption and Missing together; for equal counts, named departments come first
    // by name, then "(未指定)", then "(已删除)".
    return QStringLiteral(
               "select %top g.ReaderDept, g.CountQty "
               "from (select %1 as ReaderDept, %2 as Missing, count(0) as CountQty "
               "from loans l left join readers r on r.Id=l.ReaderId %cond group by %1, %2) g "
               "order by g.CountQty desc, g.Missing, g.ReaderDept")
        .arg(deptGroup(), QString::fromLatin1(kDeptMissing));
}
