#pragma once

#include "widgets/TWinFrm.h"

class QHBoxLayout;
class QSplitter;
class QToolBar;
class TDBGrid;
class TDataSet;
class TPeriodWhere;
class TStatsChart;
class TzxDateTimePicker;

// What the ranking, totals and today windows share: the tool bar ("统计" where the window has it,
// "打印", "导出" with its menu, "  退出  "), a row of criteria above the grid, the grid with its
// footer row, and room beside the grid for a chart. The windows read only.
class TStatsFrm : public TWinFrm {
    Q_OBJECT
public:
    TDBGrid* Grid() const { return grid_; }
    QToolBar* ToolBar() const { return tools_; }
    TzxDateTimePicker* DatePicker1() const { return date1_; }
    TzxDateTimePicker* DatePicker2() const { return date2_; }
    // The chart beside the grid; null in the windows without one.
    TStatsChart* Chart() const { return chart_; }

    // "统计": the criteria from the window, then the rows. Does nothing by default.
    virtual void Run() {}
    // "打印": the window's report group over its rows and criteria.
    virtual void Print() = 0;

protected:
    // withRun: the tool bar starts with "统计".
    TStatsFrm(QWidget* owner, bool withRun);
    // "统计期间" and "截止", two dates with tick boxes, both unticked (no bound).
    void AddPeriodPickers();
    // Copies the ticked pickers into the criteria (an unticked one gives null).
    void CopyPeriod(TPeriodWhere& where) const;
    // Binds the grid to the rows and loads the saved layout of the id.
    void BindGrid(TDataSet* rows, int layoutId);
    // The grid shows these fields centred (and those centred before as usual again).
    void CentreFields(const QStringList& names);
    // Puts a chart beside the grid, sharing the width with it.
    void AddChart(TStatsChart* chart);
    // The chart's title: the heading (the window's title when empty) and the period.
    void TitleChart(const TPeriodWhere& where, const QString& heading = QString());
    // The chart as the report's picture "Chart" (none without a chart).
    QList<QPair<QString, QByteArray>> ChartPictures() const;

    QHBoxLayout* topRow_ = nullptr;
    QSplitter* split_ = nullptr;
    TzxDateTimePicker* date1_ = nullptr;
    TzxDateTimePicker* date2_ = nullptr;
    TStatsChart* chart_ = nullptr;

private:
    TDBGrid* grid_ = nullptr;
    QStringList centred_;
    QToolBar* tools_ = nullptr;
};
