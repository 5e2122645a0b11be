/*
 * Implements the grid menu's look-ups and the file helpers in gridui. The menu finds entries by
 * their text, in the order actions() lists them. The save dialog and the desktop opener can each
 * be replaced by a function: while a save hook is set, it answers instead of the dialog. The open
 * hook is wrapped so that it receives a local path, then handed to the desktop opener.
 */
#include "grid/TGridUi.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "admin/TOperator.h"
#include "core/TAbort.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "widgets/TDesktop.h"

TGridMenu::TGridMenu(QWidget* parent) : TzxPopupMenu(parent) {}

QAction* TGridMenu::InsertSeparatorAt(int position) {
    const QList<QAction*> list = actions();
    // A position at or past the end appends the separator.
    if (position >= list.size()) return addSeparator();
    // A negative position is raised to 0, which puts the separator first.
    return insertSeparator(list.at(qMax(0, position)));
}

QStringList TGridMenu::Captions() const {
    QStringList out;
    for (QAction* a : actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The first entry whose text matches exactly is run. Separators are skipped, even though
// Captions() lists them as "-".
bool TGridMenu::Trigger(const QString& caption) {
    for (QAction* a : actions()) {
        if (!a->isSeparator() && a->text() == caption) {
            a->trigger();
            return true;
        }
    }
    return false;
}

namespace gridui {

namespace {
// Empty unless set. While it is set, AskSaveFileName returns its answer without showing a dialog.
std::function<QString(const QString&, const QString&)> gSaveHook;
}  // namespace

QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt,
                        const QString& suggested) {
    // The hook gets neither the parent nor the suggested name.
    if (gSaveHook) return gSaveHook(filter, defaultExt);
    QFileDialog dlg(parent);
    if (!suggested.isEmpty()) {
        dlg.setDirectory(QFileInfo(suggested).absolutePath());
        dlg.selectFile(QFileInfo(suggested).fileName());
    }
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QtFilter(filter));
    dlg.setDefaultSuffix(defaultExt);
    // Empty when the dialog is cancelled or nothing was selected.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

void SetSaveFileHook(std::function<QString(const QString&, const QString&)> hook) {
    gSaveHook = std::move(hook);
}

bool OpenFile(const QString& path) {
    // Made absolute first, so a relative path resolves against the current directory before it
    // becomes a file URL.
    return OpenWithDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void SetOpenFileHook(std::function<bool(const QString&)> hook) {
    // A null hook clears the desktop hook instead of wrapping nothing.
    if (!hook) {
        SetDesktopOpenHook(nullptr);
        return;
    }
    SetDesktopOpenHook([hook](const QUrl& url) { return hook(url.toLocalFile()); });
}

}  // namespace gridui
