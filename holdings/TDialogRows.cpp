#include "holdings/TDialogRows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "widgets/TGuard.h"
#include "widgets/TaFrm.h"
#include "widgets/TzxEdit.h"

namespace dialogrows {

void AddRow(QFormLayout* form, const QString& caption, QWidget* box) {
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
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, [confirm] { Guarded(confirm); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace dialogrows
