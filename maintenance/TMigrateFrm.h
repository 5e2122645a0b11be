#pragma once

#include "widgets/TADlgFrm.h"

class QLabel;
class QProgressBar;
class QSpinBox;
class TzxEdit;

// "迁移到服务器": the server's connection data; OK copies the open file database there with a
// progress bar, checks it, and switches cfg.ini to the server.
class TMigrateFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TMigrateFrm(QWidget* parent = nullptr);
    QString ConnectionString() const;
    void SetServer(const QString& host, int port, const QString& database, const QString& user,
                   const QString& password);
    QProgressBar* Progress() const { return progress_; }

protected:
    bool CanClose() override;

private:
    TzxEdit* edtHost_;
    QSpinBox* spnPort_;
    TzxEdit* edtDb_;
    TzxEdit* edtUser_;
    TzxEdit* edtPw_;
    QProgressBar* progress_;
    QLabel* lblTable_;
};

void ShowMigration();
