/*
 * Lists the tools stored in the database and opens TToolEditorFrm to create or change one. Each
 * list item carries its tool's Id under Qt::UserRole; selectedId reads it back, or returns -1
 * after telling the user to choose an item, and Properties and DeleteLink act on that Id. Open
 * checks the right, builds the window, lets ConfirmHeld ask about tools from a restored backup,
 * and then runs it modally.
 */
#include "maintenance/TToolsFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "admin/TOperator.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "maintenance/TLink.h"
#include "maintenance/TToolEditorFrm.h"
#include "widgets/TGuard.h"

TToolsFrm::TToolsFrm(QWidget* parent) : TAInfoDlgFrm(parent) {
    setObjectName(QStringLiteral("ToolsFrm"));
    setWindowTitle(QStringLiteral("工具菜单设置"));
    auto* grid = new QGridLayout(Body());
    auto* hint1 = new QLabel(QStringLiteral("要新建链接，请单击“创建新链接”按钮。"), Body());
    grid->addWidget(hint1, 0, 0, 1, 2);
    auto* hint2 = new QLabel(
        QStringLiteral("要删除或修改项目，请先选定列表中的项目，然后单击“删除”或“属性”按钮"), Body());
    hint2->setWordWrap(true);
    grid->addWidget(hint2, 1, 0, 1, 2);
    list_ = new QListWidget(Body());
    list_->setObjectName(QStringLiteral("lvTools"));
    hint2->setBuddy(list_);
    // The list spans rows 2 to 5 beside the three buttons; row 5 takes the spare height, so the
    // buttons stay at the top.
    grid->addWidget(list_, 2, 0, 4, 1);
    auto* btnNew = new QPushButton(QStringLiteral("创建新链接..."), Body());
    btnNew->setObjectName(QStringLiteral("btnNew"));
    auto* btnProps = new QPushButton(QStringLiteral("属性..."), Body());
    btnProps->setObjectName(QStringLiteral("btnProperties"));
    auto* btnDelete = new QPushButton(QStringLiteral("删除(&D)"), Body());
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    int row = 2;
    for (QPushButton* b : {btnNew, btnProps, btnDelete}) {
        b->setAutoDefault(false);
        grid->addWidget(b, row++, 1);
    }
    grid->setRowStretch(5, 1);
    GuardedConnect(btnNew, &QPushButton::clicked, this, [this](bool) { NewLink(); });
    GuardedConnect(btnProps, &QPushButton::clicked, this, [this](bool) { Properties(); });
    GuardedConnect(btnDelete, &QPushButton::clicked, this, [this](bool) { DeleteLink(); });
    GuardedConnect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { Properties(); });
    Reload();
    list_->setFocus();
    resize(460, 320);
}

void TToolsFrm::ConfirmHeld() {
    const QList<int> held = TLink::Held(*gDatabase);
    if (held.isEmpty()) return;
    QString listing;
    for (int id : held) {
        TLink link;
        // Held tools that cannot be loaded are left out of the listing.
        if (link.Load(*gDatabase, id))
            listing += QStringLiteral("\r\n  %1: %2 %3").arg(link.Title, link.lpFile, link.lpParameters);
    }
    // When none of them could be loaded there is nothing to show, so all are released without
    // asking.
    if (listing.isEmpty()) {
        TLink::ReleaseAll(*gDatabase);
        return;
    }
    // Starting unknown programs is not something to agree to by pressing Enter.
    if (MessageBox(TMsgKind::Warning, TMsgButtons::YesNo,
                   QStringLiteral("\r\n以下工具来自恢复的备份文件, 确认之前不会出现在工具菜单中:%1\r\n\r\n"
                                  "这些工具会启动其中的程序. 是否启用它们?\t")
                       .arg(listing)) == TMsgResult::Yes)
        TLink::ReleaseAll(*gDatabase);
}

void TToolsFrm::Reload() {
    list_->clear();
    TLinkSet set;
    set.Open();
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto* item = new QListWidgetItem(set.FieldByName(QStringLiteral("Title"))->AsString(), list_);
        // The Id stored here is what selectedId returns.
        item->setData(Qt::UserRole, set.FieldByName(QStringLiteral("Id"))->AsInteger());
    }
}

int TToolsFrm::selectedId() const {
    QListWidgetItem* item = list_->currentItem();
    // An item can be current without being selected, so both are checked.
    if (!item || !item->isSelected()) {
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("请先从列表中选中一个项目再操作."),
                   QStringLiteral("提示"));
        return -1;
    }
    return item->data(Qt::UserRole).toInt();
}

bool TToolsFrm::EditLink(int id) {
    return TToolEditorFrm::Edit(id, this);
}

void TToolsFrm::NewLink() {
    // The whole list is read again because the new tool's Id is not known here.
    if (EditLink(-1)) Reload();
}

void TToolsFrm::Properties() {
    const int id = selectedId();
    if (id == -1 || !EditLink(id)) return;
    TLink link;
    // Only the edited item's caption is refreshed, from the stored title.
    if (link.Load(*gDatabase, id)) list_->currentItem()->setText(link.Title);
}

void TToolsFrm::DeleteLink() {
    const int id = selectedId();
    if (id == -1 || !ConfirmDelete(list_->currentItem()->text())) return;
    TLink link;
    // The item leaves the list even when the row could no longer be loaded.
    if (link.Load(*gDatabase, id)) link.Delete(*gDatabase);
    delete list_->currentItem();
}

void TToolsFrm::Open() {
    // Checked first, before ConfirmHeld can release any held tools.
    CheckRight(rtToolsMenu);
    TToolsFrm frm;
    frm.ConfirmHeld();
    frm.exec();
}
