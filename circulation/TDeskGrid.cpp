/*
 * Builds the pieces the desk windows share: a grid over a pending list, with an optional footer
 * sum and a "去除" entry that deletes the current row; a button that Enter leaves alone; and a short
 * beep and colour flash on a scan field.
 */
#include "circulation/TDeskGrid.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxFocus.h"

namespace desk {

TDBGrid* MakeGrid(QWidget* parent, TDataSet* rows, int layoutId, const QString& footerField) {
    auto* grid = new TDBGrid(parent);
    grid->DataSource()->SetDataSet(rows);
    grid->SetLayoutId(layoutId);
    if (!footerField.isEmpty()) {
        TField* field = rows->FieldByName(footerField);
        // The footer uses the format "0.##", so 12.5 shows as "12.5" and 3 as "3".
        field->DisplayFormat = QStringLiteral("0.##");
        grid->SetFooterVisible(true);
        grid->AddFooterSum(field);
    }
    TGridMenu* menu = grid->PopupMenuZx();
    auto* remove = new QAction(QStringLiteral("去除"), menu);
    // On an empty menu value(0) is null, and insertAction then appends the entry.
    menu->insertAction(menu->actions().value(0), remove);
    GuardedConnect(remove, &QAction::triggered, grid, [rows] {
        // The check keeps Delete from running on an empty list.
        if (!rows->IsEmpty()) rows->Delete();
    });
    return grid;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void Flash(TzxEdit* field, bool taken) {
    QApplication::beep();
    field->setStyleSheet(taken ? QStringLiteral("QLineEdit { background: #b8f0b8; }")
                               : QStringLiteral("QLineEdit { background: #f5b0b0; }"));
    // Codes scanned in quick succession each restart the flash; only the last one ends it.
    const int flash = field->property("deskFlash").toInt() + 1;
    field->setProperty("deskFlash", flash);
    QTimer::singleShot(400, field, [field, flash] {
        if (field->property("deskFlash").toInt() == flash) field->setStyleSheet(QString());
    });
}

}  // namespace desk
