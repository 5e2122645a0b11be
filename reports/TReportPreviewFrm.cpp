/*
 * Shows a prepared report one page at a time. A private page widget paints the chosen page from
 * the report at a pixels-per-millimetre scale, while the dialog keeps the page index and zoom,
 * clamps both, and repaints through updatePage. Toolbar actions drive navigation, zoom, printing
 * and the exports. Print, PDF and PNG draw through the report painter, whereas the spreadsheet
 * export writes the data rows and is offered only when rows were given. A yellow bar lists up to
 * five layout problems, and ShowModal opens the dialog only for a report without an error.
 */
#include "reports/TReportPreviewFrm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/TMessages.h"
#include "reports/engine/TReportPainter.h"
#include "reports/engine/TReportXlsx.h"
#include "widgets/TGuard.h"

// Paints the current page at the zoom; nothing is kept per row or per page but the prepared ops.
class TReportPageView : public QWidget {
public:
    // The pointer is to the dialog's own report_, which lives as long as the dialog that parents
    // this widget through the scroll area.
    TReportPageView(const rpt::TPreparedReport* report, QWidget* parent) : QWidget(parent), report_(report) {}
    void Show(int page, double pxPerMm) {
        page_ = page;
        pxPerMm_ = pxPerMm;
        const rpt::TReportPage& setup = report_->Page();
        // Fixing the size to the whole page lets the scroll area scroll it; e.g. a page 210 mm
        // wide at 3.78 px/mm becomes 794 px.
        setFixedSize(qRound(setup.PageWidth() * pxPerMm), qRound(setup.PageHeight() * pxPerMm));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The paper is filled white first; the page is then painted at the same scale Show set.
        p.fillRect(rect(), Qt::white);
        rpt::TReportPainter::PaintPage(p, *report_, page_, pxPerMm_);
    }

private:
    const rpt::TPreparedReport* report_;
    int page_ = 0;
    double pxPerMm_ = 3;
};

TReportPreviewFrm::TReportPreviewFrm(rpt::TPreparedReport report, TDataSet* rows, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), rows_(rows) {
    setWindowTitle(QStringLiteral("预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar;
    GuardedConnect(bar->addAction(QStringLiteral("打印")), &QAction::triggered, this,
                   &TReportPreviewFrm::Print);
    GuardedConnect(bar->addAction(QStringLiteral("导出PDF")), &QAction::triggered, this,
                   &TReportPreviewFrm::ExportPdf);
    GuardedConnect(bar->addAction(QStringLiteral("导出图片")), &QAction::triggered, this,
                   &TReportPreviewFrm::ExportPng);
    // Only with data rows, since this export writes the rows rather than the painted pages.
    if (rows_)
        GuardedConnect(bar->addAction(QStringLiteral("导出Excel")), &QAction::triggered, this,
                       &TReportPreviewFrm::ExportXlsx);
    bar->addSeparator();
    bar->addAction(QStringLiteral("首页"), this, &TReportPreviewFrm::FirstPage);
    bar->addAction(QStringLiteral("上页"), this, &TReportPreviewFrm::PriorPage);
    pageLabel_ = new QLabel;
    pageLabel_->setMinimumWidth(80);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    bar->addAction(QStringLiteral("下页"), this, &TReportPreviewFrm::NextPage);
    bar->addAction(QStringLiteral("末页"), this, &TReportPreviewFrm::LastPage);
    bar->addSeparator();
    zoomBox_ = new QComboBox;
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    zoomBox_->setCurrentIndex(2);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { SetZoom(zoomBox_->itemData(i).toDouble()); });
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::accept);
    layout->addWidget(bar);

    // Unknown fields, expressions that do not parse, barcodes that cannot be encoded: the report
    // prints, but the operator sees what to mend in the layout.
    problems_ = new QLabel;
    problems_->setWordWrap(true);
    problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problems_->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #7a4b00; padding: 4px; }"));
    // At most five problems are listed, then a total; e.g. with 8 problems, five lines are
    // followed by a line giving 8.
    if (!report_.problems.isEmpty()) {
        QStringList shown = report_.problems.mid(0, 5);
        if (report_.problems.size() > 5) shown << QStringLiteral("…… 共 %1 处").arg(report_.problems.size());
        problems_->setText(QStringLiteral("报表样式有问题, 请在设计中修改:\n") + shown.join(u'\n'));
    }
    problems_->setVisible(!report_.problems.isEmpty());
    layout->addWidget(problems_);

    scroll_ = new QScrollArea;
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Points at the member report_, since the constructor's parameter has already been moved from.
    view_ = new TReportPageView(&report_, scroll_);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_);
    resize(980, 760);
    // Sets the page size and the page label before the dialog is first shown.
    updatePage();
}

TReportPreviewFrm::~TReportPreviewFrm() = default;

void TReportPreviewFrm::ShowModal(rpt::TPreparedReport report, TDataSet* rows, QWidget* parent) {
    // A report with an error never opens the dialog; only its message is shown.
    if (!report.error.isEmpty()) {
        ShowInfo(report.error);
        return;
    }
    TReportPreviewFrm frm(std::move(report), rows, parent);
    frm.exec();
}

void TReportPreviewFrm::GoToPage(int page) {
    // qMax keeps the upper bound at 0 when there are no pages, so page_ stays 0 for an empty
    // report instead of getting a bound below the lower one.
    page_ = qBound(0, page, qMax(0, PageCount() - 1));
    updatePage();
}

void TReportPreviewFrm::SetZoom(double zoom) {
    zoom_ = qBound(0.25, zoom, 4.0);
    updatePage();
}

void TReportPreviewFrm::updatePage() {
    // 100% shows the paper at its real size on a screen of 96 dpi.
    view_->Show(page_, zoom_ * 96 / 25.4);
    // The label shows "0 / 0" for an empty report, otherwise a 1-based page such as "3 / 12".
    pageLabel_->setText(QStringLiteral("%1 / %2").arg(PageCount() ? page_ + 1 : 0).arg(PageCount()));
}

void TReportPreviewFrm::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(rpt::ReportPageLayout(report_.Page()));
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    // The dialog's range is at least 1..1 even when the report has no pages.
    dialog.setMinMax(1, qMax(1, PageCount()));
    if (dialog.exec() != QDialog::Accepted) return;
    int first = 0, last = PageCount() - 1;
    // The dialog's pages are 1-based and are turned into 0-based indices here. A fromPage of 0
    // means no range was entered, so all pages print.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = page_;
    }
    rpt::TReportPainter::PaintPages(printer, report_, first, last);
}

void TReportPreviewFrm::ExportPdf() {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QString(),
                                                      QStringLiteral("PDF文件 (*.pdf)"));
    if (!name.isEmpty())
        ExportPdfTo(name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? name : name + ".pdf");
}

void TReportPreviewFrm::ExportPng() {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("导出图片"), QString(),
                                                      QStringLiteral("PNG图片 (*.png)"));
    if (!name.isEmpty())
        ExportPngTo(name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? name : name + ".png");
}

void TReportPreviewFrm::ExportXlsx() {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), QString(),
                                                      QStringLiteral("Excel文件 (*.xlsx)"));
    if (!name.isEmpty())
        ExportXlsxTo(name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? name : name + ".xlsx");
}

bool TReportPreviewFrm::ExportPdfTo(const QString& fileName) {
    QString error;
    if (!rpt::TReportPainter::ExportPdf(report_, fileName, &error)) {
        ShowInfo(error);
        return false;
    }
    ShowInfo(QStringLiteral("已导出到 %1").arg(fileName));
    return true;
}

bool TReportPreviewFrm::ExportPngTo(const QString& fileName) {
    QString error;
    if (!rpt::TReportPainter::ExportPng(report_, fileName, 150, &error)) {
        ShowInfo(error);
        return false;
    }
    ShowInfo(QStringLiteral("已导出到 %1").arg(fileName));
    return true;
}

bool TReportPreviewFrm::ExportXlsxTo(const QString& fileName) {
    // Without data rows nothing is written and no message is shown.
    if (!rows_) return false;
    QString error, warning;
    if (!rpt::ExportRowsXlsx(*rows_, fileName, &error, &warning)) {
        ShowInfo(error);
        return false;
    }
    // A warning from the export does not make it fail; it is appended on its own line under the
    // success message.
    ShowInfo(QStringLiteral("已导出到 %1").arg(fileName) + (warning.isEmpty() ? QString() : u'\n' + warning));
    return true;
}
