/*
 * Defines the columns of the weeding list and builds its select statement from a period criteria
 * record. SearchSql reads the two period bounds and builds a loan condition and an arrival
 * condition. It combines them into one statement over books or journals; Execute opens that
 * statement and moves to the first row.
 */
#include "stats/TZeroLoanSet.h"

#include "core/TDataSet.h"
#include "core/TSqlFormat.h"

TZeroLoanSet::TZeroLoanSet(bool journals) : journals_(journals), where_(std::make_unique<TTotalWhere>()) {
    auto add = [this](TFieldKind kind, const char* name, const char* caption, int shown,
                      bool visible = true) {
        // Text columns get size 50; other kinds pass -1.
        TField* f = AddField(kind, QString::fromLatin1(name), kind == TFieldKind::Text ? 50 : -1, visible,
                             QString::fromUtf8(caption));
        f->DisplayWidth = shown;
        return f;
    };
    using K = TFieldKind;
    // CataCode is a hidden column; the visible class column is CataName.
    add(K::Text, "CataCode", "分类号", 8, false);
    add(K::Text, "CataName", "中图类别", 12);
    add(K::Text, "Code", journals ? "期刊编号" : "图书编号", 10);
    add(K::Text, "Name", journals ? "期刊名称" : "图书名称", 24);
    add(K::Text, "Number", journals ? "ISSN号" : "ISBN号", 14);
    add(K::Text, "Author", journals ? "主编" : "作者", 10);
    add(K::Text, "Location", "存放位置", 8);
    add(K::Float, "Price", "价格", 7);
    add(K::DateTime, "Getdate", "入馆日期", 10);
    add(K::Integer, "QtyLib", "馆存数量", 8);
    add(K::Integer, "TimesLoan", "累计借阅", 8);
}

TZeroLoanSet::~TZeroLoanSet() = default;

QString TZeroLoanSet::SearchSql() const {
    const TField* from = where_->FieldByName(QStringLiteral("Bizdate1"));
    const TField* to = where_->FieldByName(QStringLiteral("Bizdate2"));
    // The loans of the period; an open bound makes no list.
    TSqlWhere loans(QStringLiteral(" "));
    // AddPeriod writes the period's condition into this clause, which is appended inside the
    // not-exists subquery on loans.
    where_->AddPeriod(loans);
    // In the library before the period: came in before its first day, or at a date not known.
    TSqlWhere since(QStringLiteral(" "));
    since.Date(QStringLiteral("%s and (b.Getdate is null or b.Getdate<%s)"), from);
    // If either bound is missing, a condition no row meets is added, so the list comes back empty
    // instead of covering all time.
    const QString none = from->IsNull() || to->IsNull() ? QStringLiteral(" and (1=0)") : QString();
    // Only items with copies in stock (QtyLib>0) are listed. The left join keeps items without a
    // class, and coalesce sorts their null class code as an empty string.
    return QStringLiteral(
               "select a.Code as CataCode, a.Name as CataName, b.Code, b.Name, b.%1 as Number, b.%2 as "
               "Author, "
               "b.Location, b.Price, b.Getdate, b.QtyLib, b.TimesLoan "
               "from %3 b left join catalogs a on a.Id=b.CataId "
               "where b.QtyLib>0 %4%5 "
               "and not exists (select 1 from loans l where l.%6=b.Id%7) "
               "order by coalesce(a.Code, ''), b.Code")
        .arg(journals_ ? QStringLiteral("ISSN") : QStringLiteral("ISBN"),
             journals_ ? QStringLiteral("Editor") : QStringLiteral("Author"),
             journals_ ? QStringLiteral("journals") : QStringLiteral("books"), since.Condition().trimmed(),
             none, journals_ ? QStringLiteral("JourId") : QStringLiteral("BookId"), loans.Condition());
}

void TZeroLoanSet::Execute() {
    // Moves to the first row after opening, so the dataset starts on the first record.
    OpenSql(SearchSql());
    DataSet()->First();
}
