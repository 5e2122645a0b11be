/*
 * Puts the maintenance windows into the program's menus and runs the two commands that need no
 * window. RegisterMaintenanceActions hands RegisterActions one entry per window. It also gives
 * SetToolsMenuEntries the function operatorTools, which builds the tools menu from table link and
 * leaves out held tools. RunMaintenanceCommand looks for --backup or --migrate-to among the
 * arguments and returns an exit code, or -1 so that the caller carries on as normal.
 */
#include "maintenance/TMaintenanceActions.h"

#include <QDir>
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
    // Without a database, or with one that is not connected, the tools menu is empty instead of
    // running a query that would fail.
    if (!gDatabase || !gDatabase->Connected()) return entries;
    TLinkSet set;
    set.Open();
    // The held list is read once for each build; a tool whose Id is on it stays off the menu until
    // ReleaseAll.
    const QList<int> held = TLink::Held(*gDatabase);
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int id = set.FieldByName(QStringLiteral("Id"))->AsInteger();
        if (held.contains(id)) continue;
        // The entry's action captures only the Id, so the row is loaded again when the entry is
        // chosen, and edits made after the menu was built take effect.
        entries.push_back(
            {set.FieldByName(QStringLiteral("Title"))->AsString(),
             set.FieldByName(QStringLiteral("Note"))->AsString(), [id] {
                 // A tool deleted meanwhile does nothing; one that nothing on
                 // this desktop can open says so.
                 TLink link;
                 // Run is tried only when Load found exactly one row; a false from Load shows no
                 // message.
                 if (link.Load(*gDatabase, id) && !link.Run())
                     ShowInfo(
                         QStringLiteral("无法打开工具 \"%1\": 没有找到可以打开它的程序.").arg(link.Title));
             }});
    }
    return entries;
}

}  // namespace

void RegisterMaintenanceActions() {
    // order places each entry within its menu, and right names the permission it needs. The three
    // Help entries set no right.
    RegisterActions({
        {.name = "ClearDataAction1",
         .caption = "初始化数据...",
         .icon = "cleardata",
         .menu = TMenu::File,
         .order = 40,
         .open = [] { TClearDataFrm::Open(); },
         .right = rtClearData,
         .separatorBefore = true},
        {.name = "BackupAction1",
         .caption = "备份与恢复",
         .icon = "backup",
         .menu = TMenu::File,
         .order = 50,
         .open = [] { TFrmBackup::Open(); },
         .right = rtBackup},
        {.name = "MigrateAction1",
         .caption = "迁移到服务器...",
         .icon = "backup",
         .menu = TMenu::File,
         .order = 55,
         .open = [] { TMigrateFrm::Open(); },
         .right = rtBackup},
        {.name = "ToolsSetupAction1",
         .caption = "设置...",
         .icon = "toolsettings",
         .menu = TMenu::Tools,
         .order = 30,
         .open = [] { TToolsFrm::Open(); },
         .right = rtToolsMenu,
         .separatorBefore = true},
        {.name = "TipsAction1",
         .caption = "每日一贴",
         .icon = "tips",
         .menu = TMenu::Help,
         .order = 30,
         .open = [] { TTipsFrm::Open(); }},
        {.name = "FeedbackAction1",
         .caption = "在线反馈",
         .icon = "feedback",
         .menu = TMenu::Help,
         .order = 70,
         .open = [] { TFeedbackFrm::Open(); }},
        {.name = "AboutAction1",
         .caption = "关于...",
         .icon = "about",
         .menu = TMenu::Help,
         .order = 80,
         .open = [] { TaboutFrm::Open(); },
         .separatorBefore = true},
    });
    // A function is passed rather than a list, so the entries reflect table link as it is each
    // time the function is called.
    SetToolsMenuEntries(operatorTools);
}

int RunMaintenanceCommand(const QStringList& arguments) {
    // indexOf gives -1 for an option that is absent; either option may appear anywhere in the
    // list.
    const int backup = arguments.indexOf(QStringLiteral("--backup"));
    const int migrate = arguments.indexOf(QStringLiteral("--migrate-to"));
    if (backup < 0 && migrate < 0) return -1;
    QTextStream err(stderr);
    // This catches an option with no value after it: arguments that end in --backup make backup +
    // 1 equal to size().
    if ((backup >= 0 && backup + 1 >= arguments.size()) ||
        (migrate >= 0 && migrate + 1 >= arguments.size())) {
        err << "用法: lbsys --backup 文件 | lbsys --migrate-to \"连接字符串\"\n";
        return 2;
    }
    // When both options are given, --migrate-to is the one carried out.
    if (migrate >= 0) return TMigration::RunCommand(arguments.at(migrate + 1));
    const QString file = arguments.at(backup + 1);
    // Only TDbError is caught; its message goes to stderr and the exit code is 1.
    try {
        // The folder is checked before the database is opened: a missing one is said at once.
        TBackup::CheckFolder(file);
        TConfiger configer;
        TDatabase db;
        // The database opened is the one named by the stored connection settings.
        db.Open(configer.GetConnectionString());
        TBackup::BackupTo(db, file);
        QTextStream(stdout) << QStringLiteral("备份操作执行成功: %1\n").arg(file);
        return 0;
    } catch (const TDbError& e) {
        err << e.message() << "\n";
        return 1;
    }
}
