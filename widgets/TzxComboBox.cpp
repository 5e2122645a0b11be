/*
 * A drop-down that colours itself by focus and overrides two keys. Plain, Shift or keypad Enter
 * moves the focus through MoveFocusFrom. Delete empties a non-editable box.
 */
#include "widgets/TzxComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "widgets/TzxFocus.h"

TzxComboBox::TzxComboBox(QWidget* parent) : QComboBox(parent) {
    FollowFocusColour();
}

void TzxComboBox::SetEditable(bool editable) {
    setEditable(editable);
    if (editable) {
        // With no completer and NoInsert, typed text neither completes itself nor adds an item to
        // the list.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
    }
}

void TzxComboBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (event->key() == Qt::Key_Delete && !isEditable()) {
        // currentIndexChanged reports the change.
        setCurrentIndex(-1);
        return;
    }
    QComboBox::keyPressEvent(event);
}
