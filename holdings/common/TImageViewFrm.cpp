/*
 * Shows one image modally in a frameless scroll area sized to the picture or the screen, and
 * closes with accept on a mouse release over the picture. ShowPicture ignores null images and runs
 * the dialog on the stack.
 */
#include "holdings/common/TImageViewFrm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

TImageViewFrm::TImageViewFrm(const QImage& picture, QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("ImageViewFrm"));
    setWindowTitle(QStringLiteral("大图"));
    SetPosition(poScreenCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    area_ = new QScrollArea(this);
    area_->setBackgroundRole(QPalette::Window);
    area_->setFrameShape(QFrame::NoFrame);
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("imgPicture"));
    picture_->setPixmap(QPixmap::fromImage(picture));
    picture_->setContentsMargins(5, 5, 5, 5);
    picture_->setCursor(Qt::PointingHandCursor);
    picture_->setToolTip(QStringLiteral("单击关闭"));
    picture_->installEventFilter(this);
    area_->setWidget(picture_);
    layout->addWidget(area_);
    // The picture whole when the screen allows, otherwise as much as the screen holds.
    QSize screen(1280, 800);
    // Falls back to 1280x800 when there is no primary screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry().size();
    // For example, a 2000x1500 picture on a 1920x1040 screen gives a width of min(2030, 1920) =
    // 1920 and a height of min(1540, 990) = 990, so the rest scrolls.
    resize(qMin(picture.width() + 30, screen.width()), qMin(picture.height() + 40, screen.height() - 50));
}

bool TImageViewFrm::eventFilter(QObject* watched, QEvent* event) {
    // The event is consumed on release so that the label does not handle the click after the
    // dialog has been accepted.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return TaFrm::eventFilter(watched, event);
}

void TImageViewFrm::ShowPicture(const QImage& picture, QWidget* parent) {
    if (picture.isNull()) return;
    TImageViewFrm frm(picture, parent);
    frm.exec();
}
