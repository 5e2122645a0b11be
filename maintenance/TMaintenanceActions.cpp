#include "maintenance/TMaintenanceActions.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "admin/TOperator.h"
#include "core/TConfiger.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "maintenance/TBackup.h"
#include "maintenance/TClearDataFrm.h"
#include "maintenance/TFeedbackFrm.h"
#include "maintenance/TFrmBackup.h"
#include "maintenance/TLink.h"
#include "maintenance/TMigrateFrm.h"
#include "maintenance/TMigration.h"
#include "maintenance/TTipsFrm.h"
#include "maintenance/TToolsFrm.h"
#include "maintenance/TaboutFrm.h"
#include "widgets/TActions.h"

namespace {

// The operator's tools of table link, in Id order, for the tools menu.
std::vector<TMenuEntry> operatorTools() {
    std::vector<TMenuEntry> entries;
    if (!gDatabase || !gDatabase->Connected()) return entries;
    TLinkSet set;
    set.Open();
    const QList<int> held = TLink::Held(*gDatabase);
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int id = set.FieldByName(QStringLiteral("Id"))->AsInteger();
        if (held.contains(id)) continue;
        entries.push_back(
            {set.FieldByName(QStringLiteral("Title"))->AsString(),
             set.FieldByName(QStringLiteral("Note"))->AsString(), [id] {
                 // A tool deleted meanwhile does nothing; one that nothing on
                 // this desktop can open says so.
                 TLink link;
                 if (link.Load(*gDatabase, id) && !link.Run())
                     ShowInfo(
                         QStringLiteral("无法打开工具 \"%1\": 没有找到可以打开它的程序.").arg(link.Title));
             }});
    }
    return entries;
}

}  // namespace

void RegisterMaintenanceActions() {
    TMainAction clear = MakeAction("ClearDataAction1", "初始化数据...", "cleardata", TMenu::File, 40);
    clear.right = rtClearData;
    clear.separatorBefore = true;
    clear.open = ShowDataClearing;
    RegisterAction(clear);
    TMainAction backup = MakeAction("BackupAction1", "备份与恢复", "backup", TMenu::File, 50);
    backup.right = rtBackup;
    backup.open = ShowBackupSettings;
    RegisterAction(backup);
    TMainAction migrate = MakeAction("MigrateAction1", "迁移到服务器...", "backup", TMenu::File, 55);
    migrate.right = rtBackup;
    migrate.open = ShowMigration;
    RegisterAction(migrate);

    TMainAction tools = MakeAction("ToolsSetupAction1", "设置...", "toolsettings", TMenu::Tools, 30);
    tools.right = rtToolsMenu;
    tools.separatorBefore = true;
    tools.open = ShowToolsSettings;
    RegisterAction(tools);
    SetToolsMenuEntries(operatorTools);

    TMainAction tips = MakeAction("TipsAction1", "每日一贴", "tips", TMenu::Help, 30);
    tips.open = ShowTips;
    RegisterAction(tips);
    TMainAction feedback = MakeAction("FeedbackAction1", "在线反馈", "feedback", TMenu::Help, 70);
    feedback.open = ShowFeedback;
    RegisterAction(feedback);
    TMainAction about = MakeAction("AboutAction1", "关于...", "about", TMenu::Help, 80);
    about.separatorBefore = true;
    about.open = ShowAbout;
    RegisterAction(about);
}

int RunMaintenanceCommand(const QStringList& arguments) {
    const int backup = arguments.indexOf(QStringLiteral("--backup"));
    const int migrate = arguments.indexOf(QStringLiteral("--migrate-to"));
    if (backup < 0 && migrate < 0) return -1;
    QTextStream err(stderr);
    if ((backup >= 0 && backup + 1 >= arguments.size()) ||
        (migrate >= 0 && migrate + 1 >= arguments.size())) {
        err << "用法: lbsys --backup 文件 | lbsys --migrate-to \"连接字符串\"\n";
        return 2;
    }
    if (migrate >= 0) return TMigration::RunCommand(arguments.at(migrate + 1));
    const QString file = arguments.at(backup + 1);
    // A mistyped folder is said at once, not made: a backup nobody looks for is no backup.
    const QFileInfo target(file);
    if (!target.absoluteDir().exists()) {
        err << QStringLiteral("备份文件夹 %1 不存在, 没有备份.\n").arg(target.absolutePath());
        return 1;
    }
    try {
        TConfiger configer;
        TDatabase db;
        db.Open(configer.GetConnectionString());
        TBackup::BackupTo(db, file);
        QTextStream(stdout) << QStringLiteral("备份操作执行成功: %1\n").arg(file);
        return 0;
    } catch (const TDbError& e) {
        err << e.message() << "\n";
        return 1;
    }
}
