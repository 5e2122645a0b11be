#pragma once

#include <QWidget>

class QLabel;

// The borderless window shown while the program starts: a picture (splash.jpg in the program's
// folder, when there is one) and one hint line. It stays on top, so it follows one rule to never
// cover anything the operator must see: whenever another window of the program opens (a message
// box, the connection window, the help window, a file dialog) the splash steps aside, and the next
// hint brings it back only when no such window is still open.
class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget* parent = nullptr);
    ~TSplashFrm() override;
    QString Hint() const;
    QLabel* Picture() const { return picture_; }
    static TSplashFrm* Instance();
    // Whether a window of the program other than the splash is open.
    bool OtherWindowOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void ShowSplashHint(const QString& text);
    QLabel* picture_;
    QLabel* hint_;
};

// A non-empty text replaces the splash window's hint line; an empty one appends "."; the line is
// repainted at once, since start-up does not return to the event loop between its steps. The
// splash comes back unless another window of the program is open.
void ShowSplashHint(const QString& text);
