/*
 * Shows the money check's differences in a grid. The constructor builds the table's columns, a
 * grid over it, a toolbar to check again, export or quit, and a summary label. Check runs
 * moneycheck::Run against the global database, fills the table with the result and colours the
 * summary. Open shows a new window and checks at once. The table is filled only after Run returns,
 * so a check that throws leaves the previous rows and summary in place.
 */
#include "circulation/money/TMoneyCheckFrm.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "circulation/money/TMoneyCheck.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"
#include "grid/TDBGridcx.h"
#include "grid/TGridUi.h"
#include "widgets/TGuard.h"

TMoneyCheckFrm::TMoneyCheckFrm(QWidget* owner) : TWinFrm(owner), table_(new TZxClientDataSet(this)) {
    setObjectName(QStringLiteral("MoneyCheckFrm"));
    setWindowTitle(QStringLiteral("账目核对"));
    moneycheck::AddColumns(*table_);

    auto* panel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, 1095, table_->DataSet(), panel);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* again = tools->addAction(QStringLiteral("重新核对"));
    connect(again, &QAction::triggered, this, [this] { Guarded([this] { Check(); }); });
    auto* exportMenu = new TGridMenu(this);
    // The export items hold a guarded pointer rather than grid_, so an item fired after the
    // destructor has deleted the grid does nothing instead of calling through a dangling pointer.
    QPointer<TDBGridcx> g(grid_);
    exportMenu->AddItem(QStringLiteral("导出到Excel..."), [g] {
        if (g) g->SaveToExcelClick();
    });
    exportMenu->AddItem(QStringLiteral("导出到Html..."), [g] {
        if (g) g->SaveToHtmlClick();
    });
    auto* exportBtn = new QToolButton(tools);
    exportBtn->setText(QStringLiteral("导出"));
    exportBtn->setPopupMode(QToolButton::InstantPopup);
    exportBtn->setMenu(exportMenu);
    tools->addWidget(exportBtn);
    tools->addSeparator();
    QAction* quit = tools->addAction(QStringLiteral("  退出  "));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    summary_->setContentsMargins(8, 6, 8, 6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(summary_);
    layout->addWidget(panel, 1);
    SetOpeningControl(grid_);
    resize(900, 520);
}

TMoneyCheckFrm::~TMoneyCheckFrm() {
    delete grid_;  // the grid goes before the rows it shows
}

void TMoneyCheckFrm::Check() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<RMoneyDiff> diffs;
    try {
        // Run can throw, so the wait cursor is restored on that path too before the exception is
        // passed on to the caller's guard; without this the cursor would stay stuck as a wait
        // cursor.
        diffs = moneycheck::Run(*gDatabase);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    moneycheck::Fill(*table_, diffs);
    // With three differences the label reads "发现 3 处不符" in bold red; with none it shows the
    // all-clear text in green.
    summary_->setText(diffs.empty()
                          ? QStringLiteral("核对完毕: 押金余额、借阅和注销数量全部相符.")
                          : QStringLiteral("核对完毕: 发现 %1 处不符, 列在下面.").arg(diffs.size()));
    summary_->setStyleSheet(diffs.empty() ? QStringLiteral("color: green;")
                                          : QStringLiteral("color: red; font-weight: bold;"));
}

TMoneyCheckFrm* TMoneyCheckFrm::Open() {
    auto* frm = new TMoneyCheckFrm;
    // The window is shown before the check so it is already on screen while the wait cursor is up.
    frm->show();
    Guarded([frm] { frm->Check(); });
    return frm;
}
