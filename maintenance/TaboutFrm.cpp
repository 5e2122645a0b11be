/*
 * Builds the about window from five caption and value rows: the product title, version and build
 * label, product code, application folder and the connected database's data source. Each value
 * label is kept in values_ with its caption, so Value can look up a row. The folder row becomes a
 * link that the desktop opens. The user button runs the main window's company-information action
 * when that action can be found.
 */
#include "maintenance/TaboutFrm.h"
#include "maintenance/TPicture.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "core/TAppInfo.h"
#include "core/TDatabase.h"
#include "widgets/TActions.h"
#include "widgets/TDesktop.h"

TaboutFrm::TaboutFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("关于..."));
    SetPosition(poScreenCenter);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(MaintenancePicture(QStringLiteral("about"), 64));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
    auto* grid = new QGridLayout;
    top->addLayout(grid, 1);
    layout->addLayout(top);
    const QString folder = QCoreApplication::applicationDirPath();
    // Empty when there is no database or it is not connected.
    const QString dataSource = gDatabase && gDatabase->Connected() ? gDatabase->GetDataSource() : QString();
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("产品名称:"), AppTitle},
        {QStringLiteral("产品版本:"), VersionText + u' ' + BuildLabel},
        {QStringLiteral("产品代码:"), ProductCode},
        {QStringLiteral("安装路径:"), folder},
        {QStringLiteral("数据地址:"), dataSource},
    };
    int r = 0;
    for (const auto& [caption, value] : rows) {
        auto* c = new QLabel(caption, this);
        auto* v = new QLabel(value, this);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->setBuddy(v);
        grid->addWidget(c, r, 0);
        grid->addWidget(v, r, 1);
        values_ << qMakePair(caption, v);
        ++r;
    }
    // The install folder opens with the desktop's file manager.
    QLabel* path = values_[3].second;
    // values_[3] is the install-path row because values_ keeps the order of rows; the href uses a
    // file URL and the visible text is HTML-escaped.
    path->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(QUrl::fromLocalFile(folder).toString(), folder.toHtmlEscaped()));
    // Browser interaction lets the label report link clicks through linkActivated.
    path->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(path, &QLabel::linkActivated, this, [](const QString& link) { OpenWithDesktop(QUrl(link)); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* user = new QPushButton(QStringLiteral("用户信息"), this);
    user->setObjectName(QStringLiteral("btnUser"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    buttons->addWidget(user);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The company window belongs to the main window's table of actions.
    connect(user, &QPushButton::clicked, this, [] {
        // Nothing happens when no action of that name is registered.
        if (const TMainAction* a = FindMainAction(QStringLiteral("CompanyInfoAction1"))) RunMainAction(*a);
    });
    SetOpeningControl(ok);
}

// The install-path label holds link HTML, so its value is read from the application again; an
// unknown caption gives an empty string.
QString TaboutFrm::Value(const QString& caption) const {
    for (const auto& [c, label] : values_)
        if (c == caption)
            return c == QStringLiteral("安装路径:") ? QCoreApplication::applicationDirPath() : label->text();
    return {};
}

void TaboutFrm::Open() {
    TaboutFrm frm;
    frm.exec();
}
