/*
 * Shows the start-up splash and keeps it out of the way. The constructor builds the picture and
 * hint, centres the window, records it as the single instance and filters every event of the
 * application. When another top-level window or dialog is shown, the filter hides the splash.
 * ShowSplashHint updates the hint and shows the splash again only when no such window is visible.
 */
#include "ui/TSplashFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "core/TAppInfo.h"

namespace {
// The one splash that Instance and ShowSplashHint reach; null before construction and after
// destruction.
TSplashFrm* gSplash = nullptr;
}

TSplashFrm::TSplashFrm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(new QLabel(this)),
      hint_(new QLabel(QStringLiteral("正在创建数据连接..."), this)) {
    setObjectName(QStringLiteral("SplashFrm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(picture_);
    layout->addWidget(hint_);
    hint_->setContentsMargins(12, 0, 12, 0);
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/splash.jpg");
    QPixmap pixmap;
    // An existing splash.jpg that fails to load leaves the pixmap null, which the next step
    // handles.
    if (QFile::exists(file)) pixmap.load(file);
    // The program's own picture when the folder has none (or one that cannot be read).
    if (pixmap.isNull()) pixmap.load(QStringLiteral(":/pictures/splash.svg"));
    if (!pixmap.isNull()) {
        picture_->setPixmap(pixmap);
    } else {
        // Without a picture the band shows the program's title.
        picture_->setMinimumSize(420, 160);
        picture_->setAlignment(Qt::AlignCenter);
        picture_->setText(AppTitle);
        picture_->setStyleSheet(
            QStringLiteral("background:#2f6f9f; color:white; font-size:26px; font-weight:bold;"));
    }
    setStyleSheet(QStringLiteral("TSplashFrm { background:white; border:1px solid #2f6f9f; }"));
    adjustSize();
    // The window is centred on the primary screen after adjustSize has fixed its size.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    gSplash = this;
    // Filtering the whole application lets the splash see the Show events of every window,
    // including windows created later.
    qApp->installEventFilter(this);
}

namespace {

// A window the operator has to see: a message box, a dialog, the connection or the help window.
bool isOperatorWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    // Splash, tool-tip and popup windows have other types and do not count.
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

}  // namespace

bool TSplashFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
        isOperatorWindow(static_cast<QWidget*>(watched)))
        hide();
    return QWidget::eventFilter(watched, event);
}

bool TSplashFrm::OtherWindowOpen() const {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && isOperatorWindow(w)) return true;
    return false;
}

TSplashFrm::~TSplashFrm() {
    // Clearing the pointer here stops ShowSplashHint from reaching a destroyed splash.
    if (gSplash == this) gSplash = nullptr;
}

QString TSplashFrm::Hint() const {
    return hint_->text();
}

TSplashFrm* TSplashFrm::Instance() {
    return gSplash;
}

void ShowSplashHint(const QString& text) {
    if (!gSplash) return;
    gSplash->hint_->setText(text.isEmpty() ? gSplash->hint_->text() + u'.' : text);
    // A splash the filter has hidden stays hidden while a dialog is still visible.
    if (!gSplash->isVisible() && !gSplash->OtherWindowOpen()) gSplash->show();
    gSplash->hint_->repaint();
}
