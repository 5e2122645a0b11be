/*
 * Starts the memo white and joins the shared focus colouring.
 */
#include "widgets/TzxMemo.h"

#include "widgets/TzxFocus.h"

TzxMemo::TzxMemo(QWidget* parent) : QPlainTextEdit(parent) {
    SetBaseColor(this, Qt::white);
    FollowFocusColour();
}
