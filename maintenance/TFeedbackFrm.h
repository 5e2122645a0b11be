#pragma once

#include "maintenance/TFeedback.h"
#include "widgets/TADlgFrm.h"

class QCheckBox;
class QPlainTextEdit;
class TzxEdit;

// "用户反馈表": the operator's remarks and contact details, posted to the feedback address.
class TFeedbackFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFeedbackFrm(QWidget* parent = nullptr);
    // The help menu's "在线反馈" and the shut-down hook's form.
    static void Open();

    TFeedback Feedback() const;
    QPlainTextEdit* Remarks() const { return memRemarks_; }
    TzxEdit* Endpoint() const { return edtUrl_; }
    QCheckBox* ShowAtExit() const { return chkShow_; }
    int TimeoutMs = 15000;

protected:
    // "提交(&S)": sends, shows the outcome, and closes in either case.
    bool CanClose() override;

private:
    QPlainTextEdit* memRemarks_;
    TzxEdit* edtCompany_;
    TzxEdit* edtAddress_;
    TzxEdit* edtZip_;
    TzxEdit* edtLinkman_;
    TzxEdit* edtTel_;
    TzxEdit* edtEmail_;
    TzxEdit* edtUrl_;
    QCheckBox* chkShow_;
};
