/*
 * Builds the connection window that appears when the program cannot reach its database. It edits a
 * TConfiger in place and writes it back on OK. The combo box chooses one of three stacked pages
 * (server, file, DIP), and its index is the stored providerIdx. Fill copies the settings into the
 * fields; accept checks the port, copies the fields back and saves them; migrate moves the file
 * database to the server, then reloads the settings and accepts. ConnectWithSettingsWindow hands
 * this window to ConnectAtStartup as the step taken after a failed connection.
 */
#include "ui/TDBConfigFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/TConfiger.h"
#include "core/TMessages.h"
#include "maintenance/TMigrateFrm.h"
#include "ui/TSplashFrm.h"
#include "widgets/TGuard.h"

namespace {

// Adds a captioned row and returns its field. The object name lets the field be found by name, and
// masked hides what is typed, for passwords.
QLineEdit* addLine(QFormLayout* form, const QString& caption, const char* name, bool masked = false) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    if (masked) edit->setEchoMode(QLineEdit::Password);
    form->addRow(caption, edit);
    return edit;
}

}  // namespace

// configer_ is a reference, so the window edits the caller's TConfiger, which must outlive it.
TDBConfigFrm::TDBConfigFrm(TConfiger& configer, QWidget* parent) : TaFrm(parent), configer_(configer) {
    setObjectName(QStringLiteral("DBConfigFrm"));
    setWindowTitle(QStringLiteral("数据库连接"));
    SetPosition(poScreenCenter);
    SetEnterMovesFocus(true);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(this);
    header->setText(
        QStringLiteral("注意，程序无法正常连接到指定的数据库。\n"
                       "1.单机版用户，请检查数据库文件是否存在或者已被破坏；\n"
                       "2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。\n"
                       "另外，请检查以下连接参数是否正确："));
    header->setStyleSheet(
        QStringLiteral("QLabel { background:#ffffe1; border:1px solid #c0c0a0; padding:8px; }"));
    layout->addWidget(header);

    auto* providerRow = new QHBoxLayout;
    auto* providerLabel = new QLabel(QStringLiteral("提供者"), this);
    providerRow->addWidget(providerLabel);
    cbProvider = new QComboBox(this);
    providerLabel->setBuddy(cbProvider);
    cbProvider->setObjectName(QStringLiteral("cbProvider"));
    // Each entry says what it connects to; its index is the stored providerIdx.
    cbProvider->addItems({QStringLiteral("PostgreSQL 数据库服务器"), QStringLiteral("SQLite 数据库文件"),
                          QStringLiteral("DIP 网址给出的 PostgreSQL 服务器")});
    providerRow->addWidget(cbProvider, 1);
    layout->addLayout(providerRow);

    auto* group = new QGroupBox(QStringLiteral("参数"), this);
    auto* groupLayout = new QVBoxLayout(group);
    pages = new QStackedWidget(group);
    groupLayout->addWidget(pages);
    layout->addWidget(group);

    // Page 0: the database server.
    auto* mssql = new QWidget;
    mssql->setObjectName(QStringLiteral("mssql"));
    auto* f0 = new QFormLayout(mssql);
    edtServer = addLine(f0, QStringLiteral("服务器"), "edtServer");
    edtPort = addLine(f0, QStringLiteral("端口"), "edtPort");
    edtDatabase = addLine(f0, QStringLiteral("数据库名"), "edtDatabase");
    edtUser = addLine(f0, QStringLiteral("登陆名"), "edtUser");
    edtPassword = addLine(f0, QStringLiteral("密 码"), "edtPassword", true);
    chkSmartConnect = new QCheckBox(QStringLiteral("采用智能连接"));
    f0->addRow(QString(), chkSmartConnect);
    // Pages are added in the combo's order, because the combo's index selects the page and
    // TConfiger::pvServer is used as an index into both.
    pages->addWidget(mssql);

    // Page 1: the database file.
    auto* jet = new QWidget;
    jet->setObjectName(QStringLiteral("jet4"));
    auto* f1 = new QFormLayout(jet);
    chkDefault = new QCheckBox(QStringLiteral("使用默认连接"));
    f1->addRow(QString(), chkDefault);
    auto* fileRow = new QHBoxLayout;
    edtFile = new QLineEdit;
    edtFile->setObjectName(QStringLiteral("edtFile"));
    btnBrowse = new QPushButton(QStringLiteral("..."));
    btnBrowse->setFixedWidth(32);
    fileRow->addWidget(edtFile, 1);
    fileRow->addWidget(btnBrowse);
    auto* fileLabel = new QLabel(QStringLiteral("数据库文件:"));
    fileLabel->setBuddy(edtFile);
    f1->addRow(fileLabel, fileRow);
    edtJetUser = addLine(f1, QStringLiteral("用户名:"), "edtJetUser");
    edtJetPassword = addLine(f1, QStringLiteral("密码:"), "edtJetPassword", true);
    pages->addWidget(jet);

    // Page 2: DIP.
    auto* dip = new QWidget;
    dip->setObjectName(QStringLiteral("zxdip"));
    auto* f2 = new QFormLayout(dip);
    edtDipUrl = addLine(f2, QStringLiteral("DIP地址"), "edtDipUrl");
    edtDipUser = addLine(f2, QStringLiteral("DIP用户"), "edtDipUser");
    pages->addWidget(dip);

    auto* buttons = new QHBoxLayout;
    // Moves the library of the file page to the server of the server page in one step.
    MigrateBtn = new QPushButton(QStringLiteral("迁移到服务器..."), this);
    MigrateBtn->setObjectName(QStringLiteral("MigrateBtn"));
    // With auto-default off, the button never becomes the default one, so Enter cannot start a
    // migration.
    MigrateBtn->setAutoDefault(false);
    buttons->addWidget(MigrateBtn);
    buttons->addStretch(1);
    OkBtn = new QPushButton(QStringLiteral("确定(&Y)"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // Choosing a provider turns to its page; checkedPort relies on this to show the port field.
    connect(cbProvider, &QComboBox::currentIndexChanged, pages, &QStackedWidget::setCurrentIndex);
    connect(chkDefault, &QCheckBox::toggled, this, [this] { applyDefaultState(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { browse(); });
    // Guarded, so an error thrown while migrating or saving becomes a message box instead of
    // leaving the slot.
    GuardedConnect(MigrateBtn, &QPushButton::clicked, this, &TDBConfigFrm::migrate);
    GuardedConnect(OkBtn, &QPushButton::clicked, this, &TDBConfigFrm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TDBConfigFrm::reject);

    Fill();
    // The fixed size is taken after Fill so that the filled texts count; it is at least 460 pixels
    // wide.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void TDBConfigFrm::Fill() {
    const TConfiger& c = configer_;
    // A stored index outside 0..2, such as -1 or 5, falls back to 0, the server page.
    cbProvider->setCurrentIndex(c.providerIdx >= 0 && c.providerIdx < 3 ? c.providerIdx : 0);
    // The combo sends its signal only when the index changes, so the page is also set directly
    // here.
    pages->setCurrentIndex(cbProvider->currentIndex());
    edtServer->setText(c.mssqlServer);
    edtPort->setText(QString::number(c.mssqlPort));
    edtDatabase->setText(c.mssqlDb);
    edtUser->setText(c.mssqlUser);
    edtPassword->setText(c.mssqlPw);
    // Smart connect is always shown unticked, whatever was stored, and accept writes the box's
    // state back.
    chkSmartConnect->setChecked(false);
    chkDefault->setChecked(c.defaultCon);
    edtFile->setText(c.jetfile);
    edtJetUser->setText(c.jetUser);
    edtJetPassword->setText(c.jetPw);
    edtDipUrl->setText(c.dipUrl);
    edtDipUser->setText(c.dipUser);
    // Needed because setChecked emits toggled only on a change, and an unchanged box would leave
    // the file fields in their old state.
    applyDefaultState();
}

// With the default connection ticked, the file fields are disabled and painted in the Button
// colour; unticked, they are enabled and get Base back.
void TDBConfigFrm::applyDefaultState() {
    const bool on = chkDefault->isChecked();
    const QColor color = on ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
    for (QWidget* w : std::initializer_list<QWidget*>{edtFile, btnBrowse, edtJetUser, edtJetPassword}) {
        w->setEnabled(!on);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, color);
        w->setPalette(p);
    }
}

// The dialog starts at the current path. Cancelling returns an empty name, which leaves the field
// as it was.
void TDBConfigFrm::browse() {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("数据库文件"), edtFile->text(),
                                                      QStringLiteral("数据库文件 (*.db);;所有文件 (*)"));
    if (!file.isEmpty()) edtFile->setText(file);
}

// Surrounding spaces are ignored, so " 5432 " gives 5432, while "0", "70000" and "abc" give no
// port.
std::optional<int> TDBConfigFrm::typedPort() const {
    bool ok = false;
    const int value = edtPort->text().trimmed().toInt(&ok);
    if (ok && value >= 1 && value <= 65535) return value;
    return std::nullopt;
}

// On a bad port, the server page is turned to, the error is shown, and the port is focused with
// its text selected, ready to be typed over.
std::optional<int> TDBConfigFrm::checkedPort() {
    if (const std::optional<int> value = typedPort()) return value;
    // The server page shows the field to correct.
    cbProvider->setCurrentIndex(TConfiger::pvServer);
    ShowError(
        QStringLiteral("端口 \"%1\" 不是有效的端口号, 请输入 1 到 65535 之间的整数.").arg(edtPort->text()));
    edtPort->setFocus();
    edtPort->selectAll();
    return std::nullopt;
}

// Works on a copy of the settings, so the typed file path is used without changing configer_. The
// source is the default connection when that box is ticked, and otherwise the typed file. If
// MigrateFileDatabase returns false, the window stays open as it was.
void TDBConfigFrm::migrate() {
    const std::optional<int> serverPort = checkedPort();
    if (!serverPort) return;
    TConfiger file = configer_;
    file.jetfile = edtFile->text();
    const QString source =
        chkDefault->isChecked() ? TConfiger::DefaultConnectionString() : file.FileConnectionString();
    if (!MigrateFileDatabase(source,
                             {edtServer->text().trimmed(), *serverPort, edtDatabase->text().trimmed(),
                              edtUser->text().trimmed(), edtPassword->text()},
                             this))
        return;
    // cfg.ini now names the server: the window shows it and the next attempt connects there.
    configer_.LoadSettings();
    Fill();
    // accept saves again from the fields, which Fill has just loaded from the reloaded settings.
    accept();
}

void TDBConfigFrm::accept() {
    // Nothing is saved while the server's port is wrong; the window stays open to correct it. For
    // the other providers the port takes no part, and a wrong one keeps the stored value.
    std::optional<int> port = typedPort();
    if (!port && cbProvider->currentIndex() == TConfiger::pvServer) {
        checkedPort();
        return;
    }
    // For example, with the file page chosen and "abc" typed as the port, the stored port is kept.
    if (!port) port = configer_.mssqlPort;
    TConfiger& c = configer_;
    c.providerIdx = cbProvider->currentIndex();
    c.mssqlServer = edtServer->text();
    c.mssqlPort = *port;
    c.mssqlDb = edtDatabase->text();
    c.mssqlUser = edtUser->text();
    c.mssqlPw = edtPassword->text();
    c.SmartConnect = chkSmartConnect->isChecked();
    c.defaultCon = chkDefault->isChecked();
    c.jetfile = edtFile->text();
    c.jetUser = edtJetUser->text();
    c.jetPw = edtJetPassword->text();
    c.dipUrl = edtDipUrl->text();
    c.dipUser = edtDipUser->text();
    // Saved before TaFrm::accept closes the window, so a save that throws leaves it open.
    c.SaveSettings();
    TaFrm::accept();
}

// Each window opened from the callback edits the same TConfiger that ConnectAtStartup receives.
// The callback returns whether the operator accepted the window.
bool ConnectWithSettingsWindow() {
    TConfiger configer;
    TDBConfigFrm window(configer);
    // Each attempt may wait for another program's lock on the database: the wait cursor shows it.
    std::optional<TBusyCursor> busy(std::in_place);
    return ConnectAtStartup(configer, [&window, &busy](TConfiger&) {
        busy.reset();
        // The splash steps aside for the window; the hint of the next try brings it back.
        const bool ok = window.exec() == QDialog::Accepted;
        if (ok) ShowSplashHint(QStringLiteral("正在连接数据库,请稍候..."));
        // Put back whatever the answer was, so the next attempt shows the wait cursor; it is
        // released when the function returns.
        busy.emplace();
        return ok;
    });
}
