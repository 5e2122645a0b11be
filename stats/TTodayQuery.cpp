/*
 * Maps each day-list variant to the query set that holds its records and to the criteria fields
 * that fix the day. The constructor picks the set and keeps its criteria record together with
 * type-erased calls for its search and statement. It also records which date bounds, with day
 * offsets, and which flags SetDay must write. Search and SearchSql then just forward to the set.
 * Titles, layout ids and report groups come from one table indexed by the variant.
 */
#include "stats/TTodayQuery.h"

#include <QDateTime>

#include "circulation/money/TChargeSet.h"
#include "circulation/money/TFineQuery.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanWhere.h"
#include "circulation/writeoff/TWriteoffQuery.h"
#include "circulation/writeoff/TWriteoffWhere.h"
#include "core/TDataSet.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderWhere.h"

namespace {

using V = TTodayVariant;

struct TTodayRow {
    const char* title;
    int layoutId;
    int reportGroup;
};

TTodayRow rowOf(V v) {
    // The rows are indexed by the enum's value, so their order must follow TTodayVariant exactly;
    // a new variant needs a row here and a larger kVariants.
    static const TTodayRow rows[TTodayQuery::kVariants] = {
        {"今日借出图书", 1048, 1026},   {"今日借出期刊", 1049, 1027}, {"今日归还图书", 1050, 1028},
        {"今日归还期刊", 1051, 1029},   {"今日注销图书", 1052, 1030}, {"今日注销期刊", 1053, 1031},
        {"今日新增图书", 1054, 1032},   {"今日新增期刊", 1055, 1033}, {"今日新增读者", 1056, 1034},
        {"今日到期图书", 1057, 1035},   {"今日到期期刊", 1058, 1036}, {"三日内到期图书", 1059, 1037},
        {"三日内到期期刊", 1060, 1038}, {"今日罚款记录", 1061, 1039}, {"今日充值记录", 1062, 1040}};
    return rows[int(v)];
}

// Takes a query class with Where(), Search() and SearchSql(): its criteria record, its search
// and its statement.
template <class S>
std::unique_ptr<TSqlSet> take(S* set, TCustomWhere** where, std::function<void()>* search,
                              std::function<QString()>* sql) {
    *where = set->Where();
    *search = [set] { set->Search(); };
    *sql = [set] { return set->SearchSql(); };
    // Ownership passes to the returned pointer, and the stored lambdas and where pointer refer to
    // that same set, so they stay valid only while set_ holds it.
    return std::unique_ptr<TSqlSet>(set);
}

// A date bound: the criterion's name and the days added to the chosen day (0 unless given).
std::pair<QString, int> on(const char* field, int days = 0) {
    return {QString::fromLatin1(field), days};
}

}  // namespace

QString TTodayQuery::Title(TTodayVariant variant) {
    return QString::fromUtf8(rowOf(variant).title);
}
int TTodayQuery::LayoutId(TTodayVariant variant) {
    return rowOf(variant).layoutId;
}
int TTodayQuery::ReportGroup(TTodayVariant variant) {
    return rowOf(variant).reportGroup;
}

TTodayQuery::TTodayQuery(TTodayVariant variant) : variant_(variant) {
    // The not-returned and not-written-off flags, used only by the due lists.
    const QStringList open{QStringLiteral("IsReturn"), QStringLiteral("IsWriteoff")};
    // This switch picks the set for every variant, plus the date fields for the write-off, add,
    // fine and charge lists; the loan-based lists get their dates in the second switch.
    switch (variant) {
        case V::BookLoan:
        case V::BookReturn:
        case V::BookOver:
        case V::BookOver3:
            set_ = take(new TBookLoanQuery, &where_, &search_, &sql_);
            break;
        case V::JourLoan:
        case V::JourReturn:
        case V::JourOver:
        case V::JourOver3:
            set_ = take(new TJourLoanQuery, &where_, &search_, &sql_);
            break;
        case V::BookOff:
        case V::JourOff:
            set_ = take(
                new TWriteoffQuery(variant == V::BookOff ? desk::TItemKind::Book : desk::TItemKind::Journal),
                &where_, &search_, &sql_);
            dates_ = {on("Offdate1"), on("Offdate2")};
            break;
        case V::BookAdd:
            set_ = take(new TBookSet, &where_, &search_, &sql_);
            dates_ = {on("Getdate1"), on("Getdate2")};
            break;
        case V::JourAdd:
            set_ = take(new TJournalSet, &where_, &search_, &sql_);
            dates_ = {on("Getdate1"), on("Getdate2")};
            break;
        case V::ReaderAdd:
            set_ = take(new TReaderSet, &where_, &search_, &sql_);
            dates_ = {on("Adddate1"), on("Adddate2")};
            break;
        case V::FineQuery:
            set_ = take(new TFineQuery, &where_, &search_, &sql_);
            dates_ = {on("Finedate1"), on("Finedate2")};
            sumField_ = QStringLiteral("Finefund");
            break;
        case V::Charge:
            set_ = take(new TChargeSet, &where_, &search_, &sql_);
            dates_ = {on("Chardate1"), on("Chardate2")};
            sumField_ = QStringLiteral("Charfund");
            break;
    }
    // Each loan set serves four lists that differ only in date field and flags, so those are
    // chosen here; the other variants keep what the first switch set.
    switch (variant) {
        case V::BookLoan:
        case V::JourLoan:
            dates_ = {on("LoanDate1"), on("LoanDate2")};
            break;
        case V::BookReturn:
        case V::JourReturn:
            dates_ = {on("ReturnDate1"), on("ReturnDate2")};
            break;
        case V::BookOver:
        case V::JourOver:
            dates_ = {on("ShldretDate1"), on("ShldretDate2")};
            falseFlags_ = open;
            break;
        case V::BookOver3:
        case V::JourOver3:
            // The day and the three after it: four calendar days.
            dates_ = {on("ShldretDate1"), on("ShldretDate2", 3)};
            falseFlags_ = open;
            break;
        default:
            break;
    }
    // The rows show their columns before the first search.
    if (!set_->DataSet()->Active()) set_->DataSet()->CreateDataSet();
}

TTodayQuery::~TTodayQuery() = default;

void TTodayQuery::SetDay(const QDate& day) {
    // Resetting first clears bounds and flags left from the previous day, so only this variant's
    // criteria apply.
    where_->Reset();
    for (const auto& [field, offset] : dates_)
        where_->FieldByName(field)->SetValue(QDateTime(day.addDays(offset), QTime(0, 0)));
    for (const QString& flag : falseFlags_)
        where_->FieldByName(flag)->SetValue(false);
}

QString TTodayQuery::SearchSql() const {
    // Forwards to the set chosen by the constructor.
    return sql_();
}

void TTodayQuery::Search() {
    // Forwards to the set chosen by the constructor.
    search_();
}
