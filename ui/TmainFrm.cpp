/*
 * Builds and runs the main window. The constructor registers all actions and wraps each one in a
 * QAction that runs it by name. It then builds the menus, the header and navigation bands, the
 * icon desktop, the bottom strip and the status hints. Login sets gOperator, and RebuildNavigation
 * then loads that operator's desktop layout and places the icons, saving the previous operator's
 * layout first. Icon positions go from layout_ into the view in FillDesktop and come back through
 * rememberPositions, which SaveDesktopLayout writes to the database. Closing runs shutdown once:
 * layout save, gMall's shutdown hook, automatic backup and disconnection.
 */
#include "ui/TmainFrm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "core/TAbort.h"
#include "core/TAppInfo.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "maintenance/TFrmBackup.h"
#include "ui/TDesktopPrograms.h"
#include "ui/TLoginFrm.h"
#include "ui/TMainActions.h"
#include "ui/TResources.h"
#include "ui/Tmall.h"
#include "ui/admin/TCompanyInfoFrm.h"
#include "ui/admin/TOperatorsFrm.h"
#include "ui/admin/TPasswordChangerFrm.h"
#include "ui/admin/TSysEditFrm.h"
#include "widgets/TActions.h"
#include "widgets/TGuard.h"
#include "widgets/THelpFrm.h"
#include "widgets/TzxImgBtn.h"
#include "widgets/TzxListView.h"

namespace {

// Grid of the desktop for icons that would land exactly on one another.
constexpr int kCellWidth = 110;
constexpr int kCellHeight = 90;
// This caps the width that icons never placed may use, whatever the real window width is.
constexpr int kFirstLayoutWidth = 1024;

}  // namespace

TmainFrm::TmainFrm(QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(AppTitle, VersionText, ThirdTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/book.svg")));
    // The whole screen also where no window manager maximises the window.
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    // Everything must be registered before the loop below: only actions present in MainActions()
    // at that point get a QAction, and addAction needs one for each menu name.
    RegisterAllActions();
    // The main window's own entries act on this window.
    RegisterActions({
        {.name = "OperatorsAction1",
         .caption = "操作员及权限",
         .icon = "operators",
         .menu = TMenu::File,
         .order = 20,
         .open = [this] { OpenOperators(); },
         .right = rtOperators},
        {.name = "PasswordAction1",
         .caption = "更改密码",
         .icon = "password",
         .menu = TMenu::File,
         .order = 60,
         .open = [this] { ChangePassword(); },
         .separatorBefore = true},
        {.name = "ReloginAction1",
         .caption = "重新登陆",
         .icon = "relogin",
         .menu = TMenu::File,
         .order = 70,
         .open = [this] { Login(false); }},
        {.name = "ExitAction1",
         .caption = "退出系统",
         .icon = "exit",
         .menu = TMenu::File,
         .order = 80,
         .open = [this] { close(); },
         .separatorBefore = true},
    });
    // Each QAction runs its action by name through RunAction, the same path the desktop icons and
    // the strip use.
    for (const TMainAction& a : MainActions()) {
        auto* action = new QAction(QIcon(a.icon), a.caption, this);
        action->setObjectName(a.name);
        action->setStatusTip(a.hint);
        // The lambda captures its own copy of the name.
        const QString name = a.name;
        connect(action, &QAction::triggered, this, [this, name] { RunAction(name); });
        actions_.insert(a.name, action);
    }
    operatorsAction_ = actions_.value(QStringLiteral("OperatorsAction1"));
    passwordAction_ = actions_.value(QStringLiteral("PasswordAction1"));
    reloginAction_ = actions_.value(QStringLiteral("ReloginAction1"));
    exitAction_ = actions_.value(QStringLiteral("ExitAction1"));
    // The menus come after the loop, since addAction asserts that every name already has its
    // QAction.
    buildMenus();
    buildBands();
    // F1: the main window's help topic.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { ShowHelpTopic(QStringLiteral("main")); });
}

TmainFrm::~TmainFrm() = default;

QAction* TmainFrm::addAction(QMenu* menu, const QString& name) {
    QAction* action = actions_.value(name);
    // Every name put in a menu must have a QAction from the constructor's loop.
    Q_ASSERT(action);
    menu->addAction(action);
    return action;
}

void TmainFrm::buildMenus() {
    const struct {
        TMenu menu;
        const char* caption;
    } menus[] = {{TMenu::File, "文件(&F)"},  {TMenu::Data, "资料(&O)"}, {TMenu::Loan, "借阅(&Z)"},
                 {TMenu::Query, "查询(&V)"}, {TMenu::Today, "今日(D)"}, {TMenu::Tools, "工具(&T)"},
                 {TMenu::Help, "帮助(&H)"}};
    // Menus are added to the bar in this array's order, left to right. Every menu but Tools is
    // filled once here.
    for (const auto& m : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        if (m.menu == TMenu::File) fileMenu_ = menu;
        if (m.menu == TMenu::Tools) {
            toolsMenu_ = menu;
            RebuildToolsMenu();
            // The operator's tools are read each time the menu opens, so a change made in the
            // tools window shows at once.
            connect(menu, &QMenu::aboutToShow, this, &TmainFrm::RebuildToolsMenu);
            continue;
        }
        fillMenu(menu, m.menu);
    }
}

void TmainFrm::fillMenu(QMenu* menu, TMenu place) {
    bool first = true;
    for (const TMainAction* a : MenuActions(place)) {
        // A separator is added only between entries, so separatorBefore on a menu's first entry is
        // ignored and no menu starts with a line.
        if (a->separatorBefore && !first) menu->addSeparator();
        addAction(menu, a->name);
        first = false;
    }
}

void TmainFrm::RebuildToolsMenu() {
    // Clearing first lets the menu be rebuilt on every opening without duplicates. The shared
    // QActions have this window as parent and are only removed, while the per-entry actions made
    // below belong to the menu.
    toolsMenu_->clear();
    fillMenu(toolsMenu_, TMenu::Tools);
    toolsMenu_->addSeparator();
    for (const TMenuEntry& entry : ToolsMenuEntries()) {
        QAction* action = toolsMenu_->addAction(entry.caption);
        action->setStatusTip(entry.hint);
        action->setToolTip(entry.hint);
        // The callable is copied into the lambda, so each entry's connection keeps its own copy
        // after the list it came from is gone.
        const auto run = entry.run;
        connect(action, &QAction::triggered, this, [run] { Guarded(run); });
    }
}

QAction* TmainFrm::MenuEntry(const QString& caption) const {
    // Searches one level deep, the entries of each top-level menu, and matches the exact text
    // including any "&" mnemonic. The first match wins, and null means none matched.
    for (QAction* top : menuBar()->actions()) {
        if (!top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == caption) return action;
    }
    return nullptr;
}

void TmainFrm::loadPictures(TzxImgBtn* button, const QString& name, const QString& builtIn) {
    // Pictures of the program's folder (JPEG without an extension) take the place of the built-in
    // ones; one that cannot be read is reported and the built-in one is shown.
    const QString folder = QCoreApplication::applicationDirPath();
    // Index 0 is the normal picture and 1 the hot one, passed to SetPictures in that order. For
    // example, name "Z001" reads files Z001A and Z001B and falls back to
    // :/pictures/exit_normal.svg and exit_hot.svg.
    QPixmap pictures[2];
    const char* suffix[2] = {"A", "B"};
    const char* builtInSuffix[2] = {"normal", "hot"};
    for (int i = 0; i < 2; ++i) {
        const QString file = folder + u'/' + name + QLatin1String(suffix[i]);
        if (QFile::exists(file)) {
            QImageReader reader(file);
            const QImage image = reader.read();
            if (!image.isNull()) {
                pictures[i] = QPixmap::fromImage(image);
                continue;
            }
            MessageBox(TMsgKind::Plain, TMsgButtons::Ok,
                       name + QLatin1String(suffix[i]) + u':' + reader.errorString());
        }
        pictures[i] =
            QPixmap(QStringLiteral(":/pictures/%1_%2.svg").arg(builtIn, QLatin1String(builtInSuffix[i])));
    }
    button->SetPictures(pictures[0], pictures[1]);
}

void TmainFrm::buildBands() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("desktopPanel"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: title picture, version label, exit picture.
    auto* header = new QWidget(central);
    header->setObjectName(QStringLiteral("headerBand"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral(
        "#headerBand { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4f86, stop:1 #3a7cc4); }"
        "#headerBand QLabel { color: #dfe9f5; }"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 6, 12, 6);
    auto* title = new QLabel(header);
    title->setObjectName(QStringLiteral("imgTitle"));
    title->setPixmap(QPixmap(QStringLiteral(":/pictures/title.svg")));
    auto* version = new QLabel(VersionText, header);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    exitBtn_ = new TzxImgBtn(header);
    exitBtn_->setObjectName(QStringLiteral("imgExit"));
    exitBtn_->Hint = QStringLiteral("退出系统");
    loadPictures(exitBtn_, QStringLiteral("Z001"), QStringLiteral("exit"));
    // The header's exit picture closes the window, so it goes through the same closeEvent and
    // shutdown as the menu's exit entry.
    connect(exitBtn_, &TzxImgBtn::Clicked, this, &QWidget::close);
    headerLayout->addWidget(title);
    headerLayout->addWidget(version);
    headerLayout->addStretch(1);
    headerLayout->addWidget(exitBtn_);
    layout->addWidget(header);

    // Navigation band: the group picture that fills the desktop; the second group stays hidden.
    auto* nav = new QWidget(central);
    nav->setObjectName(QStringLiteral("navBand"));
    nav->setAttribute(Qt::WA_StyledBackground);
    nav->setStyleSheet(QStringLiteral("#navBand { background: #dce6f2; border-bottom: 1px solid #9fb4cc; }"));
    auto* navLayout = new QHBoxLayout(nav);
    navLayout->setContentsMargins(12, 4, 12, 4);
    groupBtn_ = new TzxImgBtn(nav);
    groupBtn_->setObjectName(QStringLiteral("imgGroup"));
    groupBtn_->Hint = QStringLiteral("日常借阅工作");
    loadPictures(groupBtn_, QStringLiteral("Z003"), QStringLiteral("group"));
    // Clicking the group picture refills the desktop, and FillDesktop first keeps the places the
    // operator has moved icons to.
    GuardedConnect(groupBtn_, &TzxImgBtn::Clicked, this, &TmainFrm::FillDesktop);
    group2Btn_ = new TzxImgBtn(nav);
    group2Btn_->setObjectName(QStringLiteral("imgGroup2"));
    loadPictures(group2Btn_, QStringLiteral("Z004"), QStringLiteral("group2"));
    group2Btn_->hide();
    navLayout->addWidget(groupBtn_);
    navLayout->addWidget(group2Btn_);
    navLayout->addStretch(1);
    layout->addWidget(nav);

    // The desktop.
    desktop_ = new TzxListView(central);
    desktop_->setObjectName(QStringLiteral("lvDesktop"));
    // An empty size turns the view's grid off, so icons are not snapped to cells.
    desktop_->setGridSize(QSize());
    desktop_->setSpacing(4);
    desktop_->setContextMenuPolicy(Qt::CustomContextMenu);
    desktop_->setStyleSheet(QStringLiteral("QListView#lvDesktop { background: #f4f7fb; border: none; }"));
    connect(desktop_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { RunAction(TzxListView::ActionName(item)); });
    connect(desktop_, &QListWidget::itemSelectionChanged, this, &TmainFrm::showHints);
    connect(desktop_, &QWidget::customContextMenuRequested, this, &TmainFrm::showDesktopMenu);
    layout->addWidget(desktop_, 1);

    // The bottom strip: one row of large icons for the catalogue data.
    strip_ = new QListWidget(central);
    strip_->setObjectName(QStringLiteral("lvStrip"));
    strip_->setViewMode(QListView::IconMode);
    strip_->setFlow(QListView::LeftToRight);
    strip_->setWrapping(false);
    strip_->setMovement(QListView::Static);
    strip_->setIconSize(QSize(40, 40));
    strip_->setGridSize(QSize(96, 72));
    strip_->setFixedHeight(84);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_->setStyleSheet(
        QStringLiteral("QListView#lvStrip { background: #e8eef6; border-top: 1px solid #9fb4cc; }"));
    // FindMainAction's result is used without a check, so every strip name must be a registered
    // action.
    for (const QString& name : StripActionNames()) {
        const TMainAction* a = FindMainAction(name);
        auto* item = new QListWidgetItem(QIcon(a->icon), a->caption, strip_);
        // The strip keeps the action name in Qt::UserRole, and a double-click reads it back from
        // there.
        item->setData(Qt::UserRole, name);
        item->setToolTip(a->hint);
    }
    connect(strip_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { RunAction(item->data(Qt::UserRole).toString()); });
    layout->addWidget(strip_);
    setCentralWidget(central);

    // Footer: the two hint lines.
    hint1_ = new QLabel(this);
    hint1_->setObjectName(QStringLiteral("lblHint1"));
    hint2_ = new QLabel(this);
    hint2_->setObjectName(QStringLiteral("lblHint2"));
    // Stretch factors 1 and 2 give the second hint line twice the share of the first.
    statusBar()->addWidget(hint1_, 1);
    statusBar()->addWidget(hint2_, 2);
    // Pointing at a picture button shows its hint in the second line; leaving clears the line.
    for (TzxImgBtn* button : {exitBtn_, groupBtn_})
        connect(button, &TzxImgBtn::HintChanged, hint2_, &QLabel::setText);
}

QString TmainFrm::HintLine1() const {
    return hint1_->text();
}
QString TmainFrm::HintLine2() const {
    return hint2_->text();
}

bool TmainFrm::Login(bool first) {
    bool ok = false;
    // On the first login only, exactly three command-line words make the first two serve as login
    // id and password without the dialog. A failed check falls back to the dialog, and a relogin
    // from the menu always shows it.
    if (first && commandLine_.size() == 3) {
        TOperator candidate;
        if (candidate.LoadOperator(commandLine_[0], *gDatabase) && candidate.CheckPassword(commandLine_[1])) {
            if (!gOperator) gOperator = new TOperator;
            *gOperator = candidate;
            ok = true;
        }
    }
    if (!ok) ok = ShowLoginDialog();
    // A cancelled dialog leaves gOperator and the desktop as they were.
    if (!ok) return false;
    RebuildNavigation();
    return true;
}

void TmainFrm::RebuildNavigation() {
    // The arrangement of the operator logged in before is kept for that operator, so that it is
    // not lost when another operator logs in without closing the program.
    if (!layoutOwner_.isEmpty()) SaveDesktopLayout();
    // The view is emptied before FillDesktop, so its rememberPositions finds no icons and cannot
    // copy the previous operator's positions into the new layout.
    desktop_->clear();
    // The owner is set before reading, and SaveDesktopLayout later writes under this id.
    layoutOwner_ = gOperator->LoginId;
    layout_.Read(LayoutActionNames(), TOperator::LoadMenus(layoutOwner_, *gDatabase), FormerActionNames());
    FillDesktop();
    showHints();
}

void TmainFrm::rememberPositions() {
    // Copies each icon's current place in the view into layout_, adding an entry for any action
    // the layout had none for.
    for (int i = 0; i < desktop_->count(); ++i) {
        QListWidgetItem* item = desktop_->item(i);
        layout_.SetPosition(TzxListView::ActionName(item), desktop_->ItemPosition(item));
    }
}

void TmainFrm::FillDesktop() {
    // Positions the operator gave icons are taken into layout_ before the view is emptied.
    rememberPositions();
    desktop_->clear();
    for (const QString& name : DesktopActionNames()) {
        const TMainAction* a = FindMainAction(name);
        desktop_->AddAction(a->caption, QIcon(a->icon), name)->setToolTip(a->hint);
    }
    // Lay the new icons out now, so that the pending automatic layout does not later override
    // the positions given below.
    desktop_->doItemsLayout();
    QList<QPoint> taken;
    // Before the window is first shown the view is not laid out yet: the window's width serves.
    // Icons never placed fit a window 1024 pixels wide, so that a first arrangement made on a
    // wide screen is still whole on a small one.
    const int room = std::min(std::max(desktop_->viewport()->width(), width()), kFirstLayoutWidth) -
                     desktop_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 10;
    // For example, a 1200-pixel window is capped at 1024. With a 16-pixel scroll bar, room is 1024
    // - 16 - 10 = 998, and 998 / 110 gives 9 columns; a very narrow window still gets one column.
    const int columns = std::max(1, room / kCellWidth);
    int next = 0;
    for (int i = 0; i < desktop_->count(); ++i) {
        QListWidgetItem* item = desktop_->item(i);
        const QString name = TzxListView::ActionName(item);
        QPoint position = layout_.Position(name);
        // Icons never placed all sit at the default position: lay those out on a grid instead of
        // piling them on one another.
        while (taken.contains(position)) {
            // Each collision takes the next grid cell row by row, and cells already taken are
            // skipped. With three icons at (10,10), the first keeps (10,10), the second finds cell
            // 0 taken and gets (120,10), and the third gets (230,10).
            position = QPoint(10 + (next % columns) * kCellWidth, 10 + (next / columns) * kCellHeight);
            ++next;
        }
        taken << position;
        desktop_->SetItemPosition(item, position);
    }
    groupBtn_->SetHighlighted(true);
}

void TmainFrm::showHints() {
    // The current item is preferred when it is selected, and otherwise the first selected item is
    // used. With nothing selected, or an unknown action name, the greeting with the login id is
    // shown.
    const QList<QListWidgetItem*> selected = desktop_->selectedItems();
    const TMainAction* a = nullptr;
    if (!selected.isEmpty()) {
        QListWidgetItem* item = desktop_->currentItem();
        if (!item || !item->isSelected()) item = selected.first();
        a = FindMainAction(TzxListView::ActionName(item));
    }
    if (a) {
        hint1_->setText(a->caption);
        hint2_->setText(a->hint);
    } else {
        hint1_->setText(
            QStringLiteral("%1: 您好! 欢迎您使用本系统.").arg(gOperator ? gOperator->LoginId : QString()));
        hint2_->setText(QStringLiteral("请从桌面或菜单中选择您要的操作."));
    }
}

void TmainFrm::showDesktopMenu(const QPoint& pos) {
    QMenu menu(this);
    // These entries have no action.
    menu.addAction(QStringLiteral("打开"));
    menu.addAction(QStringLiteral("设置我的桌面"));
    menu.addAction(QStringLiteral("从我的桌面中删除"));
    menu.addAction(QStringLiteral("重新排列我的桌面"));
    menu.addSeparator();
    // Only the two alignment entries call anything, the desktop view's AlignTops and AlignLefts;
    // the two spacing entries are created hidden.
    menu.addAction(QStringLiteral("顶对齐"), desktop_, &TzxListView::AlignTops);
    menu.addAction(QStringLiteral("左对齐"), desktop_, &TzxListView::AlignLefts);
    menu.addAction(QStringLiteral("水平均距"))->setVisible(false);
    menu.addAction(QStringLiteral("垂直均距"))->setVisible(false);
    // exec blocks until the menu closes, and the click position is mapped from the viewport to
    // screen coordinates.
    menu.exec(desktop_->viewport()->mapToGlobal(pos));
}

void TmainFrm::RunAction(const QString& name) {
    // An unknown name does nothing.
    if (const TMainAction* a = FindMainAction(name)) RunMainAction(*a);
}

void TmainFrm::SaveDesktopLayout() {
    // Nothing is saved before the first login has set an owner.
    if (layoutOwner_.isEmpty()) return;
    rememberPositions();
    // The shut-down goes on; the operator learns that the arrangement was not kept.
    Guarded([this] { TOperator::SaveMenus(layoutOwner_, layout_.Text(), *gDatabase); });
}

void TmainFrm::OpenOperators() {
    OpenOperatorsWindow();
}

void TmainFrm::ChangePassword() {
    ::ChangePassword();
}

void TmainFrm::closeEvent(QCloseEvent* event) {
    // The base handler runs first, and shutdown follows only when the close stays accepted.
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) shutdown();
}

void TmainFrm::RunAutomaticBackup() {
    RunAutoBackup();
}

void TmainFrm::shutdown() {
    // shutDown_ makes the steps run once, even when close is reached again.
    if (shutDown_) return;
    shutDown_ = true;
    // The window is hidden first, so the steps below run without it on screen.
    hide();
    // The layout is saved only while an operator with a login id is logged in.
    if (gOperator && !gOperator->LoginId.isEmpty()) SaveDesktopLayout();
    if (gMall) gMall->ShutdownHook(false);
    RunAutomaticBackup();
    // Disconnecting comes last, after the layout save that writes through gDatabase.
    if (gDatabase) gDatabase->SetConnected(false);
}
