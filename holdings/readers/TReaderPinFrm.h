#pragma once

#include "widgets/TADlgFrm.h"

class TzxEdit;

// The window "设置密码" of the reader dialog: the PIN with which the reader signs in to the web
// catalogue's "我的借阅", typed twice; left empty, it removes the reader's PIN. Stored at once,
// salted and hashed.
class TReaderPinFrm : public TADlgFrm {
    Q_OBJECT
public:
    TReaderPinFrm(int readerId, const QString& readerText, QWidget* parent = nullptr);

    TzxEdit* PinEdit() const { return pin_; }
    TzxEdit* PinAgainEdit() const { return again_; }

    // Sets the PIN of a saved reader through the window; true when it was stored or removed.
    static bool SetPin(int readerId, const QString& readerText, QWidget* parent = nullptr);

    static constexpr int kMinLength = 4;

protected:
    bool CanClose() override;

private:
    int readerId_;
    TzxEdit* pin_;
    TzxEdit* again_;
};
