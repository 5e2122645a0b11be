#include "widgets/TzxFocus.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>

#include "widgets/TaFrm.h"

void MoveFocusFrom(QWidget* control, bool backwards) {
    QWidget* w = control->window();
    auto step = [backwards](QWidget* x) {
        return backwards ? x->previousInFocusChain() : x->nextInFocusChain();
    };
    QWidget* target = step(control);
    // Skip the control's own children (a drop-down's editor) and what cannot take the focus.
    while (target && target != control &&
           (control->isAncestorOf(target) || !(target->focusPolicy() & Qt::TabFocus) ||
            !target->isVisibleTo(w) || !target->isEnabled()))
        target = step(target);
    if (target && target != control)
        target->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void SetBaseColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    control->setPalette(p);
}

namespace {

const char* const kSavedBase = "lbsysBaseBeforeFocus";

// The control whose colour shows the focus: the drop-down or spin box around an inner editor.
QWidget* colouredControl(QWidget* focus) {
    if (!focus) return nullptr;
    QWidget* parent = focus->parentWidget();
    if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    return focus;
}

bool isReadOnly(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<QAbstractSpinBox*>(w)) return e->isReadOnly();
    return false;
}

bool takesColour(QWidget* w) {
    if (!w) return false;
    // The standard dialogs keep their own look; the system's windows are TaFrm dialogs.
    auto* dialog = qobject_cast<QDialog*>(w->window());
    if (dialog && !qobject_cast<TaFrm*>(dialog)) return false;
    if (qobject_cast<QTextBrowser*>(w)) return false;
    // Inside item views the editors are the views' own.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->inherits("QAbstractItemView")) return false;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

void restore(QWidget* w) {
    if (!w) return;
    const QVariant saved = w->property(kSavedBase);
    if (!saved.isValid()) return;
    SetBaseColor(w, saved.value<QColor>());
    w->setProperty(kSavedBase, QVariant());
}

void colour(QWidget* w) {
    if (!w->property(kSavedBase).isValid()) w->setProperty(kSavedBase, w->palette().color(QPalette::Base));
    SetBaseColor(w, isReadOnly(w) ? QColor(255, 255, 0) : QColor(0, 255, 255));
}

QPointer<QWidget> gColoured;

void focusChanged(QWidget*, QWidget* now) {
    QWidget* target = colouredControl(now);
    if (target == gColoured) return;
    restore(gColoured);
    gColoured = nullptr;
    if (takesColour(target)) {
        colour(target);
        gColoured = target;
    }
}

}  // namespace

void FollowFocusColour() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &focusChanged);
}

QWidget* FirstField(QWidget* window) {
    QWidget* firstOther = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(window))
            continue;
        if (qobject_cast<QAbstractButton*>(w) && !w->inherits("QCheckBox") && !w->inherits("QRadioButton"))
            continue;
        if (qobject_cast<QTabBar*>(w)) continue;
        // An inner editor stands for the control around it.
        QWidget* field = colouredControl(w);
        // Typing goes to the first field that takes text; a window without one starts on its
        // first choice (a drop-down, a check box, a list).
        auto* combo = qobject_cast<QComboBox*>(field);
        const bool takesText = combo ? combo->isEditable() : takesColour(field) && !isReadOnly(field);
        if (takesText) return field;
        if (!firstOther) firstOther = field;
    }
    return firstOther;
}
