#include <QTimer>

#include "admin/TAdminGlobals.h"
#include "admin/TOperator.h"
#include "core/TAppInfo.h"
#include "core/TDatabase.h"
#include "maintenance/TMaintenanceActions.h"
#include "ui/TApplication.h"
#include "ui/TDBConfigFrm.h"
#include "ui/TResources.h"
#include "ui/TSplashFrm.h"
#include "ui/TmainFrm.h"
#include "ui/Tmall.h"
#include "widgets/TQtMessages.h"
#include "widgets/TTranslations.h"

namespace {

// The process-wide objects, created in this order and freed in the order of FreeGlobals.
void CreateGlobals() {
    CreateDatabaseGlobals();
    CreateAdminGlobals();
    gOperator = new TOperator;
}

void FreeGlobals() {
    delete gOperator;
    gOperator = nullptr;
    FreeAdminGlobals();
    FreeDatabaseGlobals();
}

}  // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    InstallChineseTranslations();
    TQtMessages messages;
    SetMessageHandler(&messages);
    CreateGlobals();

    SetIdentityTexts();
    // The windows' captions are their own; the title is what the message boxes and the task bar
    // show (a display name would be appended to every caption by some window systems).
    app.setApplicationName(ShortName);
    QCoreApplication::processEvents();
    Tmall mall(&app);
    // A scheduled backup or the move to a server runs without any window.
    if (const int rc = RunMaintenanceCommand(app.arguments()); rc >= 0) {
        FreeGlobals();
        SetMessageHandler(nullptr);
        return rc;
    }

    int rc = 0;
    InitResources();
    auto* splash = new TSplashFrm;
    splash->show();
    QCoreApplication::processEvents();
    ShowSplashHint(QStringLiteral("正在连接数据库,请稍候..."));
    if (ConnectWithSettingsWindow()) {
        ShowSplashHint(QStringLiteral("正在创建公共对象,请稍候..."));
        mall.LoadSharedValues();
        ShowSplashHint(QString());
        ShowSplashHint(QStringLiteral("正在创建主程序,请稍候..."));
        auto* mainFrm = new TmainFrm;
        mainFrm->SetCommandLine(app.arguments().mid(1));
        delete splash;
        splash = nullptr;
        if (mainFrm->Login(true)) {
            mainFrm->showMaximized();
            mall.StartupHook();
            rc = app.exec();
        } else {
            // Never shown: closing runs the shut-down steps.
            mainFrm->close();
        }
        delete mainFrm;
    }
    delete splash;
    FreeGlobals();
    SetMessageHandler(nullptr);
    return rc;
}
