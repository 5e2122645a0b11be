/*
 * Describes the columns of the three desk lists, loan, return and renew, for books and for
 * journals. Each list is a number plus one entry per field: name, field kind, size, caption, a
 * flag and the TDeskValue that fills the field. The entries with no caption are the hidden ids.
 * DeskKind builds both descriptions once and hands out references to them.
 */
#include "circulation/TDeskList.h"

namespace desk {

namespace {

using F = TFieldKind;
using V = TDeskValue;

TDeskKind describeBooks() {
    TDeskKind k;
    k.Kind = TItemKind::Book;
    // The loan lists have no Loanman, mark or overdue columns. They keep LoanDate and ShldretDate
    // under exactly these names, because MoveLoanDates looks both up.
    k.Loan = {1009,
              {
                  {"Id", F::Integer, 0, nullptr, false, V::LoanId},
                  {"BookId", F::Integer, 0, nullptr, false, V::ItemId},
                  {"BookCode", F::Text, 50, "图书编号", true, V::Code},
                  {"BookName", F::Text, 50, "图书名称", true, V::Name},
                  {"BookISBN", F::Text, 50, "ISBN", true, V::Isbn},
                  {"BookAuthor", F::Text, 50, "作者", true, V::Author},
                  {"BookPrice", F::Float, 0, "价格", true, V::Price},
                  {"BookAppendix", F::Text, 50, "附件", true, V::Appendix},
                  {"BookPublisher", F::Text, 50, "出版社", true, V::Publisher},
                  {"ShldretDate", F::DateTime, 0, "应还日期", true, V::DueDate},
                  {"ReaderId", F::Integer, 0, nullptr, false, V::ReaderId},
                  {"LoanDate", F::DateTime, 0, "借阅日期", false, V::LoanDate},
              }};
    // This list has the same names, order, kinds, sizes and captions as the fields TBookReturnSet
    // defines, so the two have to change together.
    k.Return = {1013,
                {
                    {"Id", F::Integer, 0, nullptr, false, V::LoanId},
                    {"Returning", F::Text, 4, "归还", true, V::Mark},
                    {"LoanDate", F::DateTime, 0, "借阅日期", true, V::LoanDate},
                    {"Loanman", F::Text, 50, "借阅经手", true, V::Loanman},
                    {"ReaderId", F::Integer, 0, nullptr, false, V::ReaderId},
                    {"BookId", F::Integer, 0, nullptr, false, V::ItemId},
                    {"BookCode", F::Text, 50, "图书编号", true, V::Code},
                    {"BookName", F::Text, 50, "图书名称", true, V::Name},
                    {"BookISBN", F::Text, 50, "ISBN", true, V::Isbn},
                    {"BookAuthor", F::Text, 50, "作者", true, V::Author},
                    {"BookPrice", F::Float, 0, "价格", true, V::Price},
                    {"BookAppendix", F::Text, 50, "附件", true, V::Appendix},
                    {"BookPublisher", F::Text, 50, "出版社", true, V::Publisher},
                    {"ShldReturnDate", F::DateTime, 0, "应还日期", true, V::DueDate},
                    {"ReturnDate", F::DateTime, 0, "归还日期", false, V::DayDone},
                    {"Overdays", F::Integer, 0, "超期天数", true, V::Overdays},
                    {"Overfund", F::Float, 0, "超期罚款", true, V::Overfund},
                }};
    // The renew lists carry Overdays but no Overfund, so renewal rows show days overdue without a
    // charge.
    k.Renew = {1014,
               {
                   {"Id", F::Integer, 0, nullptr, false, V::LoanId},
                   {"LoanDate", F::DateTime, 0, "借阅日期", true, V::LoanDate},
                   {"Loanman", F::Text, 50, "借阅经手", true, V::Loanman},
                   {"BookId", F::Integer, 0, nullptr, false, V::ItemId},
                   {"BookCode", F::Text, 50, "图书编号", true, V::Code},
                   {"BookName", F::Text, 50, "图书名称", true, V::Name},
                   {"BookISBN", F::Text, 50, "ISBN", true, V::Isbn},
                   {"BookAuthor", F::Text, 50, "作者", true, V::Author},
                   {"BookPrice", F::Float, 0, "价格", true, V::Price},
                   {"BookAppendix", F::Text, 50, "附件", true, V::Appendix},
                   {"BookPublisher", F::Text, 50, "出版社", true, V::Publisher},
                   {"RenewDate", F::DateTime, 0, "续借日期", true, V::DayDone},
                   {"ShldReturnDate", F::DateTime, 0, "应还日期", true, V::DueDate},
                   {"Overdays", F::Integer, 0, "超期天数", true, V::Overdays},
               }};
    return k;
}

// The journal lists spell some columns differently from the book lists (BookISSN, ShldRetDate);
// saved grid layouts know them by these names.
TDeskKind describeJournals() {
    TDeskKind k;
    k.Kind = TItemKind::Journal;
    // Journals have no author or publisher columns; only the journal loan list adds JourYearNo.
    k.Loan = {1021,
              {
                  {"Id", F::Integer, 0, nullptr, false, V::LoanId},
                  {"JourId", F::Integer, 0, nullptr, false, V::ItemId},
                  {"JourCode", F::Text, 50, "期刊编号", true, V::Code},
                  {"JourName", F::Text, 50, "期刊名称", true, V::Name},
                  {"JourISSN", F::Text, 50, "ISSN号", true, V::Isbn},
                  {"JourYearNo", F::Text, 50, "年度期号", true, V::YearNo},
                  {"JourPrice", F::Float, 0, "价格", true, V::Price},
                  {"JourAppendix", F::Text, 50, "附件", true, V::Appendix},
                  {"ShldretDate", F::DateTime, 0, "应还日期", true, V::DueDate},
                  {"ReaderId", F::Integer, 0, nullptr, false, V::ReaderId},
                  {"LoanDate", F::DateTime, 0, "借阅日期", false, V::LoanDate},
              }};
    // The fixed names that CollectReturnRows reads are spelled the same as in the book return
    // list. Only the item columns differ, and those reach it through TReturnColumns.
    k.Return = {1023,
                {
                    {"Id", F::Integer, 0, nullptr, false, V::LoanId},
                    {"Returning", F::Text, 4, "归还", true, V::Mark},
                    {"LoanDate", F::DateTime, 0, "借阅日期", true, V::LoanDate},
                    {"Loanman", F::Text, 50, "借阅经手", true, V::Loanman},
                    {"ReaderId", F::Integer, 0, nullptr, false, V::ReaderId},
                    {"JourId", F::Integer, 0, nullptr, false, V::ItemId},
                    {"JourCode", F::Text, 50, "期刊编号", true, V::Code},
                    {"JourName", F::Text, 50, "期刊名称", true, V::Name},
                    {"BookISSN", F::Text, 50, "ISSN", true, V::Isbn},
                    {"JourPrice", F::Float, 0, "价格", true, V::Price},
                    {"JourAppendix", F::Text, 50, "附件", true, V::Appendix},
                    {"ShldRetDate", F::DateTime, 0, "应还日期", true, V::DueDate},
                    {"ReturnDate", F::DateTime, 0, "归还日期", false, V::DayDone},
                    {"Overdays", F::Integer, 0, "超期天数", true, V::Overdays},
                    {"Overfund", F::Float, 0, "超期罚款", true, V::Overfund},
                }};
    k.Renew = {1024,
               {
                   {"Id", F::Integer, 0, nullptr, false, V::LoanId},
                   {"LoanDate", F::DateTime, 0, "借阅日期", true, V::LoanDate},
                   {"Loanman", F::Text, 50, "借阅经手", true, V::Loanman},
                   {"JourId", F::Integer, 0, nullptr, false, V::ItemId},
                   {"JourCode", F::Text, 50, "期刊编号", true, V::Code},
                   {"JourName", F::Text, 50, "期刊名称", true, V::Name},
                   {"JourISSN", F::Text, 50, "ISSN号", true, V::Isbn},
                   {"JourPrice", F::Float, 0, "价格", true, V::Price},
                   {"JourAppendix", F::Text, 50, "附件", true, V::Appendix},
                   {"RenewDate", F::DateTime, 0, "续借日期", true, V::DayDone},
                   {"ShldretDate", F::DateTime, 0, "应还日期", true, V::DueDate},
                   {"Overdays", F::Integer, 0, "超期天数", true, V::Overdays},
               }};
    return k;
}

}  // namespace

const TDeskKind& DeskKind(TItemKind kind) {
    // Function-local statics are built on the first call, and C++ makes their initialisation
    // happen once even across threads.
    static const TDeskKind books = describeBooks();
    static const TDeskKind journals = describeJournals();
    // Any kind other than Book gets the journal description.
    return kind == TItemKind::Book ? books : journals;
}

}  // namespace desk
