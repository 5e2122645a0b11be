/*
 * Carries out the data-clearing window and the program restart that follows a clearing. Open
 * checks the right, shows the window modally, and restarts only when CanClose reports the data
 * cleared. CanClose takes the operator through the range, a confirmation and an optional backup
 * before TDataClearing::Clear; a refusal or failure keeps the window open with nothing cleared.
 * RestartProgram goes through a handler in a function-local static, so SetRestartHandler changes
 * every later restart.
 */
#include "maintenance/TClearDataFrm.h"
#include "maintenance/TPicture.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "admin/TOperator.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "maintenance/TBackup.h"
#include "maintenance/TDataClearing.h"

namespace {

// An empty handler means the default restart in RestartProgram.
std::function<void()>& restartHandler() {
    static std::function<void()> handler;
    return handler;
}

// A backup before clearing, in the backup folder; false (after its message) when it failed.
bool backupFirst() {
    // Only the folder of the stored plan is used; keep is forced to 1 so AutoFile adds the time of
    // day and a second clearing on the same day gets its own file, and the "clear" prefix keeps
    // these apart from the plan's bak files.
    TBackup::TSettings s = TBackup::Load(*gDatabase);
    s.keep = 1;
    const QString file = TBackup::AutoFile(s, QDateTime::currentDateTime(), QStringLiteral("clear"));
    try {
        TBackup::BackupTo(*gDatabase, file);
    } catch (const TDbError& e) {
        // Returning false stops CanClose before Clear, so nothing has been cleared.
        ShowInfo(QStringLiteral("备份失败, 数据没有清除: %1").arg(e.message()));
        return false;
    }
    ShowInfo(QStringLiteral("已备份到 %1").arg(file));
    return true;
}

}  // namespace

TClearDataFrm::TClearDataFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("ClearDataFrm"));
    setWindowTitle(QStringLiteral("数据清理"));
    auto* grid = new QGridLayout(Body());
    auto* picture = new QLabel(Body());
    picture->setPixmap(MaintenancePicture(QStringLiteral("cleardata"), 48));
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    auto* warning = new QLabel(QStringLiteral("警告："), Body());
    warning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    grid->addWidget(warning, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("数据清除之后将不可恢复！"), Body()), 1, 1);
    auto* rangeLabel = new QLabel(QStringLiteral("请选择清除范围(&R):"), Body());
    grid->addWidget(rangeLabel, 2, 1);
    radioButton1_ = new QRadioButton(QStringLiteral("仅明细数据，包括："), Body());
    radioButton1_->setObjectName(QStringLiteral("RadioButton1"));
    rangeLabel->setBuddy(radioButton1_);
    grid->addWidget(radioButton1_, 3, 1);
    auto* d1 =
        new QLabel(QStringLiteral("借阅记录、罚款记录、押金记录、注销记录等; 图书期刊的借出和借阅次数、"
                                  "读者的借阅数和押金归零"),
                   Body());
    d1->setWordWrap(true);
    d1->setIndent(20);
    grid->addWidget(d1, 4, 1);
    radioButton2_ = new QRadioButton(QStringLiteral("所有数据，包括图书读者记录部份"), Body());
    radioButton2_->setObjectName(QStringLiteral("RadioButton2"));
    grid->addWidget(radioButton2_, 5, 1);
    auto* d2 =
        new QLabel(QStringLiteral("除以上的各类明细数据外，还包括清除图书、期刊、读者及照片、分类目录、"
                                  "出版社等所有用户数据(操作员、系统设置、报表样式等保留)"),
                   Body());
    d2->setWordWrap(true);
    d2->setIndent(20);
    grid->addWidget(d2, 6, 1);
    grid->setColumnStretch(1, 1);
    OkBtn()->setText(QStringLiteral("确定"));
    OkBtn()->setObjectName(QStringLiteral("OkBtn1"));
    CancelBtn()->setObjectName(QStringLiteral("CancelBtn1"));
    radioButton1_->setFocus();
    resize(460, 300);
}

bool TClearDataFrm::CanClose() {
    // Neither button starts checked, so the operator must choose explicitly.
    if (!radioButton1_->isChecked() && !radioButton2_->isChecked()) {
        ShowInfo(QStringLiteral("必须选择要清除的数据范围!"));
        return false;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据"))) return false;
    // Yes backs up first, No clears without a backup, Cancel leaves the window open with nothing
    // done.
    const TMsgResult backup = MessageBox(TMsgKind::Question, TMsgButtons::YesNoCancel,
                                         QStringLiteral("\r\n清除之前是否先备份数据库?\t"));
    if (backup == TMsgResult::Cancel) return false;
    if (backup == TMsgResult::Yes && !backupFirst()) return false;
    // A failed clearing raises before cleared_ is set, so Open does not restart.
    try {
        TDataClearing::Clear(*gDatabase,
                             radioButton2_->isChecked() ? TDataClearing::crAll : TDataClearing::crDetails);
    } catch (const TDbError& e) {
        ShowError(e.message());
        return false;
    }
    cleared_ = true;
    return true;
}

void SetRestartHandler(std::function<void()> restart) {
    restartHandler() = std::move(restart);
}

void RestartProgram() {
    // A set handler replaces the whole default: the main window is not closed and no new process
    // starts.
    if (restartHandler()) {
        restartHandler()();
        return;
    }
    // Closing the main window runs the normal shut-down (the automatic backup among it).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w)) main->close();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

void TClearDataFrm::Open() {
    CheckRight(rtClearData);
    TClearDataFrm frm;
    frm.exec();
    // Cancelling, or any close without a successful clearing, leaves the program running.
    if (!frm.Cleared()) return;
    ShowInfo(QStringLiteral("操作已完成,软件将需要重新启动!"));
    RestartProgram();
}
