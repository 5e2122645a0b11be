#pragma once

#include <QFrame>
#include <QImage>

#include "holdings/readers/TReadersPhotoSet.h"

class TDatabase;

// The photo control of the reader dialog and the desks: shows a reader's photo scaled to fit,
// keeping its proportions; double-click opens the large picture when it holds one. A stored photo
// it cannot read leaves it empty with "未知的图片格式!" written inside, so that a desk serving
// readers at scanner speed is never stopped by a box. Changed is the reader dialog's marker.
class TzxPhoto : public QFrame {
    Q_OBJECT
public:
    explicit TzxPhoto(QWidget* parent = nullptr);

    // LoadPhoto of the reader; without a stored photo the control is empty.
    void ShowReaderPhoto(TDatabase& db, int readerId);
    // Shows the photo (an empty one empties the control).
    void SetPhoto(const RReaderPhoto& photo);
    void Clear() { SetPhoto(RReaderPhoto()); }
    const RReaderPhoto& Photo() const { return photo_; }
    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }
    // The text shown instead of a picture ("未知的图片格式!" or empty).
    const QString& Problem() const { return problem_; }
    // Opens the large picture; does nothing when there is none.
    void ShowLarge();

    bool Changed = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    RReaderPhoto photo_;
    QImage picture_;
    QString problem_;
};
