#include "ui/Tmall.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "admin/TOperator.h"
#include "maintenance/TFeedbackFrm.h"
#include "maintenance/TTipsFrm.h"
#include "reports/TDefaultReports.h"
#include "ui/TDBConfigFrm.h"
#include "ui/TSplashFrm.h"
#include "ui/TmainFrm.h"
#include "ui/admin/TCompanyInfoFrm.h"
#include "widgets/TGuard.h"

Tmall* gMall = nullptr;

Tmall::Tmall(QObject* owner) : QObject(owner) {
    if (!gMall) gMall = this;
}

Tmall::~Tmall() {
    if (gMall == this) gMall = nullptr;
}

namespace {

// A start-up step inside the one handler: a failure shows its message (the splash steps aside
// for it) and ends the run.
bool startupStep(const std::function<void()>& step) {
    return Guarded(step);
}

}  // namespace

int Tmall::Run(const QStringList& arguments) {
    ShowSplashHint(QStringLiteral("正在连接数据库,请稍候..."));
    bool connected = false;
    if (!startupStep([&] { connected = ConnectWithSettingsWindow(); })) return 1;
    if (!connected) return 0;
    ShowSplashHint(QStringLiteral("正在创建公共对象,请稍候..."));
    // Waiting for another workstation's lock shows the wait cursor.
    if (!startupStep([&] {
            TBusyCursor busy;
            LoadSharedValues();
        }))
        return 1;
    ShowSplashHint(QString());
    ShowSplashHint(QStringLiteral("正在创建主程序,请稍候..."));
    std::unique_ptr<TmainFrm> mainFrm;
    bool loggedIn = false;
    const bool ok = startupStep([&] {
        mainFrm = std::make_unique<TmainFrm>();
        mainFrm->SetCommandLine(arguments);
        delete TSplashFrm::Instance();
        loggedIn = mainFrm->Login(true);
    });
    if (!ok || !loggedIn) {
        // Never shown: closing runs the shut-down steps.
        if (mainFrm) Guarded([&] { mainFrm->close(); });
        return ok ? 0 : 1;
    }
    mainFrm->showMaximized();
    Guarded([&] { StartupHook(); });
    return QCoreApplication::exec();
}

void Tmall::LoadSharedValues() {
    // The fine rates are read where they are used; reading them once here creates their rows in
    // a new library.
    gKeyValue2->Seek(TKeyValue2::kBookFineRate);
    gKeyValue2->Seek(TKeyValue2::kJourFineRate);
    gCompany->LoadCompany(*gDatabase);
    // Every list that prints has its "默认样式" layout; added where missing, so safe at each start.
    TDefaultReports::EnsureDefaultReports(*gDatabase);
}

bool Tmall::CompanyNeedsFilling() {
    return !gCompany->IsFilled();
}

void Tmall::OpenCompanyWindow() {
    TCompanyInfoFrm::Open();
}

bool Tmall::DailyTipPrompt() {
    return gKeyValue2 && gKeyValue2->DailyTipPrompt();
}

void Tmall::ShowDailyTip() {
    TTipsFrm::Open();
}

bool Tmall::FeedbackPrompt() {
    return gKeyValue2 && gKeyValue2->FeedbackPrompt();
}

void Tmall::ShowFeedback() {
    TFeedbackFrm::Open();
}

void Tmall::StartupHook() {
    if (HasRight(rtCompany) && CompanyNeedsFilling()) OpenCompanyWindow();
    if (DailyTipPrompt()) ShowDailyTip();
}

void Tmall::ShutdownHook(bool force) {
    if (force || FeedbackPrompt()) ShowFeedback();
}
