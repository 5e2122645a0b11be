#pragma once

#include <QStringList>

// The program's daily tips and a walk through them: the first tip is drawn at random, then
// "后一贴" and "前一贴" step through the list (wrapping), so that every tip can be seen.
class TTips {
public:
    static const QStringList& All();

    explicit TTips(int start = -1);  // -1: a random start
    QString Current() const;
    QString Next();
    QString Previous();
    int Index() const { return index_; }

private:
    int index_;
};
