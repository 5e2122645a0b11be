/*
 * Opens the program's read-me files and starts the desktop's text editor, calculator and browser
 * for the main menu, reporting through ShowInfo whatever cannot be found or started.
 */
#include "ui/TDesktopPrograms.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "core/TMessages.h"
#include "widgets/TDesktop.h"

const char* const kWebSite = "https://www.chenggu.example/";

void OpenProgramFile(const QString& name) {
    // The name is taken relative to the executable's folder, not the working directory.
    const QString file = QCoreApplication::applicationDirPath() + u'/' + name;
    if (!QFile::exists(file)) {
        ShowInfo(QStringLiteral("找不到文件 %1.").arg(file));
        return;
    }
    // Without a viewer on the desktop the program shows the text itself.
    if (!OpenWithDesktop(QUrl::fromLocalFile(file)) && !ShowTextFile(file))
        ShowInfo(QStringLiteral("无法打开文件 %1.").arg(file));
}

bool StartFirstProgram(const QStringList& candidates) {
    for (const QString& program : candidates) {
        // findExecutable searches the PATH; a program not found gives an empty path and the loop
        // moves on, as it does for one that fails to start detached.
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return true;
    }
    return false;
}

void StartNotepad() {
    // The candidates are tried in this order, so the first one installed wins: gedit, for example,
    // when gnome-text-editor is absent.
    if (!StartFirstProgram({"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad", "pluma", "xed",
                            "featherpad", "leafpad"}))
        ShowInfo(QStringLiteral("没有找到可用的文本编辑器."));
}

void StartCalculator() {
    if (!StartFirstProgram(
            {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}))
        ShowInfo(QStringLiteral("没有找到可用的计算器."));
}

void OpenWebSite() {
    const QString address = QLatin1String(kWebSite);
    if (OpenWithDesktop(QUrl(address))) return;
    // No browser: the address goes to the clipboard for the operator to open elsewhere.
    QGuiApplication::clipboard()->setText(address);
    ShowInfo(QStringLiteral("没有找到可用的网页浏览器.\r\n官方网站的地址 %1 已复制到剪贴板, "
                            "请在浏览器中粘贴打开.")
                 .arg(address));
}
