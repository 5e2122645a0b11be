/*
 * Lists the login names held by a TOperatorSet and edits them through one TOperatorEditorFrm that
 * is reused for every add and edit. The list is filled once from the set's data set at
 * construction. After that, additions and deletions update list items directly, while edits change
 * only the stored record. The editor's right items are added in two stages, one in the constructor
 * and the rest on the first show, and that sequence fixes their order. Button handlers run
 * guarded, and Properties and Delete are enabled only while an item is selected.
 */
#include "ui/admin/TOperatorsFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "admin/TOperatorSet.h"
#include "core/TDataSet.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "ui/admin/TOperatorEditorFrm.h"
#include "widgets/TGuard.h"

TOperatorsFrm::TOperatorsFrm(QWidget* parent) : TAInfoDlgFrm(parent) {
    setObjectName(QStringLiteral("OperatorsFrm"));
    setWindowTitle(QStringLiteral("操作员及权限"));
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(new QLabel(QStringLiteral("用户列表"), Body()));
    list_ = new QListWidget(Body());
    list_->setObjectName(QStringLiteral("lstUsers"));
    layout->addWidget(list_);
    propertiesBtn_ = new QPushButton(QStringLiteral("属性"), this);
    addBtn_ = new QPushButton(QStringLiteral("添加"), this);
    deleteBtn_ = new QPushButton(QStringLiteral("删除"), this);
    // at starts at 1, so the three buttons go after whatever sits at index 0 of the button bar, in
    // the order Properties, Add, Delete.
    int at = 1;
    for (QPushButton* b : {propertiesBtn_, addBtn_, deleteBtn_}) {
        // With auto-default off, pressing Enter in the dialog does not press these buttons.
        b->setAutoDefault(false);
        ButtonBar()->insertWidget(at++, b);
    }

    editor_ = new TOperatorEditorFrm(this);
    set_ = new TOperatorSet(this);
    TDataSet* ds = set_->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        list_->addItem(ds->CellText(r, set_->UserIdField()->Index()));
    // Added before showEvent adds the others, so this right is the first item in the editor's
    // list.
    editor_->AddRightItem(QStringLiteral("清除数据"), rtClearData);

    GuardedConnect(propertiesBtn_, &QPushButton::clicked, this, &TOperatorsFrm::EditSelected);
    GuardedConnect(addBtn_, &QPushButton::clicked, this, &TOperatorsFrm::AddOperator);
    GuardedConnect(deleteBtn_, &QPushButton::clicked, this, &TOperatorsFrm::DeleteSelected);
    GuardedConnect(list_, &QListWidget::itemDoubleClicked, this, &TOperatorsFrm::EditSelected);
    connect(list_, &QListWidget::itemSelectionChanged, this, &TOperatorsFrm::updateButtons);
    updateButtons();
    resize(360, 380);
}

void TOperatorsFrm::showEvent(QShowEvent* event) {
    // The flag stops the items from being added again on every show, which would duplicate both
    // the items and their numbers.
    if (!itemsAdded_) {
        itemsAdded_ = true;
        const std::pair<const char*, int> items[] = {{"公司信息设置", rtCompany},
                                                     {"操作员及权限管理", rtOperators},
                                                     {"打印", rtPrint},
                                                     {"打印设计", rtPrintDesign},
                                                     {"数据导出", rtExport},
                                                     {"列选择", rtColumnChoice},
                                                     {"列样式保存", rtSaveLayout},
                                                     {"备份设置", rtBackup},
                                                     {"工具菜单设置", rtToolsMenu}};
        for (const auto& [caption, number] : items)
            editor_->AddRightItem(QString::fromUtf8(caption), number);
    }
    TAInfoDlgFrm::showEvent(event);
}

void TOperatorsFrm::updateButtons() {
    const bool selected = !list_->selectedItems().isEmpty();
    propertiesBtn_->setEnabled(selected);
    deleteBtn_->setEnabled(selected);
}

void TOperatorsFrm::EditSelected() {
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return;
    const QString loginId = item->text();
    TDataSet* ds = set_->DataSet();
    int row = -1;
    // The last matching row wins; with no match, row stays -1 and the editor is not opened.
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->CellText(r, set_->UserIdField()->Index()) == loginId) row = r;
    if (row < 0) return;
    auto cell = [&](TField* f) { return ds->CellText(row, f->Index()); };
    editor_->SetUserId(loginId);
    editor_->SetUserIdEditable(false);
    // The stored password is a hash and is never shown: untouched fields keep it.
    editor_->SetPasswd(QString());
    editor_->SetEmpName(cell(set_->NameField()));
    editor_->SetEmpTel(cell(set_->ContactField()));
    editor_->SetEmpNote(cell(set_->NoteField()));
    editor_->SetRights(cell(set_->RightsField()));
    // A refused save shows the database's message and brings the editor back.
    while (editor_->exec() == QDialog::Accepted) {
        if (Guarded([&] {
                ROperator op = editor_->Operator();
                // The login name is forced back to the selected one, because the record is updated
                // under that key and the field is disabled.
                op.LoginId = loginId;
                set_->UpdateOperator(op, editor_->PasswordChanged());
            }))
            return;
    }
}

void TOperatorsFrm::AddOperator() {
    editor_->Clear();
    editor_->SetUserIdEditable(true);
    while (editor_->exec() == QDialog::Accepted) {
        // On success the new login name is appended at the end of the list rather than in any
        // sorted position.
        if (Guarded([&] { set_->InsertOperator(editor_->Operator()); })) {
            list_->addItem(editor_->UserId());
            return;
        }
    }
}

void TOperatorsFrm::DeleteSelected() {
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return;
    const QString loginId = item->text();
    // A refused confirmation leaves both the stored set and the list untouched.
    if (!ConfirmDelete(loginId)) return;
    set_->DeleteOperator(loginId);
    delete item;
    // The deleted item took the selection with it, so the buttons are rechecked.
    updateButtons();
}

void OpenOperatorsWindow() {
    // CheckRight comes before the window is built; the window lives on the stack and exec blocks
    // until it closes.
    CheckRight(rtOperators);
    TOperatorsFrm window;
    window.exec();
}
