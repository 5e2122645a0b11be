#pragma once

#include <QString>

class QPushButton;
class QWidget;
class TDBGrid;
class TDataSet;
class TzxEdit;

// Pieces the three desk windows build alike.
namespace desk {

// A grid over the pending list with its saved layout, a footer sum of the field when one is
// named, and "去除" first in its menu (deletes the current row).
TDBGrid* MakeGrid(QWidget* parent, TDataSet* rows, int layoutId, const QString& footerField = QString());
// A button that Enter in a field never presses (Enter ends a scanned code).
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name);
// Shows briefly, with a beep, that an item was taken (green) or refused (red).
void Flash(TzxEdit* field, bool taken);

}  // namespace desk
