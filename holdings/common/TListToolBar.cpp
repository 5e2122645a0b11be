/*
 * Builds a list window's tool bar. List commands go to the IViewList, while grid commands go to
 * the grid through a QPointer, so a command that arrives after the grid is destroyed does nothing.
 * Every action is connected with the bar as its context object, so the connections end with the
 * bar. Actions are added in display order, with the export and settings buttons placed between
 * them.
 */
#include "holdings/common/TListToolBar.h"

#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include "grid/IViewList.h"
#include "grid/TGridUi.h"
#include "grid/TGridView.h"
#include "widgets/TGuard.h"

QToolBar* CreateListToolBar(QWidget* window, IViewList* list, TGridView* grid, const QString& excelCaption,
                            const QString& htmlCaption) {
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each command runs through Guarded when its action triggers.
    auto add = [bar](const QString& caption, const std::function<void()>& command) {
        QAction* action = bar->addAction(caption);
        QObject::connect(action, &QAction::triggered, bar, [command] { Guarded(command); });
        return action;
    };
    add(QStringLiteral("添加"), [list] { list->AddItem(); });
    add(QStringLiteral("修改"), [list] { list->EditItem(); });
    add(QStringLiteral("删除"), [list] { list->RemoveItem(); });
    add(QStringLiteral("刷新"), [list] { list->RefreshItems(); });
    add(QStringLiteral("导入"), [list] {
        // The list is refreshed only after an import that reports success. The publisher list
        // always reports success, but its refresh does nothing.
        if (list->ImportItems()) list->RefreshItems();
    });

    auto* exportMenu = new TGridMenu(window);
    // The pointer becomes null once the grid is destroyed, which each grid command checks first.
    QPointer<TGridView> g(grid);
    exportMenu->AddItem(excelCaption, [g] {
        if (g) g->SaveToExcelClick();
    });
    exportMenu->AddItem(htmlCaption, [g] {
        if (g) g->SaveToHtmlClick();
    });
    auto* exportBtn = new QToolButton(bar);
    exportBtn->setText(QStringLiteral("导出"));
    // InstantPopup opens the export menu on any press, since the button has no command of its own.
    exportBtn->setPopupMode(QToolButton::InstantPopup);
    exportBtn->setMenu(exportMenu);
    bar->addWidget(exportBtn);

    add(QStringLiteral("打印"), [list] { list->PrintItems(); });
    add(QStringLiteral("排序"), [g] {
        if (g) g->SortClick();
    });
    auto* settingsBtn = new QToolButton(bar);
    settingsBtn->setText(QStringLiteral("设置"));
    bar->addWidget(settingsBtn);
    QObject::connect(settingsBtn, &QToolButton::clicked, bar, [g, settingsBtn] {
        Guarded([&] {
            // The settings button itself is passed to the grid along with the call.
            if (g) g->PopupButtonClick(settingsBtn);
        });
    });
    bar->addSeparator();
    // Exit closes the window the bar was built for, not the application.
    add(QStringLiteral("退出"), [window] { window->close(); });
    return bar;
}
