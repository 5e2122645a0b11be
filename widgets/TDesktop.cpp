/*
 * Opens URLs through the desktop, or through a hook that replaces it. It also shows text files in
 * reusable program windows. Before handing a URL to QDesktopServices, OpenWithDesktop asks
 * xdg-mime for the default program of the URL's type, so a type with no program returns false.
 */
#include "widgets/TDesktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "widgets/TaFrm.h"

namespace {

// When set, this hook takes every OpenWithDesktop call, and the desktop is not asked at all.
std::function<bool(const QUrl&)> gOpenHook;

// The desktop's default program for a type: empty when none is set. Null when the type table
// cannot be asked (no desktop tools): the opener itself then decides.
std::optional<QString> defaultProgram(const QString& mime) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Allows 2 s to start and 3 s to finish. A timeout or a non-zero exit yields nullopt rather
    // than an empty answer.
    if (!query.waitForStarted(2000) || !query.waitForFinished(3000) || query.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

bool OpenWithDesktop(const QUrl& url) {
    if (gOpenHook) return gOpenHook(url);
    // A local file's type comes from the MIME database. Any other URL uses its scheme, so "https"
    // becomes "x-scheme-handler/https".
    const QString mime = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                           : QStringLiteral("x-scheme-handler/") + url.scheme();
    const std::optional<QString> program = defaultProgram(mime);
    // Only a definite empty answer returns false. An unknown answer falls through to openUrl.
    if (program && program->isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

void SetDesktopOpenHook(std::function<bool(const QUrl&)> hook) {
    gOpenHook = std::move(hook);
}

bool ShowTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Falls back to GB18030 only when the bytes are not valid UTF-8. If that codec is unavailable,
    // the UTF-8 decoding is kept.
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        if (gb.isValid()) text = gb.decode(bytes);
    }
    // One window per file name: opening it again brings the window back.
    static QHash<QString, QPointer<TaFrm>> windows;
    const QString name = QFileInfo(path).fileName();
    QPointer<TaFrm>& window = windows[name];
    if (!window) {
        window = new TaFrm;
        window->setObjectName(QStringLiteral("TextFileFrm"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::WindowMinMaxButtonsHint);
        window->SetPosition(TaFrm::poScreenCenter);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new QTextBrowser(window);
        view->setObjectName(QStringLiteral("Text"));
        layout->addWidget(view);
        window->resize(720, 560);
    }
    window->setWindowTitle(name);
    // The window has exactly one QTextBrowser, so findChild finds the view; the text is reloaded
    // each time the window is reused.
    window->findChild<QTextBrowser*>()->setPlainText(text);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
