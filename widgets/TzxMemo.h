#pragma once

#include <QPlainTextEdit>

// The multi-line text field: yellow while focused when read-only, aqua otherwise (the shared focus
// rule of TzxFocus.h); white when not focused.
class TzxMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TzxMemo(QWidget* parent = nullptr);
};
