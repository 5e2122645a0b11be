#pragma once

#include "widgets/TaFrm.h"

class QCheckBox;
class QPushButton;
class TzxEdit;

// The settings window "系统设置": the overdue fines per day for books and journals, and whether
// the loan desk checks the reader before lending, and whether readers may renew on the web.
class TSysEditFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TSysEditFrm(QWidget* parent = nullptr);
    // The opener of "选项设置" (no right needed): the window, modal.
    static void Open();

    TzxEdit* edtBookRate() const { return edtBookRate_; }
    TzxEdit* edtJourRate() const { return edtJourRate_; }
    QCheckBox* chkLendChecks() const { return chkLendChecks_; }
    QCheckBox* chkOpacRenew() const { return chkOpacRenew_; }
    QPushButton* SaveBtn() const { return saveBtn_; }

    // "保存": stores both rates and the two switches, then updates the process-wide ones and tells the
    // result.
    void Save();

private:
    TzxEdit* edtBookRate_;
    TzxEdit* edtJourRate_;
    QCheckBox* chkLendChecks_;
    QCheckBox* chkOpacRenew_;
    QPushButton* saveBtn_;
};
