#include "maintenance/TMaintenanceActions.h"

#include "admin/TOperator.h"
#include "widgets/TActions.h"

void RegisterMaintenanceActions() {
    TMainAction clear = MakeAction("ClearDataAction1", "初始化数据...", "cleardata", TMenu::File, 40);
    clear.right = rtClearData;
    clear.separatorBefore = true;
    RegisterAction(clear);
    TMainAction backup = MakeAction("BackupAction1", "备份与恢复", "backup", TMenu::File, 50);
    backup.right = rtBackup;
    RegisterAction(backup);

    TMainAction tools = MakeAction("ToolsSetupAction1", "设置...", "toolsettings", TMenu::Tools, 30);
    tools.right = rtToolsMenu;
    tools.separatorBefore = true;
    RegisterAction(tools);

    RegisterAction(MakeAction("TipsAction1", "每日一贴", "tips", TMenu::Help, 30));
    TMainAction feedback = MakeAction("FeedbackAction1", "在线反馈", "feedback", TMenu::Help, 70);
    RegisterAction(feedback);
    TMainAction about = MakeAction("AboutAction1", "关于...", "about", TMenu::Help, 80);
    about.separatorBefore = true;
    RegisterAction(about);
}
