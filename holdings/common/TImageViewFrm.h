#pragma once

#include <QImage>

#include "widgets/TaFrm.h"

class QLabel;
class QScrollArea;

// The large picture "大图": the picture at its natural size, scrollable when larger than the
// screen; clicking it closes the window.
class TImageViewFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TImageViewFrm(const QImage& picture, QWidget* parent = nullptr);

    QLabel* PictureLabel() const { return picture_; }

    // Shows the picture modally; a null picture shows nothing.
    static void ShowPicture(const QImage& picture, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* area_;
    QLabel* picture_;
};
