#include <QTimer>

#include "admin/TAdminGlobals.h"
#include "admin/TOperator.h"
#include "core/TAppInfo.h"
#include "core/TDatabase.h"
#include "maintenance/TMaintenanceActions.h"
#include "ui/TApplication.h"
#include "ui/TResources.h"
#include "ui/TSplashFrm.h"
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

    InitResources();
    auto* splash = new TSplashFrm;
    splash->show();
    QCoreApplication::processEvents();
    // A failing step shows its message and ends the run with 1; the splash is gone by then.
    const int rc = mall.Run(app.arguments().mid(1));
    delete TSplashFrm::Instance();
    FreeGlobals();
    SetMessageHandler(nullptr);
    return rc;
}
