/*
 * Holds the main window's action table and answers queries over it. RegisterActions copies each
 * entry into the table, replacing any entry of the same name. The menu, layout, desktop and strip
 * queries filter and sort that table. RunMainAction applies the right check, the busy cursor and
 * the opener. A separate stored provider supplies the extra tools-menu entries.
 */
#include "widgets/TActions.h"

#include <algorithm>

#include "admin/TOperator.h"
#include "core/TMessages.h"
#include "widgets/TGuard.h"

namespace {

// The table is a function-local static, so it is created on first use, whichever caller registers
// or queries first.
std::vector<TMainAction>& table() {
    static std::vector<TMainAction> actions;
    return actions;
}

// Keeps only the entries whose key is above 0 and sorts them by that key. The stable sort keeps
// registration order among equal keys. For example, keys A=20, B=10, C=0, D=10 give B, D, A.
template <typename Key>
QStringList namesBy(Key key) {
    std::vector<const TMainAction*> list;
    for (const TMainAction& a : table())
        if (key(a) > 0) list.push_back(&a);
    std::stable_sort(list.begin(), list.end(),
                     [&](const TMainAction* x, const TMainAction* y) { return key(*x) < key(*y); });
    QStringList names;
    for (const TMainAction* a : list)
        names << a->name;
    return names;
}

}  // namespace

void RegisterActions(const std::vector<TActionEntry>& entries) {
    for (const TActionEntry& e : entries) {
        Q_ASSERT_X(e.open, "RegisterActions", qPrintable(QStringLiteral("%1 has no opener").arg(e.name)));
        TMainAction action;
        action.name = QLatin1String(e.name);
        // An empty formerName adds no former name.
        if (*e.formerName) action.formerNames << QLatin1String(e.formerName);
        action.caption = QString::fromUtf8(e.caption);
        action.icon = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(e.icon));
        action.hint = QString::fromUtf8(e.hint);
        action.menu = e.menu;
        action.order = e.order;
        action.separatorBefore = e.separatorBefore;
        action.right = e.right;
        action.busyCursor = e.busyCursor;
        action.desktopOrder = e.desktopOrder;
        action.stripOrder = e.stripOrder;
        action.open = e.open;
        // Replacing an entry in place keeps its position, so MainActions keeps the first
        // registration's order.
        auto same = std::find_if(table().begin(), table().end(),
                                 [&](const TMainAction& a) { return a.name == action.name; });
        if (same != table().end())
            *same = std::move(action);
        else
            table().push_back(std::move(action));
    }
}

const std::vector<TMainAction>& MainActions() {
    return table();
}

const TMainAction* FindMainAction(const QString& name) {
    for (const TMainAction& action : table())
        if (action.name == name) return &action;
    return nullptr;
}

std::vector<const TMainAction*> MenuActions(TMenu menu) {
    std::vector<const TMainAction*> list;
    for (const TMainAction& a : table())
        if (a.menu == menu) list.push_back(&a);
    // A stable sort, so entries with equal order stay in registration order.
    std::stable_sort(list.begin(), list.end(),
                     [](const TMainAction* x, const TMainAction* y) { return x->order < y->order; });
    return list;
}

QStringList LayoutActionNames() {
    QStringList names;
    // Only these four menus count, in this fixed order. Entries of the other menus are never
    // placed in the desktop layout.
    for (TMenu menu : {TMenu::Data, TMenu::Loan, TMenu::Query, TMenu::Today})
        for (const TMainAction* a : MenuActions(menu))
            names << a->name;
    return names;
}

QHash<QString, QStringList> FormerActionNames() {
    QHash<QString, QStringList> names;
    for (const TMainAction& a : table())
        if (!a.formerNames.isEmpty()) names.insert(a.name, a.formerNames);
    return names;
}

QStringList DesktopActionNames() {
    return namesBy([](const TMainAction& a) { return a.desktopOrder; });
}

QStringList StripActionNames() {
    return namesBy([](const TMainAction& a) { return a.stripOrder; });
}

void ShowNotAvailable(const QString& caption) {
    ShowInfo(QStringLiteral("\"%1\" 功能尚未提供.").arg(caption));
}

void RunMainAction(const TMainAction& action) {
    // The entry is copied: an opener may register entries (the table may move).
    const TMainAction a = action;
    Guarded([&] {
        // A right of 0 skips the check. When the check refuses, it throws inside Guarded, and the
        // opener never runs.
        if (a.right) CheckRight(a.right);
        if (!a.open) {
            ShowNotAvailable(a.caption);
            return;
        }
        // The cursor is restored when the scope ends, whether open returns or throws.
        TBusyCursor busy(a.busyCursor);
        a.open();
    });
}

namespace {
std::function<std::vector<TMenuEntry>()>& toolsProvider() {
    static std::function<std::vector<TMenuEntry>()> provider;
    return provider;
}
}  // namespace

void SetToolsMenuEntries(std::function<std::vector<TMenuEntry>()> provider) {
    toolsProvider() = std::move(provider);
}

std::vector<TMenuEntry> ToolsMenuEntries() {
    std::vector<TMenuEntry> entries;
    // With no provider, the list is empty. When the provider throws, Guarded shows the error and
    // entries stays empty, because the assignment never happens.
    if (toolsProvider()) Guarded([&] { entries = toolsProvider()(); });
    return entries;
}
