/*
 * Builds menu entries at run time and wires each given handler through GuardedConnect. AddItemTop
 * inserts before the current first action, or appends when the menu is empty.
 */
#include "widgets/TzxPopupMenu.h"
#include "widgets/TGuard.h"

TzxPopupMenu::TzxPopupMenu(QWidget* parent) : QMenu(parent) {}

QAction* TzxPopupMenu::AddItem(const QString& caption, std::function<void()> handler) {
    QAction* a = addAction(caption);
    // A null handler leaves the entry unconnected.
    if (handler) GuardedConnect(a, &QAction::triggered, this, std::move(handler));
    return a;
}

QAction* TzxPopupMenu::AddItemTop(const QString& caption, std::function<void()> handler) {
    auto* a = new QAction(caption, this);
    if (handler) GuardedConnect(a, &QAction::triggered, this, std::move(handler));
    const QList<QAction*> all = actions();
    insertAction(all.isEmpty() ? nullptr : all.first(), a);
    return a;
}

QAction* TzxPopupMenu::AddSeparator() {
    return addSeparator();
}

void TzxPopupMenu::ClearItems() {
    clear();
}
