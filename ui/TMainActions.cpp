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

namespace {

void add(const char* name, const char* caption, const char* icon, TMenu menu, int order, bool separatorBefore,
         std::function<void()> open, int right = 0) {
    TMainAction a = MakeAction(name, caption, icon, menu, order);
    a.separatorBefore = separatorBefore;
    a.right = right;
    a.open = std::move(open);
    RegisterAction(a);
}

}  // namespace

void RegisterAllActions() {
    add(
        "CompanyInfoAction1", "公司信息", "company", TMenu::File, 10, false, [] { OpenCompanyInfo(); },
        rtCompany);
    // The fine rates decide what every reader is charged: an administrator's matter.
    add(
        "SysEditAction1", "选项设置", "settings", TMenu::File, 30, true, [] { OpenSysEdit(); }, rtOperators);

    add("NotepadAction1", "记事本", "notepad", TMenu::Tools, 10, false, [] { StartNotepad(); });
    add("CalculatorAction1", "计算器", "calculator", TMenu::Tools, 20, false, [] { StartCalculator(); });

    add("HelpAction1", "帮助文件", "help", TMenu::Help, 10, false,
        [] { ShowHelpTopic(QStringLiteral("main")); });
    // Has no action.
    add("FaqAction1", "常见问题", "faq", TMenu::Help, 20, false, [] {});
    add("ReadmeAction1", "自述文件", "readme", TMenu::Help, 40, true,
        [] { OpenProgramFile(QStringLiteral("readme.txt")); });
    add("WhatsnewAction1", "最新功能", "whatsnew", TMenu::Help, 50, false,
        [] { OpenProgramFile(QStringLiteral("whatsnew.txt")); });
    add("WebSiteAction1", "澄谷官方网站", "web", TMenu::Help, 60, true, [] { OpenWebSite(); });

    RegisterHoldingsActions();
    RegisterCirculationActions();
    RegisterStatsActions();
    RegisterMaintenanceActions();
}
