#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class TDataSet;

// The chart beside a ranking or totals grid: a bar chart (or, where the window allows it, a pie)
// of the rows as the grid shows them, sorted and filtered, redrawn whenever they change; its
// title names the list and the period. "保存图表..." writes it as PNG, SVG or PDF.
class TStatsChart : public QWidget {
    Q_OBJECT
public:
    enum class TKind { Bar, Pie };

    // maxRows: how many of the first rows the chart shows (0: all); allowPie: the kind can be
    // switched to a pie.
    TStatsChart(QWidget* parent, int maxRows, bool allowPie);
    ~TStatsChart() override;

    // Follows the rows: the label field names each bar, the value field gives its length.
    void Bind(TDataSet* rows, const QString& labelField, const QString& valueField,
              const QString& valueCaption);
    // A line chart instead: one line per value field (named by its caption), the labels along
    // the bottom.
    void BindLines(TDataSet* rows, const QString& labelField, const QStringList& valueFields);
    void SetTitle(const QString& title);
    void SetKind(TKind kind);
    TKind Kind() const { return kind_; }

    QChart* Chart() const;
    QChartView* View() const { return view_; }
    QComboBox* KindBox() const { return kindBox_; }
    // The labels and values drawn now, in order.
    QStringList Labels() const { return labels_; }
    QList<double> Values() const { return values_; }

    // Draws the chart again from the rows (also called on every change of the rows).
    void Rebuild();
    // "保存图表...": asks for a file and writes it.
    void SaveClick();
    // Writes the chart to the file; the kind follows the extension (.png, .svg, .pdf). False when
    // the file could not be written.
    bool SaveTo(const QString& file);
    // The chart as a PNG picture of the given size in pixels (for printing).
    QByteArray Png(const QSize& size) const;

private:
    void scheduleRebuild();
    void follow(TDataSet* rows);
    void rebuildLines();

    QPointer<TDataSet> rows_;
    QString labelField_, valueField_, valueCaption_, title_;
    QStringList lineFields_;
    int maxRows_;
    TKind kind_ = TKind::Bar;
    QChartView* view_;
    QComboBox* kindBox_ = nullptr;
    QPushButton* save_;
    QStringList labels_;
    QList<double> values_;
    bool pending_ = false;
};
