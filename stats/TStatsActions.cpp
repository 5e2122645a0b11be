#include "stats/TStatsActions.h"

#include <algorithm>
#include <iterator>

#include "widgets/TActions.h"

void RegisterStatsActions() {
    const struct {
        const char* name;
        const char* caption;
        const char* icon;
        const char* hint;
        bool separatorBefore;
    } query[] = {
        {"BookLoanCountAction1", "图书借阅排名", "ranking", "按图书统计借阅次数", true},
        {"JourLoanCountAction1", "期刊借阅排名", "ranking", "按期刊统计借阅次数", false},
        {"ReaderLoanCountAction1", "读者借阅排名", "ranking", "按读者统计借阅次数", false},
        {"ReaderdeptCountAction1", "读者部门借阅排名", "ranking", "按读者部门统计借阅次数", false},
        {"ReaderkindCountAction1", "读者类别借阅排名", "ranking", "按读者类别统计借阅次数", false},
        {"BookTotalAction1", "图书分类统计", "total", "按分类统计图书的册数和借阅", true},
        {"JourTotalAction1", "期刊分类统计", "total", "按分类统计期刊的册数和借阅", false},
        {"ReaderTotalAction1", "读者分类统计", "total", "按部门和类别统计读者", false},
    };
    int order = 40;
    for (const auto& q : query) {
        TMainAction a = MakeAction(q.name, q.caption, q.icon, TMenu::Query, order, q.hint);
        a.separatorBefore = q.separatorBefore;
        RegisterAction(a);
        order += 10;
    }

    const char* today[][2] = {
        {"TodayBookLoanAction1", "今日借出图书"},   {"TodayJourLoanAction1", "今日借出期刊"},
        {"TodayBookReturnAction1", "今日归还图书"}, {"TodayJourReturnAction1", "今日归还期刊"},
        {"TodayBookoffAction1", "今日注销图书"},    {"TodayJouroffAction1", "今日注销期刊"},
        {"TodayNewBookAction1", "今日新增图书"},    {"TodayNewJourAction1", "今日新增期刊"},
        {"TodayNewReaderAction1", "今日新增读者"},  {"TodayBookDueAction1", "今日到期图书"},
        {"TodayJourDueAction1", "今日到期期刊"},    {"TodayBookDue3Action1", "三日内到期图书"},
        {"TodayJourDue3Action1", "三日内到期期刊"}, {"TodayFineAction1", "今日罚款记录"},
        {"TodayChargeAction1", "今日充值记录"}};
    // Separators group loans, returns, write-offs, new records, due items and money.
    const int groupStarts[] = {2, 4, 6, 9, 13};
    for (int i = 0; i < 15; ++i) {
        TMainAction a = MakeAction(today[i][0], today[i][1], "today", TMenu::Today, (i + 1) * 10, today[i][1]);
        a.separatorBefore = std::find(std::begin(groupStarts), std::end(groupStarts), i) != std::end(groupStarts);
        RegisterAction(a);
    }
}
