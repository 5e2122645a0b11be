/*
 * The window that moves a file database to a PostgreSQL server, and the two ways it is opened. The
 * constructor builds the server fields and a progress bar. ConnectionString turns those fields
 * into one connection string. CanClose uses that string to open the target, runs
 * TMigration::Migrate with a callback that moves the bar, and then calls Finish. Open works on the
 * program's open database and reconnects it afterwards, while MigrateFileDatabase first checks and
 * upgrades a file named by a connection string. source_ is a reference, so the database passed in
 * must outlive the window.
 */
#include "maintenance/TMigrateFrm.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "core/TConnectionString.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TEngine.h"
#include "core/TMessages.h"
#include "core/TSchema.h"
#include "maintenance/TMigration.h"
#include "widgets/TzxEdit.h"

TMigrateFrm::TMigrateFrm(TDatabase& source, QWidget* parent) : TADlgFrm(parent), source_(source) {
    setObjectName(QStringLiteral("MigrateFrm"));
    setWindowTitle(QStringLiteral("迁移到服务器"));
    auto* layout = new QVBoxLayout(Body());
    auto* note =
        new QLabel(QStringLiteral("把当前数据库的全部数据复制到一个空的 PostgreSQL 数据库, 核对每个表的行数和"
                                  "键和, 然后程序改为连接该服务器. 目标数据库中已有图书馆的数据时不会迁移; "
                                  "程序连接时自动建立的设置和报表样式将被替换."),
                   Body());
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    edtHost_ = new TzxEdit(Body());
    edtHost_->setObjectName(QStringLiteral("edtHost"));
    spnPort_ = new QSpinBox(Body());
    spnPort_->setObjectName(QStringLiteral("spnPort"));
    // The port takes the full TCP range and starts at 5432, the same default as TMigrationTarget.
    spnPort_->setRange(1, 65535);
    spnPort_->setValue(5432);
    edtDb_ = new TzxEdit(Body());
    edtDb_->setObjectName(QStringLiteral("edtDb"));
    edtUser_ = new TzxEdit(Body());
    edtUser_->setObjectName(QStringLiteral("edtUser"));
    edtPw_ = new TzxEdit(Body());
    edtPw_->setObjectName(QStringLiteral("edtPw"));
    edtPw_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("服务器(&S):"), edtHost_);
    form->addRow(QStringLiteral("端口(&P):"), spnPort_);
    form->addRow(QStringLiteral("数据库(&D):"), edtDb_);
    form->addRow(QStringLiteral("用户名(&U):"), edtUser_);
    form->addRow(QStringLiteral("密码(&W):"), edtPw_);
    layout->addLayout(form);
    lblTable_ = new QLabel(Body());
    layout->addWidget(lblTable_);
    progress_ = new QProgressBar(Body());
    progress_->setObjectName(QStringLiteral("pbTables"));
    progress_->setValue(0);
    layout->addWidget(progress_);
    OkBtn()->setText(QStringLiteral("开始迁移(&O)"));
    edtHost_->setFocus();
    resize(440, 340);
}

void TMigrateFrm::SetServer(const QString& host, int port, const QString& database, const QString& user,
                            const QString& password) {
    edtHost_->setText(host);
    spnPort_->setValue(port);
    edtDb_->setText(database);
    edtUser_->setText(user);
    edtPw_->setText(password);
}

// Host, user and database are trimmed, but the password is kept exactly as typed.
QString TMigrateFrm::ConnectionString() const {
    // Written by the one writer, so a password holding ";" or "=" reaches the server unchanged.
    return TConnectionString()
        .Set(QStringLiteral("Provider"), TDatabase::kPgProvider)
        .Set(QStringLiteral("Data Source"), edtHost_->text().trimmed())
        .Set(QStringLiteral("Port"), QString::number(spnPort_->value()))
        .Set(QStringLiteral("User ID"), edtUser_->text().trimmed())
        .Set(QStringLiteral("Password"), edtPw_->text())
        .Set(QStringLiteral("Initial Catalog"), edtDb_->text().trimmed())
        .Text();
}

bool TMigrateFrm::CanClose() {
    // The port always holds a value and user and password may be empty, so only host and database
    // are required.
    if (edtHost_->text().trimmed().isEmpty() || edtDb_->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请填写服务器和数据库名称."));
        return false;
    }
    QList<TMigration::TTableCheck> checks;
    try {
        // target lives only inside this block; reconnecting the program's own database is left to
        // Open.
        TDatabase target;
        target.Open(ConnectionString());
        // Called before each table and once at the end with an empty name, which shows the
        // checking text. processEvents lets the bar repaint while the copy runs on this same
        // thread, but it leaves keyboard and mouse events queued.
        checks = TMigration::Migrate(source_, target, [this](int done, int total, const QString& table) {
            progress_->setMaximum(total);
            progress_->setValue(done);
            lblTable_->setText(table.isEmpty() ? QStringLiteral("核对中...")
                                               : QStringLiteral("正在复制 %1").arg(table));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // Finish is reached only when Migrate returned, which means every count and key sum
        // matched. A TDbError from Migrate skips it, so the file is not marked and cfg.ini is left
        // unchanged.
        TMigration::Finish(source_, ConnectionString());
    } catch (const TDbError& e) {
        lblTable_->clear();
        ShowInfo(QStringLiteral("迁移没有完成: %1").arg(e.message()));
        // Returning false keeps the window open, so the fields can be corrected and OK pressed
        // again.
        return false;
    }
    qint64 rows = 0;
    // targetRows is summed over all tables: three tables with 10, 0 and 5 rows report 3 tables and
    // 15 rows.
    for (const auto& c : checks)
        rows += c.targetRows;
    ShowInfo(QStringLiteral("迁移完成: %1 个表, 共 %2 行, 行数和键和全部一致.\r\n"
                            "数据库文件已标记为已迁移, 程序现在改为连接服务器.")
                 .arg(checks.size())
                 .arg(rows));
    return true;
}

void TMigrateFrm::Open() {
    // This window needs the same right as backup and restore.
    CheckRight(rtBackup);
    // A server connection stops here, before any window is built.
    if (gDatabase->IsSqlServer()) {
        ShowInfo(QStringLiteral("当前连接的已经是服务器数据库, 无需迁移."));
        return;
    }
    TMigrateFrm frm(*gDatabase);
    // Cancelling leaves gDatabase on the file.
    if (frm.exec() != QDialog::Accepted) return;
    // Nothing more may reach the file: the session goes on on the server at once. The work windows
    // close after the switch, so that what they store as they close lands on the server too.
    gDatabase->Open(frm.ConnectionString());
    // The main window stays open, and every other visible top-level window is asked to close.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMainWindow*>(w)) w->close();
}

bool MigrateFileDatabase(const QString& fileConnectionString, const TMigrationTarget& target,
                         QWidget* parent) {
    const TConnectionParams params = TConnectionParams::Parse(fileConnectionString);
    // Opening a missing file would create an empty database: there would be nothing to move.
    if (!params.IsSqlite() || !QFileInfo::exists(params.dataSource)) {
        ShowInfo(QStringLiteral("找不到要迁移的数据库文件: %1").arg(params.dataSource));
        return false;
    }
    TDatabase source;
    try {
        source.Open(fileConnectionString);
        // Only a file judged Ours goes on; an empty message from the check is replaced by a
        // general one.
        const TSchemaCheck check = CheckSchema(source);
        if (check.verdict != TSchemaCheck::Ours) {
            ShowInfo(QStringLiteral("数据库文件 %1 不能迁移: %2")
                         .arg(params.dataSource, check.message.isEmpty()
                                                     ? QStringLiteral("其中没有本系统的数据.")
                                                     : check.message));
            return false;
        }
        // A file of an earlier version is brought up to this one, as a start-up on it would.
        TSchema::Prepare(source);
    } catch (const TDbError& e) {
        ShowInfo(QStringLiteral("数据库文件 %1 无法打开: %2").arg(params.dataSource, e.message()));
        return false;
    }
    // source stays alive in this function for as long as the window, which keeps a reference to
    // it, is shown.
    TMigrateFrm frm(source, parent);
    frm.SetServer(target.host, target.port, target.database, target.user, target.password);
    // Unlike Open, this does not reconnect gDatabase; it only reports whether the move finished.
    return frm.exec() == QDialog::Accepted;
}
