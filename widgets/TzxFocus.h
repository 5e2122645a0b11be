#pragma once

class QColor;
class QWidget;

// Moves the focus from a control to the next (or, backwards, the previous) control of its window
// that takes the focus by Tab, as Enter and Shift+Enter do in the system's input controls.
void MoveFocusFrom(QWidget* control, bool backwards);
// Sets the background colour a control is drawn with (the Base role of its palette).
void SetBaseColor(QWidget* control, const QColor& color);

// The focus colour follows the focus in every window of the system: the input field that has the
// focus is drawn aqua (yellow when read-only) and gets its own colour back as soon as it loses
// the focus. One rule for the whole application, switched on by the base windows and the input
// controls (calling it again does nothing). The standard dialogs (files, message boxes) keep
// their own look.
void FollowFocusColour();

// The field a window opens on: the first in Tab order that takes typed text (not read-only),
// else the first other field (buttons and tab bars are not fields); null when there is none.
QWidget* FirstField(QWidget* window);
