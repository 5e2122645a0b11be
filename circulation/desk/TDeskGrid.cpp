/*
 * Widget helpers the desk windows build alike: a grid over a pending list with an optional footer
 * sum and a remove action first in its menu, buttons that Enter never presses, a brief colour
 * flash on a field, a one-line message strip and an F12 save key. The helpers share no state; the
 * only state kept is the deskFlash counter stored as a property on each flashed field.
 */
#include "circulation/desk/TDeskGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxFocus.h"

namespace desk {

// The footer field must exist in rows, since FieldByName's result is used without a check; "0.##"
// shows 2.50 as 2.5.
TDBGrid* MakeGrid(QWidget* parent, TDataSet* rows, int layoutId, const QString& footerField) {
    auto* grid = new TDBGrid(parent);
    grid->DataSource()->SetDataSet(rows);
    grid->SetLayoutId(layoutId);
    if (!footerField.isEmpty()) {
        TField* field = rows->FieldByName(footerField);
        field->DisplayFormat = QStringLiteral("0.##");
        grid->SetFooterVisible(true);
        grid->AddFooterSum(field);
    }
    TGridMenu* menu = grid->PopupMenuZx();
    auto* remove = new QAction(QStringLiteral("去除"), menu);
    // Inserting before the first action puts "去除" at the top; on an empty menu value(0) is null
    // and the action is simply appended.
    menu->insertAction(menu->actions().value(0), remove);
    // Deleting on an empty list is skipped.
    GuardedConnect(remove, &QAction::triggered, grid, [rows] {
        if (!rows->IsEmpty()) rows->Delete();
    });
    return grid;
}

// Both default flags are off so Enter, which ends a scanned code in a field, never presses the
// button.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void Flash(TzxEdit* field, bool taken) {
    // A refusal beeps through the strip that tells why.
    if (taken) QApplication::beep();
    field->setStyleSheet(taken ? QStringLiteral("QLineEdit { background: #b8f0b8; }")
                               : QStringLiteral("QLineEdit { background: #f5b0b0; }"));
    // Codes scanned in quick succession each restart the flash; only the last one ends it.
    const int flash = field->property("deskFlash").toInt() + 1;
    field->setProperty("deskFlash", flash);
    // The timer is tied to the field, so it never fires after the field is gone; scans at 0 and
    // 100 ms stamp 1 and 2, the first timer sees 2 and leaves the colour, the second clears it at
    // 500 ms.
    QTimer::singleShot(400, field, [field, flash] {
        if (field->property("deskFlash").toInt() == flash) field->setStyleSheet(QString());
    });
}

const char* const kSaveKeyText = " (F12)";

// The minimum height is one text line plus 8 pixels, so an empty strip keeps its place; plain text
// keeps messages from being read as markup.
QLabel* MakeStrip(QWidget* parent) {
    auto* strip = new QLabel(parent);
    strip->setObjectName(QStringLiteral("txtDeskMessage1"));
    strip->setMinimumHeight(strip->fontMetrics().height() + 8);
    strip->setTextFormat(Qt::PlainText);
    return strip;
}

// A box text such as "\r\nmessage!\t" becomes one line; simplified also collapses runs of spaces
// and trims the ends. Only a refusal beeps.
void Tell(QLabel* strip, const QString& message, bool good) {
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.remove(u'\t');
    strip->setStyleSheet(
        good ? QStringLiteral("QLabel { color: #006400; font-weight: bold; }")
             : QStringLiteral("QLabel { color: white; background: #c00000; font-weight: bold; }"));
    strip->setText(text.simplified());
    if (!good) QApplication::beep();
}

// The window-wide context lets F12 fire whichever child of the window holds focus.
void AddSaveKey(QWidget* window, const std::function<void()>& save) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F12), window);
    key->setContext(Qt::WindowShortcut);
    GuardedConnect(key, &QShortcut::activated, window, [save] { save(); });
}

}  // namespace desk
