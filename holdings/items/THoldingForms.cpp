/*
 * Describes the book and journal windows as two TForms records: the advanced search's criterion
 * boxes, the edit dialog's three box lists, titles, grid layout numbers, tool bar options and the
 * factory of the list object. Both kinds share the trailing range criteria and the read-only
 * counters, which addRanges and counters append. Books and Journals build each description on
 * their first call and then hand out a reference to the same static record.
 */
#include "holdings/items/THoldingForms.h"

#include "admin/TPickListSet.h"
#include "holdings/items/TBookList.h"
#include "holdings/items/TJournalList.h"

namespace holdingforms {

namespace {

using B = TBox;
using C = TCriterionBox;

// The five counter ranges, the price range and the two dates close both searches.
void addRanges(std::vector<TSearchBox>& boxes) {
    // Each range names two criteria, for example Price1 and Price2 for the lower and upper price.
    // The two dates are separate Date criteria, Getdate1 and Getdate2, not one range.
    boxes.insert(boxes.end(), {
                                  {"图书价格", C::NumberRange, "Price1", "Price2"},
                                  {"图书总数", C::IntegerRange, "QtyTotal1", "QtyTotal2"},
                                  {"借出数量", C::IntegerRange, "QtyLoan1", "QtyLoan2"},
                                  {"注销数量", C::IntegerRange, "QtyOff1", "QtyOff2"},
                                  {"馆存数量", C::IntegerRange, "QtyLib1", "QtyLib2"},
                                  {"借出次数", C::IntegerRange, "TimesLoan1", "TimesLoan2"},
                                  {"入馆日期", C::Date, "Getdate1"},
                                  {"截止日期", C::Date, "Getdate2"},
                              });
}

// The counters under the copies in the library, both dialogs.
std::vector<TEditBox> counters() {
    // Counter boxes are read-only and Values never writes them back, so these columns keep the
    // record's stored values.
    return {{"借出数量", B::Counter, "QtyLoan"},
            {"注销数量", B::Counter, "QtyOff"},
            {"图书总数", B::Counter, "QtyTotal"},
            {"借出次数", B::Counter, "TimesLoan"}};
}

// The book search criteria use their own names for some columns: the criterion Zhuang and the edit
// column Binding share the caption 装订版面, and so do Lang and Language under 语种. The book list shows
// a 查找 button and runs its first search after the window shows.
TForms describeBooks() {
    TForms f;
    f.Name = QStringLiteral("Book");
    f.ListTitle = QStringLiteral("图书资料");
    f.ListLayout = 1003;
    f.PickLayout = 1011;
    f.FindButton = true;
    f.SearchBeforeShow = false;
    f.SearchTitle = QStringLiteral("图书资料");
    // PickList criteria pass nullptr as the range end so the pick list key lands in the fifth
    // member.
    f.Search = {
        {"图书编号", C::Text, "Code"},
        {"图书名称", C::Text, "Name"},
        {"ISBN号", C::Text, "ISBN"},
        {"拼音简码", C::Text, "Ping"},
        {"索书号", C::Text, "Shou"},
        {"作    者", C::Text, "Author"},
        {"中图分类号", C::Text, "CataMark"},
        {"分类名称", C::Text, "CataName"},
        {"出版社", C::Publisher, "Publisher"},
        {"存放位置", C::PickList, "Location", nullptr, TPickListSet::kLocations},
        {"图书开本", C::PickList, "Kai", nullptr, TPickListSet::kFormats},
        {"装订版面", C::PickList, "Zhuang", nullptr, TPickListSet::kBindings},
        {"语种", C::PickList, "Lang", nullptr, TPickListSet::kLanguages},
    };
    // The ranges are appended after the text and list criteria, so they end the Search list.
    addRanges(f.Search);
    f.EditTitle = QStringLiteral("图书资料");
    // Field names are record columns. The Catalog box on CataId also reads and writes CataMark and
    // CataName.
    f.EditLeft = {
        {"图书编号", B::Text, "Code"},
        {"书籍名称", B::Text, "Name"},
        {"拼音简码", B::Text, "Ping"},
        {"作者", B::Text, "Author"},
        {"ISBN号", B::Text, "ISBN"},
        {"中图分类", B::Catalog, "CataId"},
        {"种次号", B::Text, "Zhong"},
        {"索书号", B::Text, "Shou"},
        {"出版社", B::Publisher, "Publisher"},
        {"出版日期", B::Text, "Pubdate"},
        {"图书开本", B::PickList, "Kai", TPickListSet::kFormats},
        {"装订版面", B::PickList, "Binding", TPickListSet::kBindings},
    };
    f.EditRight = {
        {"语种", B::PickList, "Language", TPickListSet::kLanguages},
        {"所属从书", B::Text, "Belongs"},
        {"总页数", B::Text, "Pages"},
        {"附件", B::Text, "Appendix"},
        {"存放位置", B::PickList, "Location", TPickListSet::kLocations},
        {"图书价格", B::Price, "Price"},
        {"入馆日期", B::Date, "Getdate"},
        {"馆存数量", B::Quantity, "QtyLib"},
    };
    // The counters follow QtyLib at the end of the right column.
    const auto c = counters();
    f.EditRight.insert(f.EditRight.end(), c.begin(), c.end());
    f.EditBottom = {{"内容简介", B::Memo, "Contents"}, {"备注", B::Text, "Notes"}};
    f.ChooseCaption = QStringLiteral("选择");
    // The list window calls NewList with itself as the owner.
    f.NewList = [](QObject* owner) -> IHoldingList* { return new TBookList(owner); };
    return f;
}

// Journals have no 查找 button and search while the window is built. Their publisher box takes free
// text, and the edit column PubPeriod differs in case from the criterion Pubperiod.
TForms describeJournals() {
    TForms f;
    f.Name = QStringLiteral("Journal");
    f.ListTitle = QStringLiteral("期刊资料");
    f.ListLayout = 1004;
    f.PickLayout = 1022;
    f.FindButton = false;
    f.SearchBeforeShow = true;
    f.SearchTitle = QStringLiteral("高级查找");
    f.Search = {
        {"书刊编号", C::Text, "Code"},
        {"书刊名称", C::Text, "Name"},
        {"ISSN号", C::Text, "ISSN"},
        {"拼音简码", C::Text, "Ping"},
        {"主    编", C::Text, "Editor"},
        {"图书开本", C::PickList, "Kai", nullptr, TPickListSet::kFormats},
        {"中图分类号", C::Text, "CataMark"},
        {"语种", C::PickList, "Lang", nullptr, TPickListSet::kLanguages},
        {"分类名称", C::Text, "CataName"},
        {"出版社", C::Publisher, "Publisher"},
        {"存放位置", C::PickList, "Location", nullptr, TPickListSet::kLocations},
        {"年度期号", C::Text, "YearNo"},
        {"总期号", C::Text, "TotalNo"},
        {"出版周期", C::PickList, "Pubperiod", nullptr, TPickListSet::kPeriods},
    };
    addRanges(f.Search);
    f.EditTitle = QStringLiteral("书刊资料");
    f.EditLeft = {
        {"期刊编号", B::Text, "Code"},
        {"刊    名", B::Text, "Name"},
        {"拼音简码", B::Text, "Ping"},
        {"主    编", B::Text, "Editor"},
        {"ISSN  号", B::Text, "ISSN"},
        {"中图分类", B::Catalog, "CataId"},
        {"出版社", B::PublisherFree, "Publisher"},
        {"出版周期", B::PickList, "PubPeriod", TPickListSet::kPeriods},
        {"年度期号", B::Text, "YearNo"},
        {"总期号", B::Text, "TotalNo"},
        {"语种", B::PickList, "Lang", TPickListSet::kLanguages},
        {"期刊开本", B::PickList, "Kai", TPickListSet::kFormats},
    };
    f.EditRight = {
        {"附件", B::Text, "Appendix"},       {"存放位置", B::PickList, "Location", TPickListSet::kLocations},
        {"图书价格", B::Price, "Price"},     {"入馆日期", B::Date, "Getdate"},
        {"馆存数量", B::Quantity, "QtyLib"},
    };
    const auto c = counters();
    f.EditRight.insert(f.EditRight.end(), c.begin(), c.end());
    f.EditBottom = {{"内容简介", B::Memo, "Contents"}};
    // The picker's choose button reads 确定 for journals and 选择 for books.
    f.ChooseCaption = QStringLiteral("确定");
    f.NewList = [](QObject* owner) -> IHoldingList* { return new TJournalList(owner); };
    return f;
}

}  // namespace

// The function-local static is built once, on first use, and lives for the whole program.
// THoldingEditFrm and THoldingListFrm keep only a reference to it.
const TForms& Books() {
    static const TForms forms = describeBooks();
    return forms;
}

const TForms& Journals() {
    static const TForms forms = describeJournals();
    return forms;
}

}  // namespace holdingforms
