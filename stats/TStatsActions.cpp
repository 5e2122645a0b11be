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
    const struct {
        const char* name;
        const char* caption;
        const char* icon;
        const char* hint;
        bool separatorBefore;
        std::function<void()> open;
    } query[] = {
        {"BookLoanCountAction1", "图书借阅排名", "ranking", "按图书统计借阅次数", true,
         [] { TCountQueryFrm::Open(C::Book); }},
        {"JourLoanCountAction1", "期刊借阅排名", "ranking", "按期刊统计借阅次数", false,
         [] { TCountQueryFrm::Open(C::Journal); }},
        {"ReaderLoanCountAction1", "读者借阅排名", "ranking", "按读者统计借阅次数", false,
         [] { TCountQueryFrm::Open(C::Reader); }},
        {"ReaderdeptCountAction1", "读者部门借阅排名", "ranking", "按读者部门统计借阅次数", false,
         [] { TCountQueryFrm::Open(C::ReaderDept); }},
        {"ReaderkindCountAction1", "读者类别借阅排名", "ranking", "按读者类别统计借阅次数", false,
         [] { TCountQueryFrm::Open(C::ReaderKind); }},
        {"BookTotalAction1", "图书分类统计", "total", "按分类统计图书的册数和借阅", true,
         [] { TTotalQueryFrm::Open(T::Book); }},
        {"JourTotalAction1", "期刊分类统计", "total", "按分类统计期刊的册数和借阅", false,
         [] { TTotalQueryFrm::Open(T::Journal); }},
        {"ReaderTotalAction1", "读者分类统计", "total", "按部门和类别统计读者", false,
         [] { TTotalQueryFrm::Open(T::Reader); }},
    };
    int order = 40;
    for (const auto& q : query) {
        TMainAction a = MakeAction(q.name, q.caption, q.icon, TMenu::Query, order, q.hint);
        a.separatorBefore = q.separatorBefore;
        a.busyCursor = true;
        a.open = q.open;
        RegisterAction(a);
        order += 10;
    }
    // After the totals: the monthly trend and the weeding list.
    TMainAction trend =
        MakeAction("LoanTrendAction1", "借阅趋势", "total", TMenu::Query, order, "按月统计借出和归还");
    trend.separatorBefore = true;
    trend.busyCursor = true;
    trend.open = [] { TLoanTrendFrm::Open(); };
    RegisterAction(trend);
    TMainAction zero = MakeAction("ZeroLoanAction1", "零借阅图书", "ranking", TMenu::Query, order + 10,
                                  "一段时间内无人借阅的在架书刊");
    zero.busyCursor = true;
    zero.open = [] { TZeroLoanFrm::Open(); };
    RegisterAction(zero);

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
    for (int i = 0; i < TTodayQuery::kVariants; ++i) {
        const auto variant = TTodayVariant(i);
        const QByteArray caption = TTodayQuery::Title(variant).toUtf8();
        TMainAction a = MakeAction(today[i][0], caption.constData(), "today", TMenu::Today, (i + 1) * 10,
                                   caption.constData());
        if (*today[i][1]) a.formerNames << QString::fromLatin1(today[i][1]);
        a.separatorBefore =
            std::find(std::begin(groupStarts), std::end(groupStarts), i) != std::end(groupStarts);
        a.open = [variant] { TTodayQueryFrm::Open(variant); };
        RegisterAction(a);
    }
}
