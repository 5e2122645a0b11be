/*
 * Finds the input fields of a window that no label names as its buddy. FieldsWithoutLabel first
 * collects the buddy of every QLabel under the window. It then walks all child widgets and keeps
 * those that belong to the same top-level window, pass isField and are not in that set. isField
 * uses insideCompound to drop the inner parts of drop-downs, spin boxes and item views.
 */
#include "tests/support/WindowChecks.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextBrowser>
#include <QTextEdit>

namespace testsupport {

namespace {

// Walks up through every ancestor, so an editor nested at any depth inside a combo box, spin box
// or item view (a tree's header included) counts as part of that widget.
bool insideCompound(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

bool isField(const QWidget* w) {
    if (insideCompound(w)) return false;
    // QTextBrowser derives from QTextEdit, so it has to be excluded before the QTextEdit check
    // could accept it as an editable memo.
    if (qobject_cast<const QTextBrowser*>(w)) return false;
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

QStringList FieldsWithoutLabel(const QWidget* window) {
    QSet<const QWidget*> named;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) named.insert(label->buddy());
    QStringList missing;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // The window() test skips widgets of another top-level window parented under this one.
        if (w->window() != window || !isField(w) || named.contains(w)) continue;
        // An unnamed field is reported by its class name, so two unnamed line edits both appear as
        // QLineEdit.
        missing << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName());
    }
    return missing;
}

}  // namespace testsupport
