#pragma once

#include <QString>
#include <functional>

class QLabel;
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
// Shows briefly that an item was taken (green, with a beep) or refused (red).
void Flash(TzxEdit* field, bool taken);

// The desk's message strip under its lists: what the last scan or save did (green), or why a scan
// was refused (red, with a beep), until the next one. Refusals go here rather than into a box, so
// that a scanner still typing never sends its next code into a box.
QLabel* MakeStrip(QWidget* parent);
// Shows a message of the desk in the strip; the spacing of box texts ("\r\n", "\t") is dropped.
void Tell(QLabel* strip, const QString& message, bool good);
// The key that saves the desk's pending lists, as the save buttons show it.
extern const char* const kSaveKeyText;
// F12 in the window runs the save.
void AddSaveKey(QWidget* window, const std::function<void()>& save);

}  // namespace desk
