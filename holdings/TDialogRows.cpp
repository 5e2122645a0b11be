/*
 * Helpers that build recurring dialog parts: labelled form rows, an OK/Cancel button row, a reader
 * picker row, and caption/value label pairs on a grid. Each helper parents its widgets to the
 * dialog, or to the box's parent, and returns the part the caller needs to keep.
 */
#include "holdings/TDialogRows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "holdings/RReader.h"
#include "holdings/TzxLookupEdit.h"
#include "widgets/TGuard.h"
#include "widgets/TaFrm.h"
#include "widgets/TzxEdit.h"

namespace dialogrows {

void AddRow(QFormLayout* form, const QString& caption, QWidget* box) {
    // The label takes the box's parent, so the box needs its parent before it is added.
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    form->addRow(label, box);
}

TzxEdit* AddEdit(QFormLayout* form, QWidget* parent, const QString& caption, const QString& objectName) {
    auto* edit = new TzxEdit(parent);
    edit->setObjectName(objectName);
    AddRow(form, caption, edit);
    return edit;
}

QHBoxLayout* OkCancel(TaFrm* dialog, const std::function<void()>& confirm) {
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    ok->setObjectName(QStringLiteral("OkBtn1"));
    ok->setDefault(true);
    // OK is the dialog's default button, and autoDefault is off on both buttons, so Enter goes to
    // OK whichever button has focus.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    cancel->setAutoDefault(false);
    // OK runs confirm under Guarded and does not close the dialog itself; confirm decides whether
    // to accept. Cancel rejects directly.
    QObject::connect(ok, &QPushButton::clicked, dialog, [confirm] { Guarded(confirm); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

TzxLookupEdit* AddReaderPick(QGridLayout* grid, TaFrm* dialog, QPushButton** pick,
                             const std::function<void(const RReader&)>& show) {
    auto* label = new QLabel(QStringLiteral("读者编号/首拼"), dialog);
    auto* reader = new TzxLookupEdit(dialog);
    reader->setObjectName(QStringLiteral("edtReader1"));
    // The edit is read-only, so a reader can only be set through the "..." button.
    reader->setReadOnly(true);
    label->setBuddy(reader);
    auto* button = new QPushButton(QStringLiteral("..."), dialog);
    button->setObjectName(QStringLiteral("btnPickReader"));
    button->setFixedWidth(28);
    button->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(reader, 1);
    row->addWidget(button);
    grid->addWidget(label, 0, 0);
    grid->addLayout(row, 0, 1, 1, 3);
    GuardedConnect(button, &QPushButton::clicked, dialog, [reader, show](bool) {
        // show runs only when PickReader reports a pick, and it receives the picked reader.
        if (reader->PickReader()) show(reader->GetReader());
    });
    *pick = button;
    return reader;
}

// caption is read as UTF-8 and style as Latin-1. The value label goes in the column right after
// its caption.
QLabel* AddShown(QGridLayout* grid, QWidget* dialog, const char* caption, const char* style, int row,
                 int column) {
    auto* shown = new QLabel(dialog);
    shown->setStyleSheet(QString::fromLatin1(style));
    shown->setMinimumWidth(120);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), dialog), row, column);
    grid->addWidget(shown, row, column + 1);
    return shown;
}

}  // namespace dialogrows
