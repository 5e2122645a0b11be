#include "circulation/desk/TDeskList.h"

namespace desk {

namespace {

using F = TFieldKind;
using V = TDeskValue;
using TColumns = std::vector<TDeskColumn>;

TColumns operator+(TColumns a, const TColumns& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const TDeskColumn kLoanId{"Id", F::Integer, 0, nullptr, false, V::LoanId};
const TDeskColumn kReaderId{"ReaderId", F::Integer, 0, nullptr, false, V::ReaderId};
const TDeskColumn kLoanDate{"LoanDate", F::DateTime, 0, "借阅日期", true, V::LoanDate};
const TDeskColumn kLoanman{"Loanman", F::Text, 50, "借阅经手", true, V::Loanman};
const TDeskColumn kOverdays{"Overdays", F::Integer, 0, "超期天数", true, V::Overdays};

TDeskColumn due(const char* name) {
    return {name, F::DateTime, 0, "应还日期", true, V::DueDate};
}

// The book as every book list shows it.
TColumns bookColumns() {
    return {
        {"BookId", F::Integer, 0, nullptr, false, V::ItemId},
        {"BookCode", F::Text, 50, "图书编号", true, V::Code},
        {"BookName", F::Text, 50, "图书名称", true, V::Name},
        {"BookISBN", F::Text, 50, "ISBN", true, V::Isbn},
        {"BookAuthor", F::Text, 50, "作者", true, V::Author},
        {"BookPrice", F::Float, 0, "价格", true, V::Price},
        {"BookAppendix", F::Text, 50, "附件", true, V::Appendix},
        {"BookPublisher", F::Text, 50, "出版社", true, V::Publisher},
    };
}

// The journal; the lists name and caption its ISSN differently, and only the loan list shows its
// year and number.
TColumns journalColumns(const char* issnName, const char* issnCaption, bool yearNo) {
    TColumns c = {
        {"JourId", F::Integer, 0, nullptr, false, V::ItemId},
        {"JourCode", F::Text, 50, "期刊编号", true, V::Code},
        {"JourName", F::Text, 50, "期刊名称", true, V::Name},
        {issnName, F::Text, 50, issnCaption, true, V::Isbn},
    };
    if (yearNo) c.push_back({"JourYearNo", F::Text, 50, "年度期号", true, V::YearNo});
    return c + TColumns{
                   {"JourPrice", F::Float, 0, "价格", true, V::Price},
                   {"JourAppendix", F::Text, 50, "附件", true, V::Appendix},
               };
}

// The lists around the item's columns: the loan list lends, the return list takes back and
// charges, the renew list renews. The due date's column is spelled per list and kind.
TDeskListDecl loanList(int layout, const TColumns& item) {
    TDeskColumn hiddenLoanDate = kLoanDate;
    hiddenLoanDate.Shown = false;
    return {layout, TColumns{kLoanId} + item + TColumns{due("ShldretDate"), kReaderId, hiddenLoanDate}};
}

TDeskListDecl returnList(int layout, const TColumns& item, const char* dueName) {
    return {
        layout,
        TColumns{kLoanId, {"Returning", F::Text, 4, "归还", true, V::Mark}, kLoanDate, kLoanman, kReaderId} +
            item +
            TColumns{due(dueName),
                     {"ReturnDate", F::DateTime, 0, "归还日期", false, V::DayDone},
                     kOverdays,
                     {"Overfund", F::Float, 0, "超期罚款", true, V::Overfund}}};
}

TDeskListDecl renewList(int layout, const TColumns& item, const char* dueName) {
    return {
        layout,
        TColumns{kLoanId, kLoanDate, kLoanman} + item +
            TColumns{{"RenewDate", F::DateTime, 0, "续借日期", true, V::DayDone}, due(dueName), kOverdays}};
}

// Saved grid layouts know the columns by these names, the journal lists' odd spellings
// (BookISSN, ShldRetDate) included.
TDeskKind describeBooks() {
    return {TItemKind::Book, loanList(1009, bookColumns()), returnList(1013, bookColumns(), "ShldReturnDate"),
            renewList(1014, bookColumns(), "ShldReturnDate")};
}

TDeskKind describeJournals() {
    return {TItemKind::Journal, loanList(1021, journalColumns("JourISSN", "ISSN号", true)),
            returnList(1023, journalColumns("BookISSN", "ISSN", false), "ShldRetDate"),
            renewList(1024, journalColumns("JourISSN", "ISSN号", false), "ShldretDate")};
}

}  // namespace

const TDeskKind& DeskKind(TItemKind kind) {
    static const TDeskKind books = describeBooks();
    static const TDeskKind journals = describeJournals();
    return kind == TItemKind::Book ? books : journals;
}

}  // namespace desk
