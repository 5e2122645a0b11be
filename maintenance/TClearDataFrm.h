#pragma once

#include <functional>

#include "widgets/TADlgFrm.h"

class QRadioButton;

// The window "数据清理": the operator chooses the range; OK confirms, offers a backup first,
// clears, and restarts the program.
class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget* parent = nullptr);
    // The opener of "初始化数据...": right 100, the window, and after a clearing the restart.
    static void Open();
    QRadioButton* RadioButton1() const { return radioButton1_; }
    QRadioButton* RadioButton2() const { return radioButton2_; }
    // True once the data were cleared.
    bool Cleared() const { return cleared_; }

protected:
    bool CanClose() override;

private:
    QRadioButton* radioButton1_;
    QRadioButton* radioButton2_;
    bool cleared_ = false;
};

// What the restart does: close the main window (its shut-down runs) and start the program again.
// Tests replace it.
void SetRestartHandler(std::function<void()> restart);
void RestartProgram();
