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
    std::function<void()> open;  // the window's opener
};

// One row of a subsystem's table of entries, given by field name:
//   {.name = "LoanAction1", .caption = "图书期刊借阅", .icon = "loan", .menu = TMenu::Loan,
//    .order = 10, .open = [] { TLoanEditFrm::Open(); }, .hint = "为读者借出图书和期刊"}
// The icon is a name under ":/icons/" (".svg" is added). Every entry names its window's opener:
// the static Open() of the window's class wherever the entry opens a window.
struct TActionEntry {
    const char* name;
    const char* caption;
    const char* icon;
    TMenu menu = TMenu::None;
    int order = 0;
    std::function<void()> open;
    const char* hint = "";
    int right = 0;
    bool separatorBefore = false;
    bool busyCursor = false;
    int desktopOrder = 0;
    int stripOrder = 0;
    const char* formerName = "";  // the entry's name before a renaming ("" when none)
};

// Adds a subsystem's entries, each replacing a registered one of the same name (keeping its
// place in the table). An entry without an opener is a programming error: a debug build stops at
// start-up naming it; a release build keeps the entry, which says the function is not available.
void RegisterActions(const std::vector<TActionEntry>& entries);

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
