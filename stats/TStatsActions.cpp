/*
 * Builds the menu entries of the statistics windows and registers them in one call. The query menu
 * gets fixed entries for the rankings, the totals, the trend and the zero-loan list, each opening
 * its window through a lambda. The today menu gets one entry per today variant, captioned with
 * that variant's title. The order sets the position within a menu, and separatorBefore starts a
 * group.
 */
#include "stats/TStatsActions.h"

#include <algorithm>
#include <iterator>

#include "stats/TCountQueryFrm.h"
#include "stats/TLoanTrendFrm.h"
#include "stats/TTodayQueryFrm.h"
#include "stats/TTotalQueryFrm.h"
#include "stats/TZeroLoanFrm.h"
#include "widgets/TActions.h"

void RegisterStatsActions() {
    using C = TCountQueryFrm::TVariant;
    using T = TTotalQueryFrm::TVariant;
    const TMenu q = TMenu::Query;
    // The query orders run from 40 to 130 in steps of 10; separators start the rankings, the
    // totals and the trend group.
    std::vector<TActionEntry> entries = {
        {.name = "BookLoanCountAction1",
         .caption = "图书借阅排名",
         .icon = "ranking",
         .menu = q,
         .order = 40,
         .open = [] { TCountQueryFrm::Open(C::Book); },
         .hint = "按图书统计借阅次数",
         .separatorBefore = true},
        {.name = "JourLoanCountAction1",
         .caption = "期刊借阅排名",
         .icon = "ranking",
         .menu = q,
         .order = 50,
         .open = [] { TCountQueryFrm::Open(C::Journal); },
         .hint = "按期刊统计借阅次数"},
        {.name = "ReaderLoanCountAction1",
         .caption = "读者借阅排名",
         .icon = "ranking",
         .menu = q,
         .order = 60,
         .open = [] { TCountQueryFrm::Open(C::Reader); },
         .hint = "按读者统计借阅次数"},
        {.name = "ReaderdeptCountAction1",
         .caption = "读者部门借阅排名",
         .icon = "ranking",
         .menu = q,
         .order = 70,
         .open = [] { TCountQueryFrm::Open(C::ReaderDept); },
         .hint = "按读者部门统计借阅次数"},
        {.name = "ReaderkindCountAction1",
         .caption = "读者类别借阅排名",
         .icon = "ranking",
         .menu = q,
         .order = 80,
         .open = [] { TCountQueryFrm::Open(C::ReaderKind); },
         .hint = "按读者类别统计借阅次数"},
        {.name = "BookTotalAction1",
         .caption = "图书分类统计",
         .icon = "total",
         .menu = q,
         .order = 90,
         .open = [] { TTotalQueryFrm::Open(T::Book); },
         .hint = "按分类统计图书的册数和借阅",
         .separatorBefore = true},
        {.name = "JourTotalAction1",
         .caption = "期刊分类统计",
         .icon = "total",
         .menu = q,
         .order = 100,
         .open = [] { TTotalQueryFrm::Open(T::Journal); },
         .hint = "按分类统计期刊的册数和借阅"},
        {.name = "ReaderTotalAction1",
         .caption = "读者分类统计",
         .icon = "total",
         .menu = q,
         .order = 110,
         .open = [] { TTotalQueryFrm::Open(T::Reader); },
         .hint = "按部门和类别统计读者"},
        // After the totals: the monthly trend and the weeding list.
        {.name = "LoanTrendAction1",
         .caption = "借阅趋势",
         .icon = "total",
         .menu = q,
         .order = 120,
         .open = [] { TLoanTrendFrm::Open(); },
         .hint = "按月统计借出和归还",
         .separatorBefore = true},
        {.name = "ZeroLoanAction1",
         .caption = "零借阅图书",
         .icon = "ranking",
         .menu = q,
         .order = 130,
         .open = [] { TZeroLoanFrm::Open(); },
         .hint = "一段时间内无人借阅的在架书刊"},
    };
    // Only the ten query entries are listed at this point, so the today entries added below keep
    // their default busyCursor.
    for (TActionEntry& e : entries)
        e.busyCursor = true;

    // The names key each operator's saved desktop; the names these entries had before are read
    // too, so an operator's positions survive the renaming.
    const char* today[][2] = {{"TodayBookLoanAction1", ""},
                              {"TodayJourLoanAction1", ""},
                              {"TodayBookReturnAction1", ""},
                              {"TodayJourReturnAction1", ""},
                              {"TodayBookOffAction1", "TodayBookoffAction1"},
                              {"TodayJourOffAction1", "TodayJouroffAction1"},
                              {"TodayBookAddAction1", "TodayNewBookAction1"},
                              {"TodayJourAddAction1", "TodayNewJourAction1"},
                              {"TodayReaderAddAction1", "TodayNewReaderAction1"},
                              {"TodayBookOverAction1", "TodayBookDueAction1"},
                              {"TodayJourOverAction1", "TodayJourDueAction1"},
                              {"TodayBookOver3Action1", "TodayBookDue3Action1"},
                              {"TodayJourOver3Action1", "TodayJourDue3Action1"},
                              {"TodayFineQueryAction1", "TodayFineAction1"},
                              {"TodayChargeAction1", ""}};
    // Separators group loans, returns, write-offs, new records, due items and money.
    const int groupStarts[] = {2, 4, 6, 9, 13};
    // The captions are the views' own titles, kept alive until the entries are registered.
    std::vector<QByteArray> captions;
    // Reserving the full count keeps the vector from reallocating while the entries added below
    // point into its strings.
    captions.reserve(TTodayQuery::kVariants);
    // Row i of the table gives variant i its current name and its former one. groupStarts holds
    // variant indexes: 0 and 1 form the loans, 2 and 3 the returns, 4 and 5 the write-offs, 6 to 8
    // the new records, 9 to 12 the due items, and 13 onward the money.
    for (int i = 0; i < TTodayQuery::kVariants; ++i) {
        const auto variant = TTodayVariant(i);
        // The title is turned into UTF-8 bytes so that the entry can hold a plain character
        // pointer to it.
        captions.push_back(TTodayQuery::Title(variant).toUtf8());
        // The lambda copies the variant, so each entry opens its own list. The orders run 10, 20,
        // 30 and so on in table order, and a separator comes before each index found in
        // groupStarts.
        entries.push_back({.name = today[i][0],
                           .caption = captions.back().constData(),
                           .icon = "today",
                           .menu = TMenu::Today,
                           .order = (i + 1) * 10,
                           .open = [variant] { TTodayQueryFrm::Open(variant); },
                           .hint = captions.back().constData(),
                           .separatorBefore = std::find(std::begin(groupStarts), std::end(groupStarts), i) !=
                                              std::end(groupStarts),
                           .formerName = today[i][1]});
    }
    RegisterActions(entries);
}
