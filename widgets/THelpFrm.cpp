/*
 * Keeps one help window that shows topic pages from the program's resources in a text browser.
 * ShowHelpTopic is the entry point. It moves the window to the active modal dialog when its owner
 * differs, creates the window on first use with delete-on-close, and places it beside the dialog
 * if it is hidden. It then calls ShowTopic, which loads the page or a not-found note and brings
 * the window forward. Links clicked in the browser go through the constructor's handler.
 */
#include "widgets/THelpFrm.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "widgets/TDesktop.h"

namespace {
// This guarded pointer turns null when the window is deleted, which WA_DeleteOnClose does on
// close, so the next request builds a new window.
QPointer<THelpFrm> gHelp;
}

THelpFrm::THelpFrm(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpFrm"));
    setWindowTitle(QStringLiteral("帮助"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // Pages of the help follow each other here; web addresses and files go to the desktop.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isRelative() || url.scheme() == QLatin1String("qrc"))
            browser_->setSource(url);
        else
            OpenWithDesktop(url);
    });
    resize(720, 560);
}

QPoint THelpFrm::BesidePlacement(const QRect& owner, const QSize& size, const QRect& screen) {
    int left;
    // QRect::right() is left+width-1, hence the +1. Example: the owner spans x 100..499 and the
    // window is 300 wide on a 0..1919 screen; 500+300 <= 1920, so left is 500.
    if (owner.right() + 1 + size.width() <= screen.right() + 1)
        left = owner.right() + 1;
    else if (owner.left() - size.width() >= screen.left())
        left = owner.left() - size.width();
    else
        left = screen.right() + 1 - size.width();
    // The upper bound is kept at or above screen.top(), so qBound gets a valid range even for a
    // window taller than the screen.
    const int top =
        qBound(screen.top(), owner.top(), qMax(screen.top(), screen.bottom() + 1 - size.height()));
    return {qMax(screen.left(), left), top};
}

void THelpFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void THelpFrm::ShowTopic(const QString& topic) {
    topic_ = topic;
    // Topic "main" gives ":/help/main.htm" and the URL "qrc:/help/main.htm", so relative links in
    // the page resolve among the resources.
    const QString page = QStringLiteral(":/help/%1.htm").arg(topic);
    if (QFile::exists(page)) {
        browser_->setSource(QUrl(QStringLiteral("qrc") + page));
    } else {
        browser_->setHtml(
            QStringLiteral("<p>没有找到帮助主题 \"%1\" 的页面.</p>").arg(topic.toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
}

THelpFrm* THelpFrm::Instance() {
    return gHelp;
}

void ShowHelpTopic(const QString& topic) {
    // A modal dialog blocks every window but its own: the help window becomes the dialog's so that
    // it can be used while the dialog waits.
    QWidget* modal = QApplication::activeModalWidget();
    // Reparenting hides the window, so the placement below runs again for the new owner.
    if (gHelp && gHelp->parentWidget() != modal) {
        gHelp->hide();
        gHelp->setParent(modal, Qt::Window);
    }
    if (!gHelp) {
        gHelp = new THelpFrm(modal);
        gHelp->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A window that is already showing keeps its place while topics change.
    if (modal && !gHelp->isVisible()) {
        QScreen* screen = modal->screen();
        if (screen)
            gHelp->move(THelpFrm::BesidePlacement(modal->frameGeometry(), gHelp->frameGeometry().size(),
                                                  screen->availableGeometry()));
    }
    gHelp->ShowTopic(topic);
}
