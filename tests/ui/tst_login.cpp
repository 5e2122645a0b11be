/*
 * Checks how an operator is logged in and how the main window closes: the command line and the
 * login dialog, the relogin action, splash hints, the caption, the order of closing steps and how
 * Guarded reports exceptions. ModalScript steps answer the dialogs that the code opens modally and
 * record which ones appeared. init removes the config file, builds a test database holding
 * operators bob and amy, and opens an operator scope with an empty login; cleanup drops them in
 * reverse order. The recording subclasses append to the shared gSteps list, which shutdownOrder
 * compares.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "admin/TOperator.h"
#include "admin/TOperatorSet.h"
#include "core/TAbort.h"
#include "core/TAppInfo.h"
#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TLoginFrm.h"
#include "ui/TSplashFrm.h"
#include "ui/TmainFrm.h"
#include "ui/Tmall.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxEdit.h"

using testsupport::As;
using testsupport::ModalScript;
using testsupport::Reject;

namespace {

// Records the order of the shut-down steps that later windows fill in.
QStringList gSteps;

// Replaces two closing steps with entries in gSteps; the backup entry also records whether
// gDatabase was still connected when the step ran.
class RecordingMain : public TmainFrm {
protected:
    void SaveDesktopLayout() override { gSteps << QStringLiteral("layout"); }
    void RunAutomaticBackup() override {
        gSteps << (gDatabase->Connected() ? QStringLiteral("backup")
                                          : QStringLiteral("backup without connection"));
    }
};

// Answers yes to both the feedback and the company question so that both steps run, recording
// their names instead of opening windows.
class RecordingMall : public Tmall {
protected:
    bool FeedbackPrompt() override { return true; }
    void ShowFeedback() override { gSteps << QStringLiteral("feedback"); }
    bool CompanyNeedsFilling() override { return true; }
    void OpenCompanyWindow() override { gSteps << QStringLiteral("company"); }
};

// Types a login name and password into the dialog and presses Enter in the password field.
bool tryLogin(TLoginFrm* d, const QString& name, const QString& password) {
    d->UserBox()->setEditText(name);
    d->PasswordEdit()->setText(password);
    QTest::keyClick(d->PasswordEdit(), Qt::Key_Return);
    // A refused login keeps the dialog open, so a hidden dialog after Enter means the name and
    // password were accepted.
    return !d->isVisible();
}

}  // namespace

// Logging in: the command line, the login dialog, "重新登陆", and the splash hint.
class LoginTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void init() {
        TestCase::init();
        // Removed first so that no last login name survives from an earlier test; the dialog then
        // starts at sa.
        QFile::remove(TConfiger::ConfigFile());
        db_ = std::make_unique<testsupport::TestDatabase>();
        TOperatorSet set;
        // Only bob gets a rights string, which dialogNamesAndRefusals reads back after his login.
        set.InsertOperator({.LoginId = QStringLiteral("bob"),
                            .Password = QStringLiteral("bobpw"),
                            .Name = QStringLiteral("Bob"),
                            .Rights = QStringLiteral(",10002,")});
        set.InsertOperator({.LoginId = QStringLiteral("amy"),
                            .Password = QStringLiteral("amypw"),
                            .Name = QStringLiteral("Amy")});
        // Starts each test with an empty login name, which the refused command-line rows expect to
        // find unchanged in gOperator.
        login_ = std::make_unique<testsupport::TOperatorScope>(QString());
    }
    void cleanup() {
        login_.reset();
        db_.reset();
    }

    // Only a row with exactly three arguments and a matching name and password logs in without a
    // dialog; two or four arguments fall back to it. The sa row passes with an empty password
    // although init inserts no such operator.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("three arguments") << QStringList{"bob", "bobpw", "x"} << false;
        QTest::newRow("sa with the empty password") << QStringList{"sa", "", "x"} << false;
        QTest::newRow("wrong password") << QStringList{"bob", "wrong", "x"} << true;
        QTest::newRow("unknown name") << QStringList{"nobody", "", "x"} << true;
        QTest::newRow("two arguments") << QStringList{"bob", "bobpw"} << true;
        QTest::newRow("four arguments") << QStringList{"bob", "bobpw", "x", "y"} << true;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dialog);
        TmainFrm mainFrm;
        mainFrm.SetCommandLine(arguments);
        // When a dialog is expected it is rejected once, so Login returns false; otherwise the
        // script holds no steps.
        ModalScript script(dialog ? QList<ModalScript::Step>{Reject()} : QList<ModalScript::Step>{});
        QCOMPARE(mainFrm.Login(true), !dialog);
        QCOMPARE(script.shown, dialog ? QStringList{QStringLiteral("登陆")} : QStringList());
        if (!dialog) {
            QCOMPARE(gOperator->LoginId, arguments[0]);
            QCOMPARE(mainFrm.HintLine1(), QStringLiteral("%1: 您好! 欢迎您使用本系统.").arg(arguments[0]));
            QCOMPARE(mainFrm.HintLine2(), QStringLiteral("请从桌面或菜单中选择您要的操作."));
        } else {
            QCOMPARE(gOperator->LoginId, QString());
        }
        // The command line never writes the last login name.
        QCOMPARE(TConfiger::ReadLastLoginId(), QString());
        // The command line is read only at the first login.
        if (!dialog) {
            // A second call with false skips the command line and shows the dialog; rejecting it
            // returns false and keeps the operator the command line logged in.
            ModalScript again{Reject()};
            QVERIFY(!mainFrm.Login(false));
            QCOMPARE(again.shown.size(), 1);
            QCOMPARE(gOperator->LoginId, arguments[0]);
        }
    }

    // Drives one dialog through three attempts: bob with amy's password, an unknown name with
    // bob's password, then bob with his own. Only the last attempt closes it, no refusal shows a
    // message box, and after the first refusal the whole password is selected for retyping. The
    // items are sorted because their order is not checked.
    void dialogNamesAndRefusals() {
        TRecordingMessages messages;
        QStringList items;
        QString initial;
        QList<bool> closed;
        bool passwordSelected = false;
        ModalScript script{[&](QDialog* d) {
            auto* login = As<TLoginFrm>(d);
            for (int i = 0; i < login->UserBox()->count(); ++i)
                items << login->UserBox()->itemText(i);
            initial = login->UserBox()->currentText();
            closed << tryLogin(login, QStringLiteral("bob"), QStringLiteral("amypw"));
            passwordSelected = login->PasswordEdit()->selectedText() == QStringLiteral("amypw");
            // A name that matches nobody fails, also with the password of the operator tried before.
            closed << tryLogin(login, QStringLiteral("nobody"), QStringLiteral("bobpw"));
            closed << tryLogin(login, QStringLiteral("bob"), QStringLiteral("bobpw"));
        }};
        // Accepting stores bob as the last login name, which the next dialog starts at.
        QVERIFY(ShowLoginDialog());
        items.sort();
        QCOMPARE(items, (QStringList{"amy", "bob"}));
        QCOMPARE(initial, QStringLiteral("sa"));
        QCOMPARE(closed, (QList<bool>{false, false, true}));
        QVERIFY(passwordSelected);
        QVERIFY(messages.Texts().isEmpty());
        QCOMPARE(gOperator->LoginId, QStringLiteral("bob"));
        QCOMPARE(gOperator->Rights, QStringLiteral(",10002,"));
        QCOMPARE(TConfiger::ReadLastLoginId(), QStringLiteral("bob"));

        // The next dialog starts at the last login name.
        ModalScript next{[&](QDialog* d) {
            initial = As<TLoginFrm>(d)->UserBox()->currentText();
            d->reject();
        }};
        QVERIFY(!ShowLoginDialog());
        QCOMPARE(initial, QStringLiteral("bob"));
    }

    void reloginCancelledKeepsTheOperator() {
        TmainFrm mainFrm;
        mainFrm.SetCommandLine({QStringLiteral("bob"), QStringLiteral("bobpw"), QStringLiteral("x")});
        QVERIFY(mainFrm.Login(true));
        {
            ModalScript cancel{Reject()};
            mainFrm.ReloginAction()->trigger();
            QCOMPARE(cancel.shown.size(), 1);
        }
        QCOMPARE(gOperator->LoginId, QStringLiteral("bob"));
        ModalScript other{
            [](QDialog* d) { tryLogin(As<TLoginFrm>(d), QStringLiteral("amy"), QStringLiteral("amypw")); }};
        mainFrm.ReloginAction()->trigger();
        QCOMPARE(gOperator->LoginId, QStringLiteral("amy"));
        QCOMPARE(mainFrm.HintLine1(), QStringLiteral("amy: 您好! 欢迎您使用本系统."));
    }

    void splashHint() {
        TSplashFrm splash;
        QCOMPARE(splash.Hint(), QStringLiteral("正在创建数据连接..."));
        ShowSplashHint(QStringLiteral("正在创建公共对象,请稍候..."));
        // An empty hint adds one dot to the text shown, so the hint ending in three dots now ends
        // in four; a new non-empty hint replaces the text as given.
        ShowSplashHint(QString());
        QCOMPARE(splash.Hint(), QStringLiteral("正在创建公共对象,请稍候...."));
        ShowSplashHint(QStringLiteral("正在创建主程序,请稍候..."));
        QCOMPARE(splash.Hint(), QStringLiteral("正在创建主程序,请稍候..."));
    }

    void mainWindowCaptionAndClose() {
        SetIdentityTexts();
        TmainFrm mainFrm;
        // The caption joins the identity texts with the version, and the test expects nothing
        // after the last separator while no operator is logged in.
        QCOMPARE(mainFrm.windowTitle(), QStringLiteral("澄谷图书管理系统 - 单机版 2013.1.11.0326 - "));
        mainFrm.show();
        mainFrm.close();
        // Closing runs the shut-down steps, which end with the connection closed.
        QVERIFY(!gDatabase->Connected());
    }

    void shutdownOrder_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("after a login") << true;
        QTest::newRow("first login cancelled, never shown") << false;
    }
    void shutdownOrder() {
        QFETCH(bool, loggedIn);
        // Made before the main window and outliving it, so the mall is still alive when mainFrm
        // closes at the end of the inner block.
        RecordingMall mall;
        gSteps.clear();
        {
            RecordingMain mainFrm;
            mainFrm.SetCommandLine({QStringLiteral("sa"), QString(), QStringLiteral("x")});
            if (loggedIn) {
                QVERIFY(mainFrm.Login(true));
                mainFrm.show();
                mall.StartupHook();
            }
            mainFrm.close();
            QVERIFY(!gDatabase->Connected());
        }
        const QStringList closing{QStringLiteral("feedback"), QStringLiteral("backup")};
        // A logged-in window records company at startup and then saves its layout before feedback
        // and backup; when the first login was cancelled only feedback and backup run. Backup
        // always still sees the connection open.
        QCOMPARE(gSteps, loggedIn ? (QStringList{"company", "layout"} + closing) : closing);
    }

    void errorsReachingTheEventLoop() {
        TRecordingMessages messages;
        // A TAbort makes Guarded return false without any message.
        QVERIFY(!Guarded([] { throw TAbort(); }));
        QVERIFY(messages.Texts().isEmpty());
        // Database and conversion errors are shown as error boxes with their own text, line breaks
        // kept; AsDouble throws because x1 is not a number.
        QVERIFY(!Guarded([] { throw TDbError(TDbError::Kind::Statement, QStringLiteral("坏\r\nSQL")); }));
        QVERIFY(!Guarded([] {
            TzxEdit edit;
            edit.setText(QStringLiteral("x1"));
            edit.AsDouble();
        }));
        QCOMPARE(messages.Texts(),
                 (QStringList{QStringLiteral("坏\r\nSQL"), QStringLiteral("\"x1\" 不是有效的数字.")}));
        QCOMPARE(messages.boxes[0].kind, TMsgKind::Error);
        QVERIFY(Guarded([] {}));
    }

private:
    std::unique_ptr<testsupport::TestDatabase> db_;
    std::unique_ptr<testsupport::TOperatorScope> login_;
};

QObject* makeLoginTests() {
    return new LoginTests;
}

#include "tst_login.moc"
