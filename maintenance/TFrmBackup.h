#pragma once

#include "maintenance/TBackup.h"
#include "widgets/TADlgFrm.h"

class QButtonGroup;
class QLabel;
class QSpinBox;
class TzxEdit;

// The window "备份设置与恢复": the backup plan and folder, how many automatic backups to keep,
// and the buttons that back up and restore at once.
class TFrmBackup : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget* parent = nullptr);
    // The opener of "备份与恢复": right 10005, then the window; OK stores plan and folder.
    static void Open();

    void SetSettings(const TBackup::TSettings& settings);
    TBackup::TSettings Settings() const;

    void Backup();
    void Restore();
    void PickFolder();

protected:
    bool CanClose() override;
    // The file dialogs; empty when cancelled.
    virtual QString AskBackupFile(const QString& startFolder);
    virtual QString AskRestoreFile(const QString& startFolder);
    virtual QString AskFolder(const QString& startFolder);

private:
    QButtonGroup* plan_;
    TzxEdit* edtBackDir1_;
    QSpinBox* spnKeep_;
};

// The automatic backup of the plan, run as the program closes; a failure is shown and the exit
// goes on.
void RunAutoBackup();
