/*
 * Carries out the backup window: SetSettings shows the plan, folder and keep count from
 * TBackup::Load, and Settings reads them back for TBackup::Save when OK is pressed. The Backup and
 * Restore buttons act at once through the file dialogs and a progress run, independently of OK.
 * After a restore the window reloads the global administration data, closes open work windows and
 * reloads its own fields. RunAutoBackup is the exit-time run of the plan.
 */
#include "maintenance/TFrmBackup.h"
#include "maintenance/TPicture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "admin/TAdminGlobals.h"
#include "admin/TOperator.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "maintenance/TDirPickerFrm.h"
#include "widgets/TBusyWork.h"
#include "widgets/TGuard.h"
#include "widgets/TWinFrm.h"
#include "widgets/TzxEdit.h"

namespace {
// Used by both the save and the open dialog; the second entry lets a file with any extension be
// chosen.
const char* const kFilter = "备份文件(*.bak);;所有文件(*)";
}

TFrmBackup::TFrmBackup(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("备份设置与恢复"));
    auto* layout = new QHBoxLayout(Body());
    auto* picture = new QLabel(Body());
    picture->setPixmap(MaintenancePicture(QStringLiteral("backup"), 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(picture);
    auto* column = new QVBoxLayout;
    layout->addLayout(column, 1);

    auto* planBox = new QGroupBox(QStringLiteral("备份计划"), Body());
    auto* planLayout = new QVBoxLayout(planBox);
    plan_ = new QButtonGroup(this);
    // Each button's id is its index, which matches TPlan (0 none, 1 every exit, 2 Monday, 3 first
    // of month); SetSettings and Settings rely on this.
    const char* const plans[] = {"不备份", "每次系统退出时备份", "每周星期一备份", "每月一号备份"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(plans[i]), planBox);
        radio->setObjectName(QStringLiteral("rbPlan%1").arg(i));
        plan_->addButton(radio, i);
        planLayout->addWidget(radio);
    }
    column->addWidget(planBox);

    auto* dirBox = new QGroupBox(QStringLiteral("备份目录"), Body());
    auto* grid = new QGridLayout(dirBox);
    edtBackDir1_ = new TzxEdit(dirBox);
    edtBackDir1_->setObjectName(QStringLiteral("edtBackDir1"));
    auto* dirLabel = new QLabel(QStringLiteral("目录(&D):"), dirBox);
    dirLabel->setBuddy(edtBackDir1_);
    auto* pick = new QPushButton(QStringLiteral("..."), dirBox);
    pick->setObjectName(QStringLiteral("btnPick"));
    pick->setAutoDefault(false);
    pick->setFixedWidth(32);
    grid->addWidget(dirLabel, 0, 0);
    grid->addWidget(edtBackDir1_, 0, 1);
    grid->addWidget(pick, 0, 2);
    spnKeep_ = new QSpinBox(dirBox);
    spnKeep_->setObjectName(QStringLiteral("spnKeep"));
    // At 0 the box shows its special text instead of a number, since keep 0 means one automatic
    // backup per day, not none.
    spnKeep_->setRange(0, 999);
    spnKeep_->setSpecialValueText(QStringLiteral("每天一份"));
    auto* keepLabel = new QLabel(QStringLiteral("自动备份保留份数(&K):"), dirBox);
    keepLabel->setBuddy(spnKeep_);
    grid->addWidget(keepLabel, 1, 0);
    grid->addWidget(spnKeep_, 1, 1);
    // The backup is written by this program (the server's dump tools run here too), so the
    // folder is one of this machine.
    auto* note =
        new QLabel(gDatabase && gDatabase->IsSqlServer()
                       ? QStringLiteral("注意：这里指的是运行本程序的机器上的目录(服务器数据库由本机的 "
                                        "pg_dump 备份, pg_restore 恢复).")
                       : QStringLiteral("注意：这里指的是运行本程序的机器上的目录."),
                   dirBox);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 3);
    column->addWidget(dirBox);

    auto* actions = new QHBoxLayout;
    auto* backup = new QPushButton(QStringLiteral("备份"), Body());
    backup->setObjectName(QStringLiteral("btnBackup"));
    auto* restore = new QPushButton(QStringLiteral("恢复"), Body());
    restore->setObjectName(QStringLiteral("btnRestore"));
    for (QPushButton* b : {backup, restore}) {
        b->setAutoDefault(false);
        actions->addWidget(b);
    }
    actions->addStretch(1);
    column->addLayout(actions);

    GuardedConnect(pick, &QPushButton::clicked, this, [this](bool) { PickFolder(); });
    GuardedConnect(backup, &QPushButton::clicked, this, [this](bool) { Backup(); });
    GuardedConnect(restore, &QPushButton::clicked, this, [this](bool) { Restore(); });
    resize(520, 360);
}

void TFrmBackup::SetSettings(const TBackup::TSettings& settings) {
    // A plan number outside 0..3 has no button: the checked button stays as it was, and on a fresh
    // window none is checked, which Settings reads as 0.
    if (QAbstractButton* b = plan_->button(settings.typeId)) b->setChecked(true);
    edtBackDir1_->setText(settings.backDir);
    spnKeep_->setValue(settings.keep);
}

TBackup::TSettings TFrmBackup::Settings() const {
    TBackup::TSettings s;
    // checkedId is -1 when no button is checked, stored as plan 0.
    s.typeId = qMax(0, plan_->checkedId());
    s.backDir = edtBackDir1_->text();
    s.keep = spnKeep_->value();
    return s;
}

bool TFrmBackup::CanClose() {
    try {
        // A failed save shows the error and keeps the window open; Save appends the trailing
        // separator to the folder.
        TBackup::Save(*gDatabase, Settings());
        return true;
    } catch (const TDbError& e) {
        ShowInfo(e.message());
        return false;
    }
}

QString TFrmBackup::AskBackupFile(const QString& startFolder) {
    QFileDialog dialog(this, QStringLiteral("备份"), startFolder, QString::fromUtf8(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    // The default suffix turns a typed name without extension into name.bak; cancelling gives an
    // empty string, which Backup treats as nothing to do.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TFrmBackup::AskRestoreFile(const QString& startFolder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("恢复"), startFolder,
                                        QString::fromUtf8(kFilter));
}

QString TFrmBackup::AskFolder(const QString& startFolder) {
    return TDirPickerFrm::PickFolder(startFolder, this);
}

void TFrmBackup::PickFolder() {
    // Cancelling the picker returns the start text, so the field keeps its value.
    edtBackDir1_->setText(AskFolder(edtBackDir1_->text()));
}

void TFrmBackup::Backup() {
    // The folder field is only the dialog's start folder; backing up does not save the plan.
    const QString file = AskBackupFile(edtBackDir1_->text());
    if (file.isEmpty()) return;
    try {
        // A TDbError from writing or checking the backup is shown instead of the success message.
        RunWithProgress(this, QStringLiteral("备份"),
                        QStringLiteral("正在备份数据库并检查备份文件, 请稍候..."),
                        [&] { TBackup::BackupTo(*gDatabase, file); });
    } catch (const TDbError& e) {
        ShowInfo(e.message());
        return;
    }
    ShowInfo(QStringLiteral("备份操作执行成功!"));
}

namespace {

// After the database was replaced underneath, no open work window may go on showing, or saving,
// rows read from the database before: they are all closed.
void closeWorkWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frm = qobject_cast<TWinFrm*>(w); frm && frm->isVisible()) frm->close();
}

}  // namespace

void TFrmBackup::Restore() {
    const QString file = AskRestoreFile(edtBackDir1_->text());
    if (file.isEmpty()) return;
    // Anything but OK leaves the database untouched.
    if (MessageBox(TMsgKind::Warning, TMsgButtons::OkCancel,
                   QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t")) != TMsgResult::Ok)
        return;
    QString kept;
    try {
        RunWithProgress(this, QStringLiteral("恢复"),
                        QStringLiteral("正在检查备份文件并恢复数据库, 请稍候..."),
                        [&] { kept = TBackup::RestoreFrom(*gDatabase, file); });
    } catch (const TDbError& e) {
        ShowInfo(e.message());
        return;
    }
    // Nothing read from the replaced database may stay in use: the settings, the company, the
    // operator, and this window's own plan and folder, which its OK would otherwise write back.
    const bool operatorKept = ReloadAdminGlobals();
    closeWorkWindows();
    SetSettings(TBackup::Load(*gDatabase));
    QString done = QStringLiteral("恢复操作执行成功!");
    if (!operatorKept)
        done += QStringLiteral("\r\n恢复的数据库中没有当前操作员 %1, 请重新登陆.").arg(gOperator->LoginId);
    // The replaced database stays until the administrator removes it: a wrong file can be undone.
    done += QStringLiteral("\r\n恢复前的数据库保存在 %1").arg(kept);
    ShowInfo(done);
}

void TFrmBackup::Open() {
    CheckRight(rtBackup);
    TFrmBackup frm;
    // The stored plan fills the window before it is shown; only OK saves, so Cancel discards edits
    // to it.
    frm.SetSettings(TBackup::Load(*gDatabase));
    frm.exec();
}

void RunAutoBackup() {
    // With no connected database the exit goes on without a backup or a message.
    if (!gDatabase || !gDatabase->Connected()) return;
    try {
        // Taken once and passed in, so AutoBackup works from this single moment.
        const QDateTime now = QDateTime::currentDateTime();
        RunWithProgress(nullptr, QStringLiteral("自动备份"), QStringLiteral("正在自动备份数据库, 请稍候..."),
                        [&] { TBackup::AutoBackup(*gDatabase, now); });
    } catch (const TDbError& e) {
        ShowInfo(e.message());
    }
}
