/*
 * Builds the reader-kind or publisher list window. The variant chooses the list object, object
 * name, title and grid layout number. The list is opened at once and serves as an IViewList for
 * commands and as a TRecordSet for the grid's rows. Tool bar, grid panel and status strip are
 * stacked without margins, and a double click edits the current row.
 */
#include "holdings/common/TInfoListFrm.h"

#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "grid/TDBGridcx.h"
#include "holdings/catalog/TPublisherList.h"
#include "holdings/common/TListToolBar.h"
#include "holdings/readers/TReaderskindList.h"
#include "widgets/TGuard.h"

TInfoListFrm::TInfoListFrm(Variant variant, QWidget* owner) : TWinFrm(owner) {
    int layoutId = 0;
    // Any variant other than vaReaderskinds builds the publisher window.
    if (variant == vaReaderskinds) {
        setObjectName(QStringLiteral("ReaderskindListFrm"));
        setWindowTitle(QStringLiteral("读者类别"));
        auto* kinds = new TReaderskindList(this);
        kinds->OpenAll();
        // The same object is kept under two interfaces, and it is parented to the window, so it is
        // deleted with the window.
        list_ = kinds;
        set_ = kinds;
        layoutId = 1005;
    } else {
        setObjectName(QStringLiteral("PublisherListFrm"));
        setWindowTitle(QStringLiteral("出版社"));
        auto* publishers = new TPublisherList(this);
        publishers->OpenAll();
        list_ = publishers;
        set_ = publishers;
        layoutId = 1030;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QWidget(this);
    // The layout number chosen above selects the grid's stored layout.
    grid_ = TDBGridcx::CreateInPanel(this, layoutId, set_->DataSet(), panel);
    toolBar_ = CreateListToolBar(this, list_, grid_, QStringLiteral("导出到Excel..."),
                                 QStringLiteral("导出到Html..."));
    auto* status = new QStatusBar(this);
    auto* progress = new QProgressBar(status);
    progress->setVisible(false);
    status->addPermanentWidget(progress);
    layout->addWidget(toolBar_);
    layout->addWidget(panel, 1);
    layout->addWidget(status);
    // The edit runs guarded, like the tool bar commands.
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { list_->EditItem(); }); };
    resize(640, 420);
}

TInfoListFrm::~TInfoListFrm() = default;

TInfoListFrm* TInfoListFrm::Open(Variant variant) {
    // The window has no owner and is shown modeless, and the caller gets the pointer.
    auto* frm = new TInfoListFrm(variant);
    frm->show();
    return frm;
}
