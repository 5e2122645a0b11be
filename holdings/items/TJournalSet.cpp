/*
 * Describes the journals to the generic holdings code. The description covers the select that
 * joins each journal to its catalogue node, how columns map onto RJournal members, and the
 * criteria fields and condition templates THoldingWhere uses. It also holds the update and insert
 * statements, the quick-search fields, and the editor, import and search-key hooks.
 * HoldingKind<RJournal> builds this description once and returns the same object on every call.
 */
#include "holdings/items/TJournalSet.h"

#include "core/TSearchKeys.h"
#include "holdings/common/THoldingsEditors.h"

namespace {

using K = TCriterionKind;
using F = TFieldKind;

THoldingKind<RJournal> describeJournals() {
    THoldingKind<RJournal> k;
    k.Table = QStringLiteral("journals");
    // The left join keeps journals with no catalogue node, whose a.* values are then null. The
    // aliases b and a are the ones every criterion template names.
    k.Select = QStringLiteral(
        "select b.*, a.Mark as CataMark, a.Name as CataName  from (journals b left join catalogs a on "
        "a.Id=b.CataId) ");
    // The last flag is true for exactly the columns UpdateSql sets; the joined columns, Id,
    // QtyLoan, QtyOff and TimesLoan carry false. Non-text columns give -1 as their size.
    k.Columns = {
        {"Id", F::Integer, -1, nullptr, &RJournal::Id, false},
        {"Code", F::Text, 50, "期刊编号", &RJournal::Code, true},
        {"Name", F::Text, 50, "刊名", &RJournal::Name, true},
        {"Ping", F::Text, 50, "拼音简码", &RJournal::Ping, true},
        {"Editor", F::Text, 50, "主编", &RJournal::Editor, true},
        {"ISSN", F::Text, 50, "ISSN号", &RJournal::ISSN, true},
        {"CataId", F::Integer, -1, nullptr, &RJournal::CataId, true},
        {"CataMark", F::Text, 50, "中图分类号", &RJournal::CataMark, false},
        {"CataName", F::Text, 50, "中图分类", &RJournal::CataName, false},
        {"Publisher", F::Text, 50, "出版社", &RJournal::Publisher, true},
        {"PubPeriod", F::Text, 50, "出版周期", &RJournal::PubPeriod, true},
        {"YearNo", F::Text, 50, "年度期号", &RJournal::YearNo, true},
        {"TotalNo", F::Text, 50, "总期号", &RJournal::TotalNo, true},
        {"Lang", F::Text, 50, "期刊语种", &RJournal::Lang, true},
        {"Kai", F::Text, 50, "期刊开本", &RJournal::Kai, true},
        {"Location", F::Text, 50, "存放位置", &RJournal::Location, true},
        {"Appendix", F::Text, 50, "附件", &RJournal::Appendix, true},
        {"Price", F::Float, -1, "价格", &RJournal::Price, true},
        {"Getdate", F::DateTime, -1, "入馆日期", &RJournal::Getdate, true},
        {"Contents", F::Memo, -1, "内容简介", &RJournal::Contents, true},
        {"QtyLoan", F::Integer, -1, nullptr, &RJournal::QtyLoan, false},
        {"QtyOff", F::Integer, -1, nullptr, &RJournal::QtyOff, false},
        {"QtyLib", F::Integer, -1, "馆存数量", &RJournal::QtyLib, true},
        {"TimesLoan", F::Integer, -1, nullptr, &RJournal::TimesLoan, false},
    };
    // One field per criterion below, under the same name, since Condition looks each criterion's
    // field up by that name. The fields ending in 1 and 2 are the lower and upper bounds of a
    // range.
    k.WhereFields = {
        {"Id", F::Integer, 0},         {"CataId", F::Integer, 0},    {"CataCode", F::Text, 50},
        {"Code", F::Text, 50},         {"Name", F::Text, 50},        {"ISSN", F::Text, 50},
        {"Ping", F::Text, 50},         {"Location", F::Text, 50},    {"Editor", F::Text, 50},
        {"CataMark", F::Text, 50},     {"CataName", F::Text, 50},    {"Publisher", F::Text, 50},
        {"Pubperiod", F::Text, 50},    {"TotalNo", F::Text, 50},     {"YearNo", F::Text, 50},
        {"Kai", F::Text, 50},          {"Lang", F::Text, 50},        {"Getdate1", F::DateTime, 0},
        {"Getdate2", F::DateTime, 0},  {"Price1", F::Float, 0},      {"Price2", F::Float, 0},
        {"QtyTotal1", F::Integer, 0},  {"QtyTotal2", F::Integer, 0}, {"QtyLoan1", F::Integer, 0},
        {"QtyLoan2", F::Integer, 0},   {"QtyOff1", F::Integer, 0},   {"QtyOff2", F::Integer, 0},
        {"QtyLib1", F::Integer, 0},    {"QtyLib2", F::Integer, 0},   {"TimesLoan1", F::Integer, 0},
        {"TimesLoan2", F::Integer, 0}, {"Keyword", F::Text, 50},
    };
    // Each template begins with "%s and " for the condition built so far. %% puts a literal % into
    // the SQL, so a Like value ends up between two wildcards, as in b.Name like '%text%'. CataCode
    // matches catalogue codes that begin with the value. QtyTotal compares the sum of the three
    // quantity columns. Keyword spreads one text over five columns and ends with a parenthesis,
    // which lets an ISBN-like keyword add its number condition.
    k.Criteria = {
        {"Id", K::Integer, "%s and b.Id=%d"},
        {"CataId", K::Integer, "%s and b.CataId=%d"},
        {"CataCode", K::CataCode, "%s and a.Code like '%s%%'"},
        {"Code", K::Text, "%s and b.Code='%s'"},
        {"Name", K::Like, "%s and b.Name like '%%%s%%' escape '\\'"},
        {"ISSN", K::Number, "%s and %s"},
        {"Ping", K::Text, "%s and b.Ping='%s'"},
        {"Location", K::Text, "%s and b.Location='%s'"},
        {"Editor", K::Like, "%s and b.Editor like '%%%s%%' escape '\\'"},
        {"CataMark", K::Text, "%s and a.Mark='%s'"},
        {"CataName", K::Like, "%s and a.Name like '%%%s%%' escape '\\'"},
        {"Pubperiod", K::Like, "%s and b.Pubperiod like '%%%s%%' escape '\\'"},
        {"Publisher", K::Like, "%s and b.Publisher like '%%%s%%' escape '\\'"},
        {"Kai", K::Text, "%s and b.Kai='%s'"},
        {"TotalNo", K::Like, "%s and b.TotalNo like '%%%s%%' escape '\\'"},
        {"YearNo", K::Like, "%s and b.YearNo like '%%%s%%' escape '\\'"},
        {"Lang", K::Like, "%s and b.Lang like '%%%s%%' escape '\\'"},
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
         "%s and (b.Code like '%%%s%%' escape '\\' or b.Name like '%%%s%%' escape '\\' or b.ISSN like "
         "'%%%s%%' escape '\\' or b.Ping like '%%%s%%' escape '\\' or b.Editor like '%%%s%%' escape '\\')"},
    };
    // QtyLoan, QtyOff and TimesLoan are not written here, so an edit leaves them as they are.
    k.UpdateSql = QStringLiteral(
        "update journals set Code=:Code, Name=:Name, Ping=:Ping, Editor=:Editor, ISSN=:ISSN, CataId=:CataId, "
        "Publisher=:Publisher, PubPeriod=:PubPeriod, YearNo=:YearNo, TotalNo=:TotalNo, Lang=:Lang, Kai=:Kai, "
        "Location=:Location, Appendix=:Appendix, Price=:Price, Getdate=:Getdate, Contents=:Contents, "
        "QtyLib=:QtyLib where Id=:Id");
    // A new journal starts with QtyLoan, QtyOff and TimesLoan at 0, and its Id is supplied as a
    // parameter like the other values.
    k.InsertSql = QStringLiteral(
        "insert into journals(Code, Name, Ping, Editor, ISSN, CataId, Publisher, PubPeriod, YearNo, "
        "TotalNo, Lang, Kai, Location, Appendix, Price, Getdate, Contents, QtyLib, QtyLoan, QtyOff, "
        "TimesLoan, Id)values(:Code,:Name,:Ping,:Editor,:ISSN,:CataId,:Publisher,:PubPeriod,:YearNo,"
        ":TotalNo,:Lang,:Kai,:Location,:Appendix,:Price,:Getdate,:Contents,:QtyLib, 0, 0, 0,:Id)");
    k.QuickFields = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Ping"),
                     QStringLiteral("ISSN")};
    // The picker's typed keyword keeps filtering the rows of the next node chosen in the tree.
    k.KeepQuickFilter = true;
    k.ReportGroup = 1012;
    k.Title = QStringLiteral("期刊资料");
    k.Editor = &holdingseditors::EditJournal;
    k.Import = &holdingseditors::ImportJournals;
    k.Keys = &searchkeys::Journals();
    return k;
}

}  // namespace

template <>
const THoldingKind<RJournal>& HoldingKind<RJournal>() {
    // A function-local static is initialised on the first call only, thread-safely under C++11,
    // and lives until the program ends, so the returned reference stays valid.
    static const THoldingKind<RJournal> kind = describeJournals();
    return kind;
}
