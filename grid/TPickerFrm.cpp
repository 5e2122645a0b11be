/*
 * Builds the modal picker around a TDBGrid bound to the given dataset and its saved layout. Typing
 * in the search box turns the text into a filter over the dataset's text fields. The add, change
 * and delete commands in the grid's menu, and the 新增 button, are passed to the list object. The
 * list object may be null, and each call checks for that. OK and a double click both go through
 * PickCurrent, and the dialog closes as accepted only when the pick succeeds.
 */
#include "grid/TPickerFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/TDataSet.h"
#include "grid/IViewList.h"
#include "grid/TDBGrid.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "grid/TSortText.h"
#include "widgets/TGuard.h"

TPickerFrm::TPickerFrm(IViewList* list, TDataSet* dataSet, int layoutId, QWidget* parent)
    : TaFrm(parent), list_(list), dataSet_(dataSet) {
    setObjectName(QStringLiteral("PickerFrm"));
    setWindowTitle(QStringLiteral("选择"));

    grid_ = new TDBGrid(this);
    grid_->DataSource()->SetDataSet(dataSet);
    // The tag is set before the layout is loaded, and both use the same layout id.
    grid_->SetTag(layoutId);
    grid_->LoadLayout(layoutId);

    TGridMenu* menu = grid_->PopupMenuZx();
    // The menu runs its entries guarded.
    menu->AddItemTop(QStringLiteral("修改"), [this] {
        if (list_) list_->EditItem();
    });
    menu->AddItemTop(QStringLiteral("添加"), [this] {
        if (list_) list_->AddItem();
    });
    // After the two entries added at the top, the separator at position 2 sets them apart from the
    // grid's own entries, and 删除 follows a separator at the end.
    menu->InsertSeparatorAt(2);
    menu->AddSeparator();
    menu->AddItem(QStringLiteral("删除"), [this] {
        if (list_) list_->RemoveItem();
    });

    auto* searchLabel = new QLabel(QStringLiteral("搜索一下"), this);
    edtValue1_ = new QLineEdit(this);
    edtValue1_->setObjectName(QStringLiteral("edtValue1"));
    settingsBtn_ = new QPushButton(QStringLiteral("设置 ▼"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(edtValue1_, 1);
    top->addWidget(settingsBtn_);

    auto* addBtn = new QPushButton(QStringLiteral("新增"), this);
    auto* okBtn = new QPushButton(QStringLiteral("确定"), this);
    auto* cancelBtn = new QPushButton(QStringLiteral("取消"), this);
    okBtn->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(addBtn);
    bottom->addStretch();
    bottom->addWidget(okBtn);
    bottom->addWidget(cancelBtn);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(grid_, 1);
    main->addLayout(bottom);
    resize(640, 440);

    // The filter is rebuilt on every change of the text, not only on Enter.
    GuardedConnect(edtValue1_, &QLineEdit::textChanged, this, &TPickerFrm::Search);
    // Opens the grid's own menu at the settings button; this one is connected without the guard.
    connect(settingsBtn_, &QPushButton::clicked, this, [this] { grid_->PopupButtonClick(settingsBtn_); });
    GuardedConnect(addBtn, &QPushButton::clicked, this, [this] {
        if (list_) list_->AddItem();
    });
    GuardedConnect(okBtn, &QPushButton::clicked, this, &TPickerFrm::PickCurrent);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    GuardedConnect(grid_, &QAbstractItemView::doubleClicked, this, &TPickerFrm::PickCurrent);
}

void TPickerFrm::Search(const QString& typed) {
    // Without a dataset, the typed text is ignored.
    if (!dataSet_) return;
    Guarded([&] {
        const QString filter = sorttext::SearchFilter(*dataSet_, typed);
        // A blank search gives an empty filter, which is set while Filtered is left as it stands;
        // a non-empty filter also switches filtering on.
        dataSet_->SetFilter(filter);
        if (!filter.isEmpty()) dataSet_->SetFiltered(true);
    });
}

void TPickerFrm::PickCurrent() {
    bool picked = false;
    // Without a list object any pick counts. Otherwise picked becomes true only once PickItem has
    // returned true.
    Guarded([&] { picked = !list_ || list_->PickItem(); });
    if (picked) accept();
}

bool TPickerFrm::Pick(IViewList* list, TDataSet* dataSet, int layoutId, QWidget* parent) {
    // The dialog lives on the stack for the length of the modal exec.
    TPickerFrm frm(list, dataSet, layoutId, parent);
    return frm.exec() == QDialog::Accepted;
}
