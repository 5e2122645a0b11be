/*
 * Builds the fine window: a toolbar of commands, a filter bar from TQueryBar with a pay-type box
 * inserted, and a grid bound to a TFineQuery that the window owns. Find copies the bar's values
 * into the query's criteria row and searches, and Reset clears the bar and the pay type. Collect
 * opens TFineEditFrm on the current row with a callback that saves through the query and shows any
 * failure. On opening, the window resets, selects pay type code 1 and searches.
 */
#include "circulation/money/TFineQueryFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "circulation/money/TFineEditFrm.h"
#include "circulation/money/TFineQuery.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDBGridcx.h"
#include "grid/TGridUi.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "reports/TPrintData.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"

TFineQueryFrm::TFineQueryFrm(QWidget* owner) : TWinFrm(owner), query_(new TFineQuery) {
    setObjectName(QStringLiteral("FineQueryFrm"));
    setWindowTitle(QStringLiteral("罚款管理"));

    bar_.Build(this, QStringLiteral("罚款日期"), QStringLiteral("罚款经手"));
    // The pay type sits between the dates and the reader.
    payType_ = new TzxRecordComboBox(this);
    payType_->setObjectName(QStringLiteral("cbxPaytype"));
    payType_->FillPaymentModes(true);
    auto* payLabel = new QLabel(QStringLiteral("支付方式"), this);
    payLabel->setBuddy(payType_);
    // Inserted by index, so a change to the widget order in Build also moves the pay type.
    bar_.row->insertWidget(4, payLabel);
    bar_.row->insertWidget(5, payType_);
    QPushButton* find = bar_.AddButton(this, QStringLiteral("查找"));
    QPushButton* reset = bar_.AddButton(this, QStringLiteral("重置"));

    auto* panel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, 1018, query_->DataSet(), panel);
    bar_.AddGridMenu(this, grid_);
    // The stretch after the grid menu keeps the bar's controls packed to the left.
    bar_.row->addStretch(1);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, tools](const QString& caption, const std::function<void()>& command) {
        QAction* action = tools->addAction(caption);
        // Each toolbar command runs through Guarded, as the buttons and the double click below do.
        connect(action, &QAction::triggered, this, [command] { Guarded(command); });
    };
    add(QStringLiteral("罚款"), [this] { Collect(); });
    add(QStringLiteral("刷新"), [this] { query_->Reopen(QStringLiteral("Id")); });
    add(QStringLiteral("打印"), [this] { Print(); });
    auto* exportMenu = new TGridMenu(this);
    // The menu outlives the grid, which the destructor deletes first, so the export items check
    // the QPointer and do nothing once the grid is gone.
    QPointer<TDBGridcx> g(grid_);
    exportMenu->AddItem(QStringLiteral("导出到Excel..."), [g] {
        if (g) g->SaveToExcelClick();
    });
    exportMenu->AddItem(QStringLiteral("导出到Html..."), [g] {
        if (g) g->SaveToHtmlClick();
    });
    auto* exportBtn = new QToolButton(tools);
    exportBtn->setText(QStringLiteral("导出"));
    exportBtn->setPopupMode(QToolButton::InstantPopup);
    exportBtn->setMenu(exportMenu);
    tools->addWidget(exportBtn);
    tools->addSeparator();
    add(QStringLiteral("  退出  "), [this] { close(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addLayout(bar_.row);
    layout->addWidget(panel, 1);

    GuardedConnect(find, &QPushButton::clicked, this, [this](bool) { Find(); });
    GuardedConnect(reset, &QPushButton::clicked, this, [this](bool) { Reset(); });
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { Collect(); }); };

    // The window opens on the fines still to be collected.
    Reset();
    // Reset leaves no pay type selected; code 1 is then chosen before the first search, so the
    // first list is filtered on it.
    payType_->SelectCode(1);
    Find();
    resize(1000, 600);
}

TFineQueryFrm::~TFineQueryFrm() {
    delete grid_;  // the grid goes before the rows it shows
    // Deleted after the grid, which shows its data set.
    delete query_;
}

void TFineQueryFrm::Find() {
    TFineQueryWhere* w = query_->Where();
    // The criteria row is cleared first, so a value emptied in the bar drops its old filter.
    w->Reset();
    w->Set(QStringLiteral("Finedate1"), bar_.date1->AsDate());
    w->Set(QStringLiteral("Finedate2"), bar_.date2->AsDate());
    w->Set(QStringLiteral("PaytypeId"), payType_->SelectedId());
    w->Set(QStringLiteral("ReaderId"), bar_.reader->SelectedId());
    w->Set(QStringLiteral("Fineman"), bar_.oper->currentText());
    query_->Search();
}

void TFineQueryFrm::Reset() {
    bar_.Reset();
    payType_->setCurrentIndex(-1);
}

void TFineQueryFrm::Collect() {
    TDataSet* ds = query_->DataSet();
    // No open or non-empty list means there is no current row to read.
    if (!ds->Active() || ds->IsEmpty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n表格内没有可以查看或罚款的记录!"));
        return;
    }
    const RFine fine = query_->ReadCurrent();
    // A paid fine still opens after the warning, in the edit form's view-only state.
    if (fine.Finedate.isValid())
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                   QStringLiteral("\r\n该罚款已经支付, 只能查询相关信息!"));
    // The callback captures the query, not the window; the modal edit dialog returns before the
    // window can go away.
    TFineQuery* query = query_;
    TFineEditFrm::Collect(
        fine,
        [query](RFine& r) {
            QString message;
            if (query->SaveFineRow(r, &message)) return true;
            // A failed save shows its message and returns false, so the edit dialog stays open.
            MessageBox(TMsgKind::Warning, TMsgButtons::Ok, message);
            return false;
        },
        this);
}

void TFineQueryFrm::Print() {
    PrintData({query_->DataSet(), query_->Where()->DataSet()}, 1001, windowTitle());
}

TFineQueryFrm* TFineQueryFrm::Open() {
    auto* frm = new TFineQueryFrm;
    frm->show();
    return frm;
}
