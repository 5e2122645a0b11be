/*
 * Describes the books table for the generic holding code. HoldingKind<RBook> builds one
 * THoldingKind the first time it is asked for and returns that same object afterwards. The
 * description ties table columns to RBook members and lists the filter fields with their SQL
 * templates. It also holds the update and insert statements, and names the editor, importer and
 * search keys the book windows use.
 */
#include "holdings/items/TBookSet.h"

#include "core/TSearchKeys.h"
#include "holdings/common/THoldingsEditors.h"

namespace {

using K = TCriterionKind;
using F = TFieldKind;

THoldingKind<RBook> describeBooks() {
    THoldingKind<RBook> k;
    k.Table = QStringLiteral("books");
    // Every query joins the catalogue so that CataMark and CataName come with each book. Because
    // the join is a left join, a book without a catalogue node still appears, with those two
    // values null.
    k.Select = QStringLiteral(
        "select b.*, a.Mark as CataMark, a.Name as CataName from (books b left join catalogs a on "
        "a.Id=b.CataId) ");
    // Each entry gives the column name, field kind, a width for text columns (-1 otherwise), the
    // caption, and the RBook member. The last flag is false only for Id, the two catalogue columns
    // from the join, and QtyLoan, QtyOff and TimesLoan.
    k.Columns = {
        {"Id", F::Integer, -1, nullptr, &RBook::Id, false},
        {"Code", F::Text, 50, "图书编号", &RBook::Code, true},
        {"Name", F::Text, 50, "图书名称", &RBook::Name, true},
        {"Ping", F::Text, 50, "拼音简码", &RBook::Ping, true},
        {"Author", F::Text, 50, "作者", &RBook::Author, true},
        {"ISBN", F::Text, 50, "ISBN号", &RBook::ISBN, true},
        {"CataId", F::Integer, -1, nullptr, &RBook::CataId, true},
        {"CataMark", F::Text, 50, "中图分类号", &RBook::CataMark, false},
        {"CataName", F::Text, 250, "中图分类", &RBook::CataName, false},
        {"Zhong", F::Text, 50, "种次号", &RBook::Zhong, true},
        {"Shou", F::Text, 50, "索书号", &RBook::Shou, true},
        {"Publisher", F::Text, 50, "出版社", &RBook::Publisher, true},
        {"Pubdate", F::Text, 50, "出版日期", &RBook::Pubdate, true},
        {"Kai", F::Text, 50, "图书开本", &RBook::Kai, true},
        {"Binding", F::Text, 50, "装订版面", &RBook::Binding, true},
        {"Language", F::Text, 50, "图书语种", &RBook::Language, true},
        {"Belongs", F::Text, 250, "所属丛书", &RBook::Belongs, true},
        {"Pages", F::Text, 50, "总页数", &RBook::Pages, true},
        {"Appendix", F::Text, 50, "附件", &RBook::Appendix, true},
        {"Location", F::Text, 50, "存放位置", &RBook::Location, true},
        {"Price", F::Float, -1, "价格", &RBook::Price, true},
        {"Getdate", F::DateTime, -1, "入馆日期", &RBook::Getdate, true},
        {"Contents", F::Memo, -1, "内容简介", &RBook::Contents, true},
        {"Notes", F::Text, 250, "备注", &RBook::Notes, true},
        {"QtyLoan", F::Integer, -1, nullptr, &RBook::QtyLoan, false},
        {"QtyOff", F::Integer, -1, nullptr, &RBook::QtyOff, false},
        {"QtyLib", F::Integer, -1, "馆存数量", &RBook::QtyLib, true},
        {"TimesLoan", F::Integer, -1, nullptr, &RBook::TimesLoan, false},
    };
    // Range filters come in pairs, a name ending in 1 for the lower bound and 2 for the upper, as
    // Price1 and Price2. Zhuang and Lang filter the Binding and Language columns.
    k.WhereFields = {
        {"Id", F::Integer, 0},        {"CataId", F::Integer, 0},     {"CataCode", F::Text, 30},
        {"Code", F::Text, 50},        {"Name", F::Text, 50},         {"ISBN", F::Text, 50},
        {"Ping", F::Text, 50},        {"Location", F::Text, 50},     {"Author", F::Text, 50},
        {"CataMark", F::Text, 50},    {"CataName", F::Text, 50},     {"Shou", F::Text, 50},
        {"Publisher", F::Text, 50},   {"Kai", F::Text, 50},          {"Zhuang", F::Text, 50},
        {"Lang", F::Text, 50},        {"Getdate1", F::DateTime, 0},  {"Getdate2", F::DateTime, 0},
        {"Price1", F::Float, 0},      {"Price2", F::Float, 0},       {"QtyTotal1", F::Integer, 0},
        {"QtyTotal2", F::Integer, 0}, {"QtyLoan1", F::Integer, 0},   {"QtyLoan2", F::Integer, 0},
        {"QtyOff1", F::Integer, 0},   {"QtyOff2", F::Integer, 0},    {"QtyLib1", F::Integer, 0},
        {"QtyLib2", F::Integer, 0},   {"TimesLoan1", F::Integer, 0}, {"TimesLoan2", F::Integer, 0},
        {"Keyword", F::Text, 50},
    };
    // Each template is appended to the where text built so far, which fills the first %s. Like
    // templates match a substring with backslash as the escape character, and CataCode matches a
    // catalogue code prefix. Getdate2 is an exclusive upper bound. QtyTotal compares QtyLib +
    // QtyLoan + QtyOff, since QtyTotal is computed and not a column.
    k.Criteria = {
        {"Id", K::Integer, "%s and b.Id=%d"},
        {"CataId", K::Integer, "%s and b.CataId=%d"},
        {"CataCode", K::CataCode, "%s and a.Code like '%s%%'"},
        {"Code", K::Text, "%s and b.Code='%s'"},
        {"Name", K::Like, "%s and b.Name like '%%%s%%' escape '\\'"},
        {"ISBN", K::Number, "%s and %s"},
        {"Ping", K::Text, "%s and b.Ping='%s'"},
        {"Location", K::Text, "%s and b.Location='%s'"},
        {"Author", K::Text, "%s and b.Author='%s'"},
        {"CataMark", K::Text, "%s and a.Mark='%s'"},
        {"CataName", K::Like, "%s and a.Name like '%%%s%%' escape '\\'"},
        {"Shou", K::Text, "%s and b.Shou='%s'"},
        {"Publisher", K::Like, "%s and b.Publisher like '%%%s%%' escape '\\'"},
        {"Kai", K::Text, "%s and b.Kai='%s'"},
        {"Zhuang", K::Text, "%s and b.Binding='%s'"},
        {"Lang", K::Like, "%s and b.Language like '%%%s%%' escape '\\'"},
        {"Getdate1", K::DateFrom, "%s and b.Getdate>=%s"},
        {"Getdate2", K::DateTo, "%s and b.Getdate<%s"},
        {"Price1", K::Float, "%s and b.Price>=%f"},
        {"Price2", K::Float, "%s and b.Price<=%f"},
        {"QtyTotal1", K::Integer, "%s and b.QtyLib+b.QtyLoan+b.QtyOff>=%d"},
        {"QtyTotal2", K::Integer, "%s and b.QtyLib+b.QtyLoan+b.QtyOff<=%d"},
        {"QtyLoan1", K::Integer, "%s and b.QtyLoan>=%d"},
        {"QtyLoan2", K::Integer, "%s and b.QtyLoan<=%d"},
        {"QtyOff1", K::Integer, "%s and b.QtyOff>=%d"},
        {"QtyOff2", K::Integer, "%s and b.QtyOff<=%d"},
        {"QtyLib1", K::Integer, "%s and b.QtyLib>=%d"},
        {"QtyLib2", K::Integer, "%s and b.QtyLib<=%d"},
        {"TimesLoan1", K::Integer, "%s and b.TimesLoan>=%d"},
        {"TimesLoan2", K::Integer, "%s and b.TimesLoan<=%d"},
        {"Keyword", K::Keyword,
         "%s and (b.Code like '%%%s%%' escape '\\' or b.Name like '%%%s%%' escape '\\' or b.ISBN like "
         "'%%%s%%' escape '\\' or b.Ping like '%%%s%%' escape '\\' or b.Author like '%%%s%%' escape '\\')"},
    };
    // QtyLoan, QtyOff and TimesLoan are not in the update, so saving a book never overwrites those
    // counters.
    k.UpdateSql = QStringLiteral(
        "update books set Code=:Code, Name=:Name, Ping=:Ping, Author=:Author, ISBN=:ISBN, CataId=:CataId, "
        "Zhong=:Zhong, Shou=:Shou, Publisher=:Publisher, Pubdate=:Pubdate, Kai=:Kai, Binding=:Binding, "
        "[Language]=:Language, Belongs=:Belongs, Pages=:Pages, Appendix=:Appendix, Location=:Location, "
        "Price=:Price, Getdate=:Getdate, Contents=:Contents, Notes=:Notes, QtyLib=:QtyLib where Id=:Id");
    // A new book starts with QtyOff, QtyLoan and TimesLoan at 0. Id comes in as a parameter like
    // the other values.
    k.InsertSql = QStringLiteral(
        "insert into books(Code, Name, Ping, Author, ISBN, CataId, Zhong, Shou, Publisher, Pubdate, Kai, "
        "[Binding], [Language], Belongs, [Pages], Appendix, Location, Price, Getdate, Contents, Notes, "
        "QtyLib, QtyOff, QtyLoan, TimesLoan, Id)values(:Code,:Name,:Ping,:Author,:ISBN,:CataId,:Zhong,"
        ":Shou,:Publisher,:Pubdate,:Kai,:Binding,:Language,:Belongs,:Pages,:Appendix,:Location,:Price,"
        ":Getdate,:Contents,:Notes, :QtyLib, 0, 0, 0,:Id)");
    // The quick filter matches against Code, Name, Ping and ISBN.
    k.QuickFields = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Ping"),
                     QStringLiteral("ISBN")};
    k.KeepQuickFilter = false;
    k.ReportGroup = 1011;
    k.Title = QStringLiteral("图书资料");
    k.Editor = &holdingseditors::EditBook;
    k.Import = &holdingseditors::ImportBooks;
    k.Keys = &searchkeys::Books();
    return k;
}

}  // namespace

// The description is built once, on the first call. Since C++11 a function-local static is
// initialised thread-safely, and every caller receives the same object.
template <>
const THoldingKind<RBook>& HoldingKind<RBook>() {
    static const THoldingKind<RBook> kind = describeBooks();
    return kind;
}
