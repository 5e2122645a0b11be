#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// The input fields of a window (line edits, drop-downs, spin boxes, date boxes, memos, lists and
// trees) that no label names as its buddy: a screen reader gives them no name and no key reaches
// them. Fields that only show text (read-only memos, text browsers) and the parts of drop-downs,
// spin boxes and lists (their editors, a tree's header) are not fields of their own. Each is given by object
// name or class.
QStringList FieldsWithoutLabel(const QWidget* window);

}  // namespace testsupport
