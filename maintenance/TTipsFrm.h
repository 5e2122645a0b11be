#pragma once

#include "maintenance/TTips.h"
#include "widgets/TAInfoDlgFrm.h"

class QCheckBox;
class QPlainTextEdit;

// "每日一贴": a tip of the program, "前一贴" and "后一贴", and whether it shows after login.
class TTipsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TTipsFrm(QWidget* parent = nullptr);
    // The help menu's "每日一贴" and the start-up hook's tip.
    static void Open();
    QString TipText() const;
    QCheckBox* ShowAtStart() const { return chkShow_; }
    void NextTip();
    void PreviousTip();

private:
    void show(const QString& tip);
    TTips tips_;
    QPlainTextEdit* memo_;
    QCheckBox* chkShow_;
};
