#include "widgets/TQtMessages.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

#include "core/TAppInfo.h"

TMsgResult TQtMessages::ShowMessage(TMsgKind kind, TMsgButtons buttons, const QString& text,
                                    const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    // Boxes without a title of their own carry the program's title.
    box.setWindowTitle(!title.isEmpty()      ? title
                       : !AppTitle.isEmpty() ? AppTitle
                                             : QApplication::applicationDisplayName());
    // The leading line breaks and trailing tabs only served as spacing in the boxes.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown.trimmed());
    switch (kind) {
        case TMsgKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case TMsgKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case TMsgKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case TMsgKind::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case TMsgKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    // A question defaults to the answer that changes nothing (否 / 取消): its 是 / 确定 may
    // override a check, delete or clear data, and a reflexive Enter, or a scanner's Return sent
    // while the box opens, must not do that.
    switch (buttons) {
        case TMsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            break;
        case TMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            break;
    }
    // A short message makes a narrow box whose title the window manager cuts ("澄谷图…系统"): the
    // box is kept wide enough for its title and the frame's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // A box shown while the wait cursor is up (a step that waited for a lock) gets the arrow.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (waiting) QApplication::restoreOverrideCursor();
    switch (answer) {
        case QMessageBox::Ok:
            return TMsgResult::Ok;
        case QMessageBox::Yes:
            return TMsgResult::Yes;
        case QMessageBox::No:
            return TMsgResult::No;
        default:
            return TMsgResult::Cancel;
    }
}

bool TQtMessages::InputQuery(const QString& title, const QString& prompt, QString* text) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, *text, &ok);
    if (ok) *text = value;
    return ok;
}
