#pragma once

#include "widgets/TaFrm.h"

class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

// Base of dialogs: the window's own controls in Body(), then "确定(&O)", "取消" (also Escape)
// and "帮助". OK closes only when CanClose() agrees. Tab reaches the buttons after the fields.
class TADlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget* parent = nullptr);

    QWidget* Body() const { return body_; }
    QHBoxLayout* ButtonBar() const { return buttons_; }
    QPushButton* OkBtn() const { return okBtn_; }
    QPushButton* CancelBtn() const { return cancelBtn_; }
    QPushButton* HelpBtn() const { return helpBtn_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

    // The window's close check for OK: false keeps the dialog open.
    virtual bool CanClose() { return true; }

private:
    QWidget* body_;
    QHBoxLayout* buttons_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
    QPushButton* helpBtn_;
    bool buttonsLast_ = false;
};
