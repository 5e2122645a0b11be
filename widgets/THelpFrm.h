#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: shows the HTML page of a topic (":/help/<topic>.htm" among the program's
// resources); a topic without a page says so. One window serves every topic; Escape closes it.
// Asked for from a modal dialog, it belongs to that dialog (so it can be scrolled, clicked and
// closed while the dialog waits) and opens beside it.
class THelpFrm : public QWidget {
    Q_OBJECT
public:
    explicit THelpFrm(QWidget* parent = nullptr);
    void ShowTopic(const QString& topic);
    QString Topic() const { return topic_; }
    QTextBrowser* Browser() const { return browser_; }

    // The one help window (null until help was first asked for).
    static THelpFrm* Instance();

    // Where a help window of the given size goes next to the owner window on the screen area: to
    // its right, else to its left, else against the screen's right edge; top aligned with the
    // owner, kept on the screen.
    static QPoint BesidePlacement(const QRect& owner, const QSize& size, const QRect& screen);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* browser_;
    QString topic_;
};

// Opens the help window at the topic.
void ShowHelpTopic(const QString& topic);
