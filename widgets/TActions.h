#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The table of the main window's actions. Each subsystem registers the entries of its own
// windows (caption, icon, right, menu place, opener); the main window builds its menus, desktop
// icons and icon strip from the table and runs every entry through RunMainAction, so a new window
// needs no edit of the main window.

// The main menus, in the order of the menu bar.
enum class TMenu { None, File, Data, Loan, Query, Today, Tools, Help };

struct TMainAction {
    QString name;             // stable key: the desktop layout stores positions under it
    QStringList formerNames;  // names the entry had before: saved positions under them still count
    QString caption;
    QString icon;  // resource path of the icon
    QString hint;  // second hint line when its desktop icon is selected
    TMenu menu = TMenu::None;
    int order = 0;  // position inside its menu (ascending)
    bool separatorBefore = false;
    int right = 0;               // right number checked before the opener (0: none)
    bool busyCursor = false;     // the busy cursor shows while the window is created
    int desktopOrder = 0;        // > 0: a desktop icon, in this order
    int stripOrder = 0;          // > 0: an icon of the bottom strip, in this order
    std::function<void()> open;  // the window's opener; empty while the window is not available
};

// A fresh entry with caption, icon name (":/icons/<icon>.svg"), menu place and hint.
TMainAction MakeAction(const char* name, const char* caption, const char* icon, TMenu menu, int order,
                       const char* hint = "");
// Adds the entry, or replaces the one of the same name (keeping its place in the table).
void RegisterAction(TMainAction action);
// Sets the opener of a registered entry (false when no entry has that name).
bool SetActionOpener(const QString& name, std::function<void()> open);

// Every entry, in the order registered.
const std::vector<TMainAction>& MainActions();
const TMainAction* FindMainAction(const QString& name);
// The entries of one menu in their order.
std::vector<const TMainAction*> MenuActions(TMenu menu);
// The work windows whose positions the desktop layout keeps: the entries of the 资料, 借阅, 查询
// and 今日 menus.
QStringList LayoutActionNames();
// Each renamed entry's former names, under its present name.
QHash<QString, QStringList> FormerActionNames();
// The desktop icons and the strip icons in their order.
QStringList DesktopActionNames();
QStringList StripActionNames();

// Entries another subsystem appends to the tools menu each time the menu is built (the
// operator's own tools): caption, hint and what a click runs. A provider that fails gives none.
struct TMenuEntry {
    QString caption;
    QString hint;
    std::function<void()> run;
};
void SetToolsMenuEntries(std::function<std::vector<TMenuEntry>()> provider);
std::vector<TMenuEntry> ToolsMenuEntries();

// Runs an entry: the right check (a refusal ends silently after its message), the busy cursor
// where the entry asks for it, then the opener, or the message that the function is not
// available yet. Errors are shown, never thrown (it is called from slots).
void RunMainAction(const TMainAction& action);
// "\"%s\" 功能尚未提供.": what an entry whose window is not available yet says.
void ShowNotAvailable(const QString& caption);
