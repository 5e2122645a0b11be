#include "widgets/TActions.h"

#include <algorithm>

#include "admin/TOperator.h"
#include "core/TMessages.h"
#include "widgets/TGuard.h"

namespace {

std::vector<TMainAction>& table() {
    static std::vector<TMainAction> actions;
    return actions;
}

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

TMainAction MakeAction(const char* name, const char* caption, const char* icon, TMenu menu, int order,
                       const char* hint) {
    TMainAction action;
    action.name = QLatin1String(name);
    action.caption = QString::fromUtf8(caption);
    action.icon = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon));
    action.hint = QString::fromUtf8(hint);
    action.menu = menu;
    action.order = order;
    return action;
}

void RegisterAction(TMainAction action) {
    for (TMainAction& a : table()) {
        if (a.name == action.name) {
            a = std::move(action);
            return;
        }
    }
    table().push_back(std::move(action));
}

bool SetActionOpener(const QString& name, std::function<void()> open) {
    for (TMainAction& a : table()) {
        if (a.name == name) {
            a.open = std::move(open);
            return true;
        }
    }
    return false;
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
    std::stable_sort(list.begin(), list.end(),
                     [](const TMainAction* x, const TMainAction* y) { return x->order < y->order; });
    return list;
}

QStringList LayoutActionNames() {
    QStringList names;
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
        if (a.right) CheckRight(a.right);
        if (!a.open) {
            ShowNotAvailable(a.caption);
            return;
        }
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
    if (toolsProvider()) Guarded([&] { entries = toolsProvider()(); });
    return entries;
}
