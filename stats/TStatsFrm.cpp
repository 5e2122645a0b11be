/*
 * Builds the frame that the statistics windows share. The tool bar's buttons call the virtual Run
 * and Print or close the window; below it sit a row for criteria and a splitter that holds the
 * grid and, if added, a chart. Subclasses fill topRow_ in their constructors, call BindGrid for
 * the rows they own, and may add period pickers and a chart. CopyPeriod and TitleChart then move
 * the pickers' dates into a criteria record and onto the chart. CopyPeriod reads both pickers
 * without a check, so they must exist first; TitleChart and ChartPictures do nothing without a
 * chart.
 */
#include "stats/TStatsFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include <QDateTimeEdit>
#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "grid/TDataSetModel.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "stats/TPeriodWhere.h"
#include "stats/TStatsChart.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"

TStatsFrm::TStatsFrm(QWidget* owner, bool withRun) : TWinFrm(owner) {
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("ToolBar1"));
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every tool-bar action goes through this helper, so each command runs inside Guarded when the
    // action is triggered rather than straight from the signal.
    auto add = [this](const char* name, const QString& caption, const std::function<void()>& command) {
        QAction* action = tools_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [command] { Guarded(command); });
    };
    // Without withRun the tool bar has no 统计 button, so nothing on it reaches Run.
    if (withRun) add("ToolButton1", QStringLiteral("统计"), [this] { Run(); });
    add("ToolButton3", QStringLiteral("打印"), [this] { Print(); });

    grid_ = new TDBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->SetFooterVisible(true);
    auto* exportMenu = new TGridMenu(this);
    // The menu items hold a guarded pointer, so a click that comes after a subclass destructor has
    // deleted the grid does nothing.
    QPointer<TDBGrid> g(grid_);
    exportMenu->AddItem(QStringLiteral("导出到Excel..."), [g] {
        if (g) g->SaveToExcelClick();
    });
    exportMenu->AddItem(QStringLiteral("导出到Html..."), [g] {
        if (g) g->SaveToHtmlClick();
    });
    // The export button is added as a widget, not an action, because it carries the menu, and
    // InstantPopup opens that menu on the first click.
    auto* exportBtn = new QToolButton(tools_);
    exportBtn->setObjectName(QStringLiteral("ToolButton2"));
    exportBtn->setText(QStringLiteral("导出"));
    exportBtn->setPopupMode(QToolButton::InstantPopup);
    exportBtn->setMenu(exportMenu);
    tools_->addWidget(exportBtn);
    tools_->addSeparator();
    add("ToolButton4", QStringLiteral("  退出  "), [this] { close(); });

    topRow_ = new QHBoxLayout;
    topRow_->setContentsMargins(6, 4, 6, 4);

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->addWidget(grid_);
    split_->setChildrenCollapsible(false);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    bottom->setFixedHeight(6);

    // Top to bottom: tool bar, criteria row, grid/chart splitter (the only item with stretch, so
    // it takes all spare height) and a fixed 6-pixel strip.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools_);
    layout->addLayout(topRow_);
    layout->addWidget(split_, 1);
    layout->addWidget(bottom);
    resize(1240, 660);
}

void TStatsFrm::AddPeriodPickers() {
    // Each picker starts with a tick box and a null date, which shows as unticked; the label's
    // buddy is the picker's editor, so the label's mnemonic focuses the editor.
    auto picker = [this](const char* name, const QString& caption) {
        auto* p = new TzxDateTimePicker(this);
        p->setObjectName(QString::fromLatin1(name));
        p->SetShowCheckbox(true);
        p->SetAsDate(QVariant());
        auto* label = new QLabel(caption, this);
        label->setBuddy(p->Editor());
        topRow_->addWidget(label);
        topRow_->addWidget(p);
        return p;
    };
    date1_ = picker("edtBizdate1", QStringLiteral("统计期间"));
    date2_ = picker("edtBizdate2", QStringLiteral("截止"));
}

// Both pickers are read without a null check, so AddPeriodPickers, or a subclass that sets date1_
// and date2_, must run first.
void TStatsFrm::CopyPeriod(TPeriodWhere& where) const {
    where.Set(QStringLiteral("Bizdate1"), date1_->AsDate());
    where.Set(QStringLiteral("Bizdate2"), date2_->AsDate());
}

void TStatsFrm::BindGrid(TDataSet* rows, int layoutId) {
    // The same id goes to the grid's tag and its layout id; a later call rebinds the grid to
    // another member's rows.
    grid_->DataSource()->SetDataSet(rows);
    grid_->SetTag(layoutId);
    grid_->SetLayoutId(layoutId);
}

void TStatsFrm::CentreFields(const QStringList& names) {
    // First restores the default alignment on the fields centred by the last call, so a switch of
    // member leaves no stale centring. For example, {A,B} then {B,C} leaves A default and B and C
    // centred.
    for (const QString& name : centred_)
        grid_->Model()->SetFieldAlignment(name, {});
    for (const QString& name : names)
        grid_->Model()->SetFieldAlignment(name, Qt::AlignHCenter);
    centred_ = names;
}

void TStatsFrm::AddChart(TStatsChart* chart) {
    chart_ = chart;
    split_->addWidget(chart);
    // The stretch factors 3:2 share any later change of width between the grid (index 0) and the
    // chart (index 1).
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 2);
    // The grid keeps the larger part from the start (its columns are what the librarian reads);
    // the sizes are shares, scaled to the window's width.
    split_->setSizes({620, 380});
}

void TStatsFrm::TitleChart(const TPeriodWhere& where, const QString& heading) {
    // With heading "X" and period text "P" the title is "X (P)"; an empty heading is replaced by
    // the window's title.
    if (chart_)
        chart_->SetTitle(
            QStringLiteral("%1 (%2)").arg(heading.isEmpty() ? windowTitle() : heading, where.PeriodText()));
}

QList<QPair<QString, QByteArray>> TStatsFrm::ChartPictures() const {
    // One picture, the chart rendered to PNG at 1500×900 whatever its size on screen; the empty
    // list lets a report print without pictures.
    if (!chart_) return {};
    return {{QStringLiteral("Chart"), chart_->Png(QSize(1500, 900))}};
}
