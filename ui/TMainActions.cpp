/*
 * Registers the program's own main-window actions, the file, tools and help entries, and then has
 * each subsystem register its own. Each entry gives the action's name, caption and icon, the menu
 * it goes into and its order there, and what it opens. It may also give the right it needs and
 * whether a separator comes before it.
 */
#include "ui/TMainActions.h"

#include "admin/TOperator.h"
#include "circulation/TCirculationActions.h"
#include "holdings/THoldingsActions.h"
#include "maintenance/TMaintenanceActions.h"
#include "stats/TStatsActions.h"
#include "ui/TDesktopPrograms.h"
#include "ui/admin/TCompanyInfoFrm.h"
#include "ui/admin/TSysEditFrm.h"
#include "widgets/TActions.h"
#include "widgets/THelpFrm.h"

void RegisterAllActions() {
    // The order values place entries within one menu. In the File menu, for example, company
    // information at 10 comes before settings at 30, and the main window adds its own File entries
    // at 20, 60, 70 and 80 around them.
    RegisterActions({
        {.name = "CompanyInfoAction1",
         .caption = "公司信息",
         .icon = "company",
         .menu = TMenu::File,
         .order = 10,
         .open = [] { TCompanyInfoFrm::Open(); },
         .right = rtCompany},
        // The fine rates decide what every reader is charged: an administrator's matter.
        {.name = "SysEditAction1",
         .caption = "选项设置",
         .icon = "settings",
         .menu = TMenu::File,
         .order = 30,
         .open = [] { TSysEditFrm::Open(); },
         .right = rtOperators,
         .separatorBefore = true},
        {.name = "NotepadAction1",
         .caption = "记事本",
         .icon = "notepad",
         .menu = TMenu::Tools,
         .order = 10,
         .open = [] { StartNotepad(); }},
        {.name = "CalculatorAction1",
         .caption = "计算器",
         .icon = "calculator",
         .menu = TMenu::Tools,
         .order = 20,
         .open = [] { StartCalculator(); }},
        {.name = "HelpAction1",
         .caption = "帮助文件",
         .icon = "help",
         .menu = TMenu::Help,
         .order = 10,
         .open = [] { ShowHelpTopic(QStringLiteral("main")); }},
        // The entry is there, and does nothing.
        {.name = "FaqAction1",
         .caption = "常见问题",
         .icon = "faq",
         .menu = TMenu::Help,
         .order = 20,
         .open = [] {}},
        {.name = "ReadmeAction1",
         .caption = "自述文件",
         .icon = "readme",
         .menu = TMenu::Help,
         .order = 40,
         .open = [] { OpenProgramFile(QStringLiteral("readme.txt")); },
         .separatorBefore = true},
        {.name = "WhatsnewAction1",
         .caption = "最新功能",
         .icon = "whatsnew",
         .menu = TMenu::Help,
         .order = 50,
         .open = [] { OpenProgramFile(QStringLiteral("whatsnew.txt")); }},
        {.name = "WebSiteAction1",
         .caption = "澄谷官方网站",
         .icon = "web",
         .menu = TMenu::Help,
         .order = 60,
         .open = [] { OpenWebSite(); },
         .separatorBefore = true},
    });

    // Each subsystem then adds the actions of its own windows to the same table, after the
    // program's entries above.
    RegisterHoldingsActions();
    RegisterCirculationActions();
    RegisterStatsActions();
    RegisterMaintenanceActions();
}
