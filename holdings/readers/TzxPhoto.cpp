/*
 * Frame that keeps a reader's stored photo, its decoded picture and any problem text.
 * ShowReaderPhoto and SetPhoto replace all three and then repaint. paintEvent draws either the
 * picture, fitted and centred, or the problem text in red. A double-click opens the large view
 * through Guarded.
 */
#include "holdings/readers/TzxPhoto.h"

#include <QMouseEvent>
#include <QPainter>

#include "holdings/common/TImageViewFrm.h"
#include "widgets/TGuard.h"

TzxPhoto::TzxPhoto(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setToolTip(QStringLiteral("双击看大图"));
}

void TzxPhoto::ShowReaderPhoto(TDatabase& db, int readerId) {
    RReaderPhoto photo;
    // A readerId of 0 or less (a reader not yet stored) skips the database and shows an empty
    // control.
    if (readerId > 0) TReadersPhotoSet::LoadPhoto(db, readerId, &photo);
    SetPhoto(photo);
}

void TzxPhoto::SetPhoto(const RReaderPhoto& photo) {
    photo_ = photo;
    // Picture writes the message only on failure, so the old text must be cleared first or it
    // would outlive a good photo.
    problem_.clear();
    picture_ = TReadersPhotoSet::Picture(photo, &problem_);
    update();
}

void TzxPhoto::ShowLarge() {
    if (HasPicture()) TImageViewFrm::ShowPicture(picture_, this);
}

void TzxPhoto::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    // The 1-pixel inset keeps the picture off the box frame.
    const QRect inside = contentsRect().adjusted(1, 1, -1, -1);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // An 800x600 picture in a 200x200 area becomes 200x150 and is centred, leaving 25 pixels
        // above and below.
        const QSize size = picture_.size().scaled(inside.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(inside.center() - QPoint(size.width() / 2, size.height() / 2), size), picture_);
    } else if (!problem_.isEmpty()) {
        p.setPen(Qt::red);
        p.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, problem_);
    }
}

void TzxPhoto::mouseDoubleClickEvent(QMouseEvent* event) {
    // Accepting the event keeps the double-click from reaching the parent widget.
    event->accept();
    Guarded([this] { ShowLarge(); });
}
