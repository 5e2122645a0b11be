/*
 * Builds the filter row shared by the query windows: a checked date range, a read-only reader
 * field chosen through a "..." button, and an operator combo. Buttons and a grid menu button can
 * then be appended to the row, and a separate function builds the title strip. Build must run
 * before AddButton, AddGridMenu and Reset, since they use the layout and widgets it creates. Build
 * ends by calling Reset.
 */
#include "circulation/queries/TQueryBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "grid/TGridView.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"

namespace {

// The buddy lets the label's mnemonic move focus to its field.
QLabel* labelFor(QWidget* window, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, window);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

void TQueryBar::Build(QWidget* window, const QString& dateCaption, const QString& operCaption) {
    row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    date1 = new TzxDateTimePicker(window);
    date1->setObjectName(QStringLiteral("dtpDate1"));
    // The checkbox lets a date bound be switched off; Reset unchecks both bounds.
    date1->SetShowCheckbox(true);
    date2 = new TzxDateTimePicker(window);
    date2->setObjectName(QStringLiteral("dtpDate2"));
    date2->SetShowCheckbox(true);
    row->addWidget(labelFor(window, dateCaption, date1));
    row->addWidget(date1);
    row->addWidget(labelFor(window, QStringLiteral("截止"), date2));
    row->addWidget(date2);

    reader = new TzxLookupEdit(window);
    reader->setObjectName(QStringLiteral("edtReader1"));
    reader->setReadOnly(true);
    reader->setMinimumWidth(90);
    pickReader = new QPushButton(QStringLiteral("..."), window);
    pickReader->setObjectName(QStringLiteral("btnPickReader"));
    pickReader->setFixedWidth(28);
    pickReader->setAutoDefault(false);
    row->addWidget(labelFor(window, QStringLiteral("读者"), reader));
    row->addWidget(reader);
    row->addWidget(pickReader);
    // The click handler captures the edit itself rather than this, and uses the window as its
    // context, so the connection is tied to the window.
    TzxLookupEdit* box = reader;
    GuardedConnect(pickReader, &QPushButton::clicked, window, [box](bool) { box->PickReader(); });

    oper = new TzxRecordComboBox(window);
    oper->setObjectName(QStringLiteral("cbxOperator"));
    oper->FillOperators();
    oper->setMinimumWidth(90);
    row->addWidget(labelFor(window, operCaption, oper));
    row->addWidget(oper);
    Reset();
}

QPushButton* TQueryBar::AddButton(QWidget* window, const QString& caption) {
    auto* button = new QPushButton(caption, window);
    // Without autoDefault, pressing Enter in a field of the row does not press the button.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

void TQueryBar::AddGridMenu(QWidget* window, TGridView* grid) {
    QPushButton* button = AddButton(window, QStringLiteral("功能 ▼"));
    // The QPointer lets a click after the grid is destroyed do nothing instead of using a dangling
    // pointer.
    QPointer<TGridView> g(grid);
    GuardedConnect(button, &QPushButton::clicked, window, [g, button](bool) {
        if (g) g->PopupButtonClick(button);
    });
}

void TQueryBar::Reset() {
    date1->SetChecked(false);
    date2->SetChecked(false);
    reader->ClearRecord();
    // An index of -1 leaves no operator selected.
    oper->setCurrentIndex(-1);
}

// The title is a white, bold label 50 pixels high, named Title1Fra, indented 16 pixels.
QWidget* CreateTitleStrip(QWidget* window, const QString& title) {
    auto* strip = new QLabel(title, window);
    strip->setObjectName(QStringLiteral("Title1Fra"));
    strip->setFixedHeight(50);
    strip->setIndent(16);
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("background: white; font-weight: bold; font-size: 14pt;"));
    return strip;
}
