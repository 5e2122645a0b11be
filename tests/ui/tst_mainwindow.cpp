// The main window: its menus, desktop, hints, per-operator layout and openers.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "admin/TOperator.h"
#include "admin/TPickListSet.h"
#include "core/TAbort.h"
#include "core/TAppInfo.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/SettingsGlobals.h"
#include "ui/TDesktopLayout.h"
#include "ui/TMainActions.h"
#include "ui/TmainFrm.h"
#include "widgets/TActions.h"
#include "widgets/TzxImgBtn.h"
#include "widgets/TzxListView.h"

using testsupport::ModalScript;
using testsupport::TestDatabase;

namespace {

// Inserts the operator row directly with an empty password and the login as its name, then sets
// the password pw through TOperator, which loginAs sends; menus becomes the operator's stored
// desktop layout text.
void addOperator(const QString& login, const QString& rights, const QString& menus = QString()) {
    gDatabase->ExecuteSql(QStringLiteral("insert into operator(LoginId, [Password], Name, Rights, Menus) "
                                         "values (:L, '', :L, :R, :M)"),
                          {DBParam("L", login), DBParam("R", rights), DBParam("M", menus)});
    TOperator op;
    QVERIFY(op.LoadOperator(login, *gDatabase));
    op.SetPassword(QStringLiteral("pw"), *gDatabase);
}

// Reads back the layout text stored for an operator, as SaveDesktopLayout and a change of login
// write it.
QString storedMenus(const QString& login) {
    return TOperator::LoadMenus(login, *gDatabase);
}

// Each call passes a fresh three-part command line with Login(true), so the command-line path logs
// in even while another operator is already logged in.
bool loginAs(TmainFrm& frm, const QString& login) {
    frm.SetCommandLine({login, QStringLiteral("pw"), QStringLiteral("x")});
    return frm.Login(true);
}

// Searches the desktop by action name rather than caption and returns nullptr when the action has
// no icon.
QListWidgetItem* desktopItem(TmainFrm& frm, const QString& name) {
    for (int i = 0; i < frm.Desktop()->count(); ++i)
        if (TzxListView::ActionName(frm.Desktop()->item(i)) == name) return frm.Desktop()->item(i);
    return nullptr;
}

QPoint iconAt(TmainFrm& frm, const QString& name) {
    return frm.Desktop()->ItemPosition(desktopItem(frm, name));
}

// Runs a menu entry or action the way a click does, swallowing the silent abort as the
// application's handler would; true when it was abandoned.
// Menu entries never let an exception out: a refusal or an error ends inside the entry.
void trigger(QAction* action) {
    action->trigger();
}

}  // namespace

class MainWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The captions checked below include the identity texts, so they are set once for every test.
    void initTestCase() { SetIdentityTexts(); }

    // Rows for TDesktopLayout::Read: a missing, empty, unparsable or 0,0 value falls back to
    // 10,10, while 0,30 is kept, so only the point 0,0 counts as unset. Lines for names outside
    // the list are dropped.
    void layoutText_data() {
        QTest::addColumn<QString>("menus");
        QTest::addColumn<QPoint>("loan");
        QTest::addColumn<QPoint>("renew");
        QTest::newRow("never stored") << "" << QPoint(10, 10) << QPoint(10, 10);
        QTest::newRow("stored") << "LoanAction1=120,40\r\nRenewEditAction1=300,8\r\n"
                                << QPoint(120, 40) << QPoint(300, 8);
        QTest::newRow("0,0 and a missing line") << "LoanAction1=0,0\n" << QPoint(10, 10) << QPoint(10, 10);
        QTest::newRow("missing value")
            << "LoanAction1=\nRenewEditAction1=5,6" << QPoint(10, 10) << QPoint(5, 6);
        QTest::newRow("damaged values")
            << "LoanAction1=abc\nRenewEditAction1=7;8" << QPoint(10, 10) << QPoint(10, 10);
        QTest::newRow("unknown names ignored")
            << "Gone=1,2\nLoanAction1=0,30" << QPoint(0, 30) << QPoint(10, 10);
    }
    void layoutText() {
        QFETCH(QString, menus);
        QFETCH(QPoint, loan);
        QFETCH(QPoint, renew);
        // BookListAction1 appears in no row, so it always reads back as 10,10.
        const QStringList names = {"LoanAction1", "RenewEditAction1", "BookListAction1"};
        TDesktopLayout layout;
        layout.Read(names, menus);
        QCOMPARE(layout.Position("LoanAction1"), loan);
        QCOMPARE(layout.Position("RenewEditAction1"), renew);
        // Written back: one line per action, in order, also for the actions that were missing.
        const QString text = layout.Text();
        // For the stored row the text is LoanAction1=120,40, RenewEditAction1=300,8,
        // BookListAction1=10,10, each line ending in CR LF and following the order of names.
        QCOMPARE(text,
                 QStringLiteral("LoanAction1=%1,%2\r\nRenewEditAction1=%3,%4\r\nBookListAction1=10,10\r\n")
                     .arg(loan.x())
                     .arg(loan.y())
                     .arg(renew.x())
                     .arg(renew.y()));
        // Reading the written text again must give the same text, so a saved layout does not drift
        // from one save to the next.
        TDesktopLayout again;
        again.Read(names, text);
        QCOMPARE(again.Text(), text);
    }

    void menusFollowTheTable() {
        TestDatabase db;
        Globals g;
        TmainFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("澄谷图书管理系统 - 单机版 2013.1.11.0326 - "));
        // Menu titles and entries in screen order, with - for a separator; the tools menu ends in
        // a separator.
        const QList<QPair<QString, QStringList>> expected = {
            {"文件(&F)",
             {"公司信息", "操作员及权限", "-", "选项设置", "-", "初始化数据...", "备份与恢复",
              "迁移到服务器...", "-", "更改密码", "重新登陆", "-", "退出系统"}},
            {"资料(&O)",
             {"中图分类", "出版社", "图书资料", "期刊资料", "-", "读者类别", "读者资料", "读者状态设置",
              "读者押金充值"}},
            {"借阅(&Z)",
             {"图书期刊借阅", "图书期刊归还", "图书期刊续借", "-", "图书注销", "期刊注销", "-", "罚款管理"}},
            {"查询(&V)",
             {"图书期刊借阅查询", "图书期刊注销查询", "-", "读者充值记录查询", "-", "图书借阅排名",
              "期刊借阅排名", "读者借阅排名", "读者部门借阅排名", "读者类别借阅排名", "-", "图书分类统计",
              "期刊分类统计", "读者分类统计", "-", "借阅趋势", "零借阅图书"}},
            {"今日(D)",
             {"今日借出图书",
              "今日借出期刊",
              "-",
              "今日归还图书",
              "今日归还期刊",
              "-",
              "今日注销图书",
              "今日注销期刊",
              "-",
              "今日新增图书",
              "今日新增期刊",
              "今日新增读者",
              "-",
              "今日到期图书",
              "今日到期期刊",
              "三日内到期图书",
              "三日内到期期刊",
              "-",
              "今日罚款记录",
              "今日充值记录"}},
            {"工具(&T)", {"记事本", "计算器", "-", "账目核对", "-", "设置...", "-"}},
            {"帮助(&H)",
             {"帮助文件", "常见问题", "每日一贴", "-", "自述文件", "最新功能", "-", "澄谷官方网站",
              "在线反馈", "-", "关于..."}},
        };
        const QList<QAction*> menus = frm.menuBar()->actions();
        QCOMPARE(menus.size(), expected.size());
        for (int m = 0; m < menus.size(); ++m) {
            QCOMPARE(menus[m]->text(), expected[m].first);
            QStringList entries;
            // Separators are compared as - and are the only entries allowed without an icon.
            for (QAction* a : menus[m]->menu()->actions()) {
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
                // Every entry carries an icon.
                if (!a->isSeparator()) QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
            }
            QCOMPARE(entries, expected[m].second);
        }
        // Every action of the window has its caption and a drawable icon.
        for (const TMainAction& a : MainActions()) {
            // Each entry of the MainActions table must exist on the window and give a pixmap at 32
            // pixels, not just a non-null icon.
            QAction* action = frm.Action(a.name);
            QVERIFY2(action, qPrintable(a.name));
            QVERIFY2(!action->icon().pixmap(32).isNull(), qPrintable(a.name));
        }
        // Every work window is in the desktop layout, each once.
        const QStringList layout = LayoutActionNames();
        // Turning the list into a set catches a name listed twice; every desktop and strip icon
        // must also have a layout line.
        QCOMPARE(QSet<QString>(layout.begin(), layout.end()).size(), layout.size());
        for (const QString& name : DesktopActionNames() + StripActionNames())
            QVERIFY2(layout.contains(name), qPrintable(name));
    }

    void loginFillsDesktopAndHints() {
        TestDatabase db;
        Globals g;
        addOperator(QStringLiteral("clerk"), QString());
        TmainFrm frm;
        // Wider than the 1024 pixels the icons must fit in, so the check below would catch icons
        // spread out to the full window width.
        frm.resize(1600, 900);  // a wide screen
        frm.show();
        QVERIFY(loginAs(frm, QStringLiteral("clerk")));
        QStringList names;
        for (int i = 0; i < frm.Desktop()->count(); ++i)
            names << TzxListView::ActionName(frm.Desktop()->item(i));
        // A login with no stored layout fills the desktop in the order of DesktopActionNames.
        QCOMPARE(names, DesktopActionNames());
        QCOMPARE(frm.Desktop()->item(0)->text(), QStringLiteral("图书期刊借阅"));
        QStringList strip;
        for (int i = 0; i < frm.Strip()->count(); ++i)
            strip << frm.Strip()->item(i)->text();
        QCOMPARE(strip, (QStringList{"图书资料", "期刊资料", "读者资料", "读者类别", "中图分类"}));
        QCOMPARE(frm.HintLine1(), QStringLiteral("clerk: 您好! 欢迎您使用本系统."));
        QCOMPARE(frm.HintLine2(), QStringLiteral("请从桌面或菜单中选择您要的操作."));
        // Never arranged: the layout holds (10,10) for every icon, none hides another, and all of
        // them fit a window 1024 pixels wide.
        QSet<QPair<int, int>> spots;
        // Every icon holds (10,10) in the layout yet sits at its own spot on the desktop, with
        // LoanAction1 at (10,10); the set of spots has one entry per icon only if no two overlap.
        for (const QString& name : DesktopActionNames()) {
            QCOMPARE(frm.Layout().Position(name), QPoint(10, 10));
            spots.insert({iconAt(frm, name).x(), iconAt(frm, name).y()});
            QVERIFY2(frm.Desktop()->visualItemRect(desktopItem(frm, name)).right() < 1024, qPrintable(name));
        }
        QCOMPARE(spots.size(), DesktopActionNames().size());
        QCOMPARE(iconAt(frm, "LoanAction1"), QPoint(10, 10));

        // Selecting an icon shows its caption and its table hint in the two hint lines; clearing
        // the selection brings back the welcome line.
        desktopItem(frm, "ReturnEditAction1")->setSelected(true);
        QCOMPARE(frm.HintLine1(), QStringLiteral("图书期刊归还"));
        QCOMPARE(frm.HintLine2(), FindMainAction("ReturnEditAction1")->hint);
        frm.Desktop()->clearSelection();
        QCOMPARE(frm.HintLine1(), QStringLiteral("clerk: 您好! 欢迎您使用本系统."));
    }

    void alignSelectedIcons() {
        TestDatabase db;
        Globals g;
        // Three stored positions make the alignment measurable: Loan at (100,50), Return at
        // (300,80), Renew at (40,200).
        addOperator(
            QStringLiteral("clerk"), QString(),
            QStringLiteral("LoanAction1=100,50\r\nReturnEditAction1=300,80\r\nRenewEditAction1=40,200\r\n"));
        TmainFrm frm;
        frm.show();
        QVERIFY(loginAs(frm, QStringLiteral("clerk")));
        TzxListView* desk = frm.Desktop();
        // One icon selected: nothing moves.
        desktopItem(frm, "ReturnEditAction1")->setSelected(true);
        // With a single icon selected AlignTops leaves it where it was.
        desk->AlignTops();
        QCOMPARE(iconAt(frm, "ReturnEditAction1"), QPoint(300, 80));
        desktopItem(frm, "LoanAction1")->setSelected(true);
        desktopItem(frm, "RenewEditAction1")->setSelected(true);
        // With ReturnEditAction1 selected first, the test expects the other two to take its top of
        // 80 while keeping their x, so Renew stays at x 40; AlignLefts then moves Loan to x 300.
        desk->AlignTops();
        QCOMPARE(iconAt(frm, "LoanAction1").y(), iconAt(frm, "ReturnEditAction1").y());
        QCOMPARE(iconAt(frm, "RenewEditAction1").y(), iconAt(frm, "ReturnEditAction1").y());
        QCOMPARE(iconAt(frm, "RenewEditAction1").x(), 40);
        desk->AlignLefts();
        QCOMPARE(iconAt(frm, "LoanAction1").x(), iconAt(frm, "ReturnEditAction1").x());
    }

    void layoutKeptPerOperatorAcrossLogins() {
        TestDatabase db;
        Globals g;
        addOperator(QStringLiteral("anna"), QString());
        addOperator(QStringLiteral("bert"), QString(), QStringLiteral("LoanAction1=300,200\r\n"));
        TmainFrm frm;
        frm.show();
        QVERIFY(loginAs(frm, QStringLiteral("anna")));
        frm.Desktop()->SetItemPosition(desktopItem(frm, "LoanAction1"), QPoint(250, 120));
        frm.Desktop()->SetItemPosition(desktopItem(frm, "FineQueryAction1"), QPoint(40, 300));

        // Logging in as bert keeps anna's moved icons for her and loads bert's stored layout;
        // bert's move to (500,20) is likewise stored when anna logs in again, as the stored text
        // checked below shows without any explicit save.
        QVERIFY(loginAs(frm, QStringLiteral("bert")));
        QCOMPARE(iconAt(frm, "LoanAction1"), QPoint(300, 200));
        QCOMPARE(frm.HintLine1(), QStringLiteral("bert: 您好! 欢迎您使用本系统."));
        frm.Desktop()->SetItemPosition(desktopItem(frm, "ReturnEditAction1"), QPoint(500, 20));

        QVERIFY(loginAs(frm, QStringLiteral("anna")));
        QCOMPARE(iconAt(frm, "LoanAction1"), QPoint(250, 120));
        QCOMPARE(iconAt(frm, "FineQueryAction1"), QPoint(40, 300));

        // Closing stores the layout of the operator logged in: a line for every action.
        frm.SaveDesktopLayout();
        const QStringList lines =
            storedMenus(QStringLiteral("anna")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // SaveDesktopLayout writes every layout action, including the ones never moved, which keep
        // 10,10.
        QCOMPARE(lines.size(), int(LayoutActionNames().size()));
        QVERIFY(lines.contains(QStringLiteral("LoanAction1=250,120")));
        QVERIFY(lines.contains(QStringLiteral("BookListAction1=10,10")));
        QVERIFY(storedMenus(QStringLiteral("bert")).contains(QStringLiteral("ReturnEditAction1=500,20\r\n")));

        // The group picture refills the desktop where the icons were.
        frm.FillDesktop();
        QCOMPARE(iconAt(frm, "FineQueryAction1"), QPoint(40, 300));
    }

    // Each menu entry paired with the right number its refusal message quotes; the clerk below
    // holds only 10002 and 10004, so every entry is refused.
    void openersCheckRights_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("right");
        QTest::newRow("company") << "公司信息" << 10000;
        QTest::newRow("operators") << "操作员及权限" << 100001;
        QTest::newRow("clear data") << "初始化数据..." << 100;
        QTest::newRow("backup") << "备份与恢复" << 10005;
        QTest::newRow("tools settings") << "设置..." << 10007;
        QTest::newRow("catalogue") << "中图分类" << 1001;
        QTest::newRow("settings") << "选项设置" << 100001;
    }
    void openersCheckRights() {
        QFETCH(QString, entry);
        QFETCH(int, right);
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        g.op.LoginId = QStringLiteral("clerk");
        g.op.Rights = TOperator::RightsText({10002, 10004});
        TmainFrm frm;
        QAction* action = frm.MenuEntry(entry);
        QVERIFY(action);
        trigger(action);
        // The refusal is the only box; its text starts with CR LF, ends in a tab and carries the
        // right number in brackets.
        QCOMPARE(boxes.Texts(),
                 QStringList{
                     QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right)});
    }

    // Every entry of the main window opens something: none answers "功能尚未提供" any more.
    void everyEntryHasItsWindow() {
        // Runs as sa with no rights string set, and each opener tried here must open its window
        // without any message box.
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        g.op.LoginId = QStringLiteral("sa");
        TmainFrm frm;
        for (const TMainAction& a : MainActions())
            QVERIFY2(bool(a.open), qPrintable(a.name));
        // Finds the first visible top-level window with the given title, as the openers hand back
        // no pointer to the window they open.
        auto openWindow = [](const QString& title) -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == title) return w;
            return nullptr;
        };
        trigger(frm.Action("JourLoanCountAction1"));
        QWidget* ranking = openWindow(QStringLiteral("期刊借阅排名"));
        QVERIFY(ranking);
        ranking->close();
        // No busy cursor is left behind.
        QVERIFY(!QApplication::overrideCursor());
        // Double-clicking a strip icon runs its action.
        frm.RunAction(QStringLiteral("BookTotalAction1"));
        QWidget* totals = openWindow(QStringLiteral("图书分类统计"));
        QVERIFY(totals);
        totals->close();
        QVERIFY(boxes.Texts().isEmpty());
    }

    // A renamed action keeps the position the operator stored under its former name.
    void renamedActionKeepsItsPosition() {
        // Maps each present name to the names it was stored under before.
        const QStringList names = {"TodayBookOffAction1", "TodayFineQueryAction1"};
        const QHash<QString, QStringList> former = {{"TodayBookOffAction1", {"TodayBookoffAction1"}},
                                                    {"TodayFineQueryAction1", {"TodayFineAction1"}}};
        TDesktopLayout layout;
        // TodayBookOffAction1 has no line under its present name, so the line under
        // TodayBookoffAction1 gives (200,50).
        layout.Read(names,
                    "TodayBookoffAction1=200,50\r\nTodayFineAction1=5,5\r\nTodayFineQueryAction1=70,80\r\n",
                    former);
        QCOMPARE(layout.Position("TodayBookOffAction1"), QPoint(200, 50));
        // A line under the present name wins.
        QCOMPARE(layout.Position("TodayFineQueryAction1"), QPoint(70, 80));
        // Only present names are written back, so the lines under former names disappear on the
        // next save.
        QCOMPARE(layout.Text(),
                 QStringLiteral("TodayBookOffAction1=200,50\r\nTodayFineQueryAction1=70,80\r\n"));
        // RegisterAllActions fills the registry that FormerActionNames reads, which the test
        // expects to list TodayBookDueAction1 for TodayBookOverAction1.
        RegisterAllActions();
        QCOMPARE(FormerActionNames().value("TodayBookOverAction1"), QStringList{"TodayBookDueAction1"});
    }

    void settingsEntryOpensTheWindow() {
        TestDatabase db;
        Globals g;
        // The fine rates are an administrator's matter.
        g.op.LoginId = QStringLiteral("clerk");
        // 100001 is the number the refusal row for this entry quotes, so holding it lets the entry
        // open its window.
        g.op.Rights = TOperator::RightsText({100001});
        TmainFrm frm;
        QString title;
        // The step receives a plain QWidget, so reject is called through the meta-object after the
        // window title is read.
        ModalScript driver({[&](QWidget* w) {
            title = w->windowTitle();
            QMetaObject::invokeMethod(w, "reject");
        }});
        trigger(frm.MenuEntry(QStringLiteral("选项设置")));
        QCOMPARE(title, QStringLiteral("系统设置"));
    }
};

QObject* makeMainWindowTests() {
    return new MainWindowTests;
}

#include "tst_mainwindow.moc"
