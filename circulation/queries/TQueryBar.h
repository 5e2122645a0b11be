#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;
class TGridView;
class TzxDateTimePicker;
class TzxLookupEdit;
class TzxRecordComboBox;

// The filter bar the money record windows share: a date range with tick boxes, the reader box
// with its picker button, an operator drop-down, and the grid's command menu button "功能 ▼".
// Every field has its label as buddy; Reset unticks the dates and drops the reader and operator.
struct TQueryBar {
    TzxDateTimePicker* date1 = nullptr;
    TzxDateTimePicker* date2 = nullptr;
    TzxLookupEdit* reader = nullptr;
    QPushButton* pickReader = nullptr;
    TzxRecordComboBox* oper = nullptr;
    QHBoxLayout* row = nullptr;

    // Builds the date range, the reader and the operator fields into a new row.
    void Build(QWidget* window, const QString& dateCaption, const QString& operCaption);
    // A button at the end of the row.
    QPushButton* AddButton(QWidget* window, const QString& caption);
    // "功能 ▼": the grid's command menu under the button.
    void AddGridMenu(QWidget* window, TGridView* grid);
    void Reset();
};

// The white band at the top of a records window with its title in bold.
QWidget* CreateTitleStrip(QWidget* window, const QString& title);
