/*
 * Implements the base dialog's shared behaviour in its event handlers. Key presses give F1 help
 * and optional Enter navigation. Showing first sets the focus and then positions the window, and
 * hiding drops the focus. Placement near the pointer is computed by PointerPlacement in
 * coordinates relative to the window's screen.
 */
#include "widgets/TaFrm.h"

#include <QAbstractButton>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>

#include "widgets/THelpFrm.h"
#include "widgets/TzxFocus.h"

TaFrm::TaFrm(QWidget* parent) : QDialog(parent) {
    FollowFocusColour();
}

QString TaFrm::HelpTopic() const {
    const QString name = objectName();
    // Example: "mainFrm" has 7 characters, and dropping 3 leaves "main". A name of three
    // characters or fewer gives an empty topic.
    return name.size() > 3 ? name.left(name.size() - 3) : QString();
}

void TaFrm::ShowHelpTopic(const QString& topic) {
    ::ShowHelpTopic(topic.isEmpty() ? HelpTopic() : topic);
}

QPoint TaFrm::PointerPlacement(const QPoint& pointer, const QSize& window, const QSize& screen) {
    // Centres the window on the pointer; a negative start becomes 20. Example: pointer x 100 and
    // width 400 give -100, so left is 20. The right edge is kept 20 px in and the bottom 50 px
    // above the screen's edge.
    int left = pointer.x() - window.width() / 2;
    if (left < 0) left = 20;
    left = qMin(left, screen.width() - window.width() - 20);
    int top = pointer.y() - window.height() / 2;
    if (top < 0) top = 20;
    if (top + window.height() > screen.height() - 50) top = screen.height() - window.height() - 50;
    return {left, top};
}

void TaFrm::hideEvent(QHideEvent* event) {
    // A window opened again starts from its first field, not from the button that closed it.
    if (!event->spontaneous())
        if (QWidget* focus = focusWidget()) focus->clearFocus();
    QDialog::hideEvent(event);
}

void TaFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelpTopic();
        return;
    }
    if (enterMovesFocus_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TaFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // A field the window chose stays; otherwise typing goes to the first field.
        QWidget* focus = focusWidget();
        if (openingControl_)
            openingControl_->setFocus(Qt::OtherFocusReason);
        else if (!focus || qobject_cast<QAbstractButton*>(focus))
            if (QWidget* first = FirstField(this)) first->setFocus(Qt::OtherFocusReason);
    }
    QScreen* screen = this->screen();
    // A poDesigned window keeps whatever position it already has.
    if (!screen || position_ == poDesigned) return;
    const QRect area = screen->geometry();
    if (position_ == poScreenCenter) {
        move(area.center() - QPoint(width() / 2, height() / 2));
        return;
    }
    // The pointer is shifted into screen-relative coordinates, and the result is shifted back out.
    move(area.topLeft() + PointerPlacement(QCursor::pos() - area.topLeft(), size(), area.size()));
}
