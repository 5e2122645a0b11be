/*
 * Runs the import as a four-page wizard. The first page reads the source file into a TSourceBook
 * on a worker thread. The second previews the chosen sheet through TSheetModel. The third matches
 * source columns to the importer's target fields, converts the rows and stages them. The fourth
 * shows the staged rows in an editable grid next to the problems found by TImporter::Check, and
 * commits them on confirmation. Every long step goes through runWork, which runs the work on a
 * QThread while a local event loop keeps the window alive. runWork shares busy_ and stop_ with
 * reject and closeEvent, so cancelling stops the work instead of closing the window.
 */
#include "holdings/import/TDataImportFrm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/TConfiger.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "core/TSqlSet.h"
#include "core/TZxClientDataSet.h"
#include "grid/TDBGridcx.h"
#include "grid/TDataSetModel.h"
#include "grid/TGridUi.h"
#include "holdings/import/TImportTemplate.h"
#include "reports/TDefaultReports.h"
#include "reports/TPrintData.h"
#include "widgets/TGuard.h"

namespace {

// The sheet as the file holds it, read only: the titles above, the rows with their file row
// numbers at the side.
class TSheetModel : public QAbstractTableModel {
public:
    explicit TSheetModel(QObject* parent) : QAbstractTableModel(parent) {}
    // The model only points into the sheet, which lives in book_.Sheets. The reset makes views
    // query rows and columns again, and the pointer must be cleared before book_ is replaced.
    void SetSheet(const TSourceSheet* sheet) {
        beginResetModel();
        sheet_ = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // The sheet is a flat table, so only the invalid root index has rows.
        return parent.isValid() || !sheet_ ? 0 : int(sheet_->Rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !sheet_ ? 0 : int(sheet_->Titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!sheet_ || role != Qt::DisplayRole) return {};
        const QVariant v = sheet_->Cell(size_t(index.row()), index.column());
        switch (v.typeId()) {
            case QMetaType::QDate:
                return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            case QMetaType::QDateTime:
                return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            case QMetaType::Double:
                // Uses up to 15 significant digits with no trailing zeros: 3.0 shows as "3", and
                // 12345678901 shows in full rather than in exponent form.
                return QString::number(v.toDouble(), 'g', 15);
            case QMetaType::QString: {
                const QString s = v.toString();
                // Texts over 200 characters show their first 200 followed by "...", which keeps
                // long cells from widening the preview.
                return s.size() > 200 ? s.left(200) + QStringLiteral("...") : s;
            }
            default:
                return v;
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (!sheet_ || role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return sheet_->Titles.value(section);
        // The side header shows the row number in the file rather than the model row, so the
        // numbers match what the operator sees in the source.
        return sheet_->RowNumber(size_t(section));
    }

private:
    const TSourceSheet* sheet_ = nullptr;
};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    // Scales the label's own font, so a 10-point font becomes 12 points.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label->setFont(f);
    return label;
}

// Any title other than the two named ones gets books.xlsx.
QString templateName(const TImporter& importer) {
    if (importer.Title() == u"读者资料") return QStringLiteral("readers.xlsx");
    if (importer.Title() == u"期刊资料") return QStringLiteral("journals.xlsx");
    return QStringLiteral("books.xlsx");
}

}  // namespace

// The pages are added in the order of the TStep values, because Step() casts the stack index to
// TStep and setCurrentIndex(stSheet) and the like rely on that order.
TDataImportFrm::TDataImportFrm(TImporter& importer, QWidget* parent) : TaFrm(parent), importer_(importer) {
    setObjectName(QStringLiteral("DataImportFrm"));
    setWindowTitle(QStringLiteral("导入"));
    setModal(true);
    SetPosition(poScreenCenter);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(buildFilePage());
    pages_->addWidget(buildSheetPage());
    pages_->addWidget(buildMappingPage());
    pages_->addWidget(buildReviewPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(900, 620);
    file_->setFocus();
}

TDataImportFrm::~TDataImportFrm() {
    // The importer outlives the window, so rows staged before a cancel are dropped here.
    importer_.EmptyStaging();
}

TDataImportFrm::TStep TDataImportFrm::Step() const {
    return TStep(pages_->currentIndex());
}

QWidget* TDataImportFrm::buildFilePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(QStringLiteral("欢迎使用数据导入向导。"), page));
    v->addSpacing(12);
    auto* fileLabel = new QLabel(QStringLiteral("请选择将要导入的 Excel 文件"), page);
    v->addWidget(fileLabel);
    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit(page);
    file_->setObjectName(QStringLiteral("edtFile"));
    fileLabel->setBuddy(file_);
    auto* browse = new QPushButton(QStringLiteral("..."), page);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setFixedWidth(36);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    v->addLayout(fileRow);
    auto* kinds = new QLabel(
        importer_.Title() == u"图书资料"
            ? QStringLiteral("可以导入Excel工作簿(.xlsx, .xls)、文本文件(.csv, .txt)和MARC记录(.mrc, .iso)")
            : QStringLiteral("可以导入Excel工作簿(.xlsx, .xls)和文本文件(.csv, .txt)"),
        page);
    kinds->setEnabled(false);
    v->addWidget(kinds);
    v->addSpacing(18);
    auto* templateLabel = new QLabel(QStringLiteral("您可以参照此 Excel 模版来制作源文件"), page);
    v->addWidget(templateLabel);
    auto* templateRow = new QHBoxLayout;
    // Starts out as the data folder joined with the template name for this importer; saveTemplate
    // may later replace it.
    template_ = new QLineEdit(QDir(TConfiger::DataFolder()).filePath(templateName(importer_)), page);
    template_->setObjectName(QStringLiteral("edtTemplate"));
    template_->setReadOnly(true);
    templateLabel->setBuddy(template_);
    auto* open = new QPushButton(QStringLiteral("打开"), page);
    auto* save = new QPushButton(QStringLiteral("下载模板"), page);
    templateRow->addWidget(template_, 1);
    templateRow->addWidget(open);
    templateRow->addWidget(save);
    v->addLayout(templateRow);
    v->addStretch(1);
    readBar_ = new QProgressBar(page);
    readBar_->setVisible(false);
    v->addWidget(readBar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* next = new QPushButton(QStringLiteral("下一步"), page);
    next->setObjectName(QStringLiteral("btnNext1"));
    next->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), page);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // The buttons in buttons_ are disabled by runWork while work runs. The cancel buttons are left
    // out, so they stay live and can stop the work.
    buttons_ << browse << open << save << next;
    GuardedConnect(browse, &QPushButton::clicked, this, [this] { chooseFile(); });
    GuardedConnect(open, &QPushButton::clicked, this, [this] { openTemplate(); });
    GuardedConnect(save, &QPushButton::clicked, this, [this] { saveTemplate(); });
    GuardedConnect(next, &QPushButton::clicked, this, [this] { NextFromFile(); });
    GuardedConnect(file_, &QLineEdit::returnPressed, this, [this] { NextFromFile(); });
    GuardedConnect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    return page;
}

QWidget* TDataImportFrm::buildSheetPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("请选择一个表名："), page);
    sheets_ = new QComboBox(page);
    sheets_->setObjectName(QStringLiteral("cbSheet"));
    sheets_->setMinimumWidth(240);
    label->setBuddy(sheets_);
    row->addWidget(label);
    row->addWidget(sheets_);
    row->addStretch(1);
    v->addLayout(row);
    preview_ = new QTableView(page);
    preview_->setObjectName(QStringLiteral("gridPreview"));
    preview_->setModel(new TSheetModel(preview_));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setAlternatingRowColors(true);
    preview_->horizontalHeader()->setDefaultSectionSize(110);
    preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 8);
    v->addWidget(preview_, 1);
    v->addWidget(new QLabel(QStringLiteral("提示：以上是将要导入的数据，请检查是否有误。"), page));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* next = new QPushButton(QStringLiteral("下一步"), page);
    next->setObjectName(QStringLiteral("btnNext2"));
    next->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("上一步"), page);
    auto* cancel = new QPushButton(QStringLiteral("取消"), page);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // Every change of sheet swaps the preview to that sheet.
    GuardedConnect(sheets_, &QComboBox::currentIndexChanged, this, [this](int i) { showSheet(i); });
    GuardedConnect(next, &QPushButton::clicked, this, [this] { NextFromSheet(); });
    GuardedConnect(back, &QPushButton::clicked, this, [this] {
        pages_->setCurrentIndex(stFile);
        file_->setFocus();
    });
    GuardedConnect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    return page;
}

QWidget* TDataImportFrm::buildMappingPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(QStringLiteral("指定对应关系"), page));
    auto* h = new QHBoxLayout;
    mapping_ = new QTableWidget(0, 2, page);
    mapping_->setObjectName(QStringLiteral("lvMapping"));
    mapping_->setHorizontalHeaderLabels({QStringLiteral("目标字段"), QStringLiteral("源字段")});
    mapping_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    mapping_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    mapping_->setColumnWidth(0, 150);
    mapping_->verticalHeader()->setVisible(false);
    mapping_->setSelectionMode(QAbstractItemView::NoSelection);
    mapping_->setMinimumWidth(420);
    h->addWidget(mapping_, 1);
    auto* notes = new QVBoxLayout;
    auto note = [&](const QString& text, bool bold = false) {
        auto* l = new QLabel(text, page);
        l->setWordWrap(true);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        notes->addWidget(l);
    };
    note(QStringLiteral("目标字段"), true);
    note(QStringLiteral("是指本系统中该资料的项目名称(中文)"));
    note(QStringLiteral("源字段"), true);
    note(QStringLiteral("是指源文件中各列的标题名称"));
    notes->addSpacing(10);
    note(QStringLiteral("请从源字段列表中选择相应的项目来匹配目标字段"));
    note(QStringLiteral("若没有对应的源字段,则将该源字段设为空白即可"));
    note(QStringLiteral("但是有些目标字段是必须的(标有 * 号)"));
    notes->addStretch(1);
    h->addLayout(notes);
    v->addLayout(h, 1);
    transferBar_ = new QProgressBar(page);
    transferBar_->setObjectName(QStringLiteral("pbTransfer"));
    v->addWidget(transferBar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* back = new QPushButton(QStringLiteral("上一步"), page);
    auto* next = new QPushButton(QStringLiteral("下一步"), page);
    next->setObjectName(QStringLiteral("btnNext3"));
    next->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), page);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    buttons_ << back << next;
    GuardedConnect(back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(stSheet); });
    GuardedConnect(next, &QPushButton::clicked, this, [this] { NextFromMapping(); });
    GuardedConnect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    return page;
}

QWidget* TDataImportFrm::buildReviewPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("确认导入以下数据:"), page));
    auto* gridPanel = new QWidget(page);
    // Books and journals use grid layouts 1003 and 1004. Every other importer passes 0 and gets
    // the per-field column widths set below.
    const int layoutId = importer_.Title() == u"图书资料"   ? 1003
                         : importer_.Title() == u"期刊资料" ? 1004
                                                            : 0;
    // The grid works on the importer's staging dataset itself, so edits made here change the rows
    // that Check and CommitImport see.
    review_ = TDBGridcx::CreateInPanel(this, layoutId, importer_.Staging(), gridPanel);
    review_->setObjectName(QStringLiteral("gridReview"));
    review_->Model()->SetEditable(true);
    review_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    review_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // Readers show one column per target, 100 pixels wide; books and journals keep their list's
    // layout.
    if (layoutId == 0)
        for (const TImportTarget& t : importer_.TargetFields()) {
            const int c = review_->ColumnOfField(t.Name);
            if (c >= 0) review_->setColumnWidth(c, 100);
        }
    auto* remove = new QAction(QStringLiteral("删除"), review_);
    TGridMenu* menu = review_->PopupMenuZx();
    // Puts "删除" before the menu's first action; on an empty menu, value(0) is null and the action
    // is appended. After that insert, value(1) is the former first action, so the separator sits
    // between "删除" and the rest.
    menu->insertAction(menu->actions().value(0), remove);
    menu->insertSeparator(menu->actions().value(1));
    GuardedConnect(remove, &QAction::triggered, this, [this] { DeleteSelectedRows(); });
    v->addWidget(gridPanel, 3);

    auto* problemRow = new QHBoxLayout;
    problemSummary_ = new QLabel(page);
    problemSummary_->setObjectName(QStringLiteral("lblProblems"));
    auto* recheck = new QPushButton(QStringLiteral("重新检查"), page);
    auto* print = new QPushButton(QStringLiteral("打印问题..."), page);
    auto* exportBtn = new QPushButton(QStringLiteral("导出问题..."), page);
    problemRow->addWidget(problemSummary_, 1);
    problemRow->addWidget(recheck);
    problemRow->addWidget(print);
    problemRow->addWidget(exportBtn);
    v->addLayout(problemRow);
    // Holds one record per problem. The five fields are created in the order that the fixed widths
    // below assume.
    problemRows_ = std::make_unique<TZxClientDataSet>();
    problemRows_->AddFieldDef(TFieldKind::Integer, QStringLiteral("Row"), 0, true, QStringLiteral("行号"));
    problemRows_->AddFieldDef(TFieldKind::Text, QStringLiteral("Kind"), 10, true, QStringLiteral("类型"));
    problemRows_->AddFieldDef(TFieldKind::Text, QStringLiteral("Column"), 20, true, QStringLiteral("项目"));
    problemRows_->AddFieldDef(TFieldKind::Text, QStringLiteral("Value"), 50, true, QStringLiteral("内容"));
    problemRows_->AddFieldDef(TFieldKind::Text, QStringLiteral("Reason"), 140, true, QStringLiteral("问题"));
    problemRows_->CreateDataSet();
    auto* problemPanel = new QWidget(page);
    problemGrid_ = TDBGridcx::CreateInPanel(this, 0, problemRows_->DataSet(), problemPanel);
    problemGrid_->setObjectName(QStringLiteral("gridProblems"));
    // Widths go by column index, so they must follow the field order above.
    const int widths[5] = {50, 50, 90, 160, 480};
    for (int c = 0; c < 5; ++c)
        problemGrid_->setColumnWidth(c, widths[c]);
    v->addWidget(problemPanel, 2);
    // A problem's row becomes the current row of the grid above, ready to be fixed.
    problemGrid_->OnFocusedItemChanged = [this](QObject*) {
        Guarded([this] {
            TDataSet* ds = problemRows_->DataSet();
            // A refill can leave the list empty; there is then no row to go to.
            if (ds->IsEmpty()) return;
            importer_.Staging()->Locate(TImporter::kSourceRow,
                                        ds->FieldByName(QStringLiteral("Row"))->AsInteger());
        });
    };

    commitBar_ = new QProgressBar(page);
    commitBar_->setObjectName(QStringLiteral("pbCommit"));
    commitBar_->setVisible(false);
    v->addWidget(commitBar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* back = new QPushButton(QStringLiteral("上一步"), page);
    auto* ok = new QPushButton(QStringLiteral("确定"), page);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), page);
    buttons->addWidget(back);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    buttons_ << recheck << print << exportBtn << back << ok;
    GuardedConnect(recheck, &QPushButton::clicked, this, [this] { Recheck(); });
    GuardedConnect(print, &QPushButton::clicked, this, [this] { printProblems(); });
    GuardedConnect(exportBtn, &QPushButton::clicked, this, [this] { exportProblems(); });
    GuardedConnect(back, &QPushButton::clicked, this, [this] { BackFromReview(); });
    GuardedConnect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
    GuardedConnect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    return page;
}

// Runs work on a new thread and returns false when a stop was asked for. The worker reports
// progress as a fraction, which is clamped to 0..1 and stored in the atomic as thousandths, so
// 0.4567 becomes 456. A 50 ms timer copies that value to the bar on the GUI thread. The progress
// callback returns false once stop_ is set, which tells the work to stop. An exception in the
// worker is caught there and rethrown here only after the buttons and busy_ are restored.
bool TDataImportFrm::runWork(QProgressBar* bar, const std::function<void(const TImportProgress&)>& work) {
    std::atomic<int> permille{0};
    std::exception_ptr failure;
    stop_ = false;
    busy_ = true;
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setVisible(true);
    const TImportProgress progress = [this, &permille](double done) {
        permille = int(qBound(0.0, done, 1.0) * 1000);
        return !stop_.load();
    };
    // The lambda captures locals by reference. wait() below ensures that the thread has ended
    // before they go out of scope.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, bar, [bar, &permille] { bar->setValue(permille); });
    // The end of the thread ends the local loop, which keeps events flowing in the meantime so a
    // cancel can set stop_.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    tick.start(50);
    {
        TBusyCursor busy;
        thread->start();
        loop.exec();
        thread->wait();
    }
    tick.stop();
    bar->setValue(1000);
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
    busy_ = false;
    if (failure) std::rethrow_exception(failure);
    // Returns false whenever stop_ was set, even if the work itself ran to the end.
    return !stop_.load();
}

void TDataImportFrm::reject() {
    // "取消" while work runs stops the work; the window stays.
    if (busy_) {
        stop_ = true;
        return;
    }
    TaFrm::reject();
}

// Closing the window while work runs only asks the work to stop, in the same way as reject.
void TDataImportFrm::closeEvent(QCloseEvent* event) {
    if (busy_) {
        stop_ = true;
        event->ignore();
        return;
    }
    TaFrm::closeEvent(event);
}

void TDataImportFrm::chooseFile() {
    // Only the book importer offers MARC files, matching the text shown on the first page.
    const QString filter =
        importer_.Title() == u"图书资料"
            ? QStringLiteral(
                  "可导入的文件(*.xlsx *.xls *.csv *.txt *.mrc *.iso);;Excel文件(*.xlsx *.xls);;"
                  "文本文件(*.csv *.txt);;MARC记录(*.mrc *.iso *.marc);;所有文件(*)")
            : QStringLiteral(
                  "可导入的文件(*.xlsx *.xls *.csv *.txt);;Excel文件(*.xlsx *.xls);;文本文件(*.csv *.txt);;"
                  "所有文件(*)");
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), file_->text(), filter);
    // The chosen path is shown with the platform's separators; cancelling the dialog leaves the
    // field as it was.
    if (!path.isEmpty()) file_->setText(QDir::toNativeSeparators(path));
}

void TDataImportFrm::openTemplate() {
    const QString path = template_->text();
    // The template is written fresh at the shown path every time, then handed to the system for
    // opening.
    const QString error = WriteImportTemplate(importer_, path);
    if (!error.isEmpty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, error);
        return;
    }
    if (!gridui::OpenFile(path))
        MessageBox(TMsgKind::Information, TMsgButtons::Ok,
                   QStringLiteral("\r\n模板已保存到 %1, 但没有找到可以打开它的程序.\t").arg(path));
}

void TDataImportFrm::saveTemplate() {
    // The save dialog starts where the field beside the button says (the data folder at first);
    // the field then shows where the template went, for "打开" as for the operator.
    const QString path = gridui::AskSaveFileName(this, QStringLiteral("Excel工作簿(*.xlsx)|*.xlsx"),
                                                 QStringLiteral("xlsx"), template_->text());
    if (path.isEmpty()) return;
    const QString saved = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString error = WriteImportTemplate(importer_, saved);
    if (!error.isEmpty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, error);
        return;
    }
    template_->setText(saved);
    ShowInfo(QStringLiteral("\r\n模板已保存到 %1\t").arg(saved));
}

// Checks that the path names an existing file, reads it on a worker thread, and then fills the
// sheet list. The first sheet that is not hidden is selected, or sheet 0 when all are hidden: with
// sheets [hidden, A, B], index 1 is chosen.
void TDataImportFrm::NextFromFile() {
    const QString path = file_->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                   QStringLiteral("\r\n源文件%1不存在,请检查.").arg(path));
        file_->setFocus();
        return;
    }
    TSourceBook book;
    QString error;
    bool read = false;
    const bool finished = runWork(readBar_, [&](const TImportProgress& progress) {
        read = sourcefile::Read(path, &book, &error, progress);
    });
    // The bar is hidden whether the read succeeded, failed or was stopped.
    readBar_->setVisible(false);
    // A stopped read returns without any message and stays on this page.
    if (!finished) return;
    if (!read) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, error);
        file_->setFocus();
        return;
    }
    if (book.Sheets.empty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n文件中没有可以导入的工作表.\t"));
        return;
    }
    // The preview points into the old book, so it is cleared before book_ is moved over.
    static_cast<TSheetModel*>(preview_->model())->SetSheet(nullptr);
    book_ = std::move(book);
    // Holds back currentIndexChanged while the list is refilled. The preview is then set once,
    // explicitly, below.
    const QSignalBlocker quiet(sheets_);
    sheets_->clear();
    int first = -1;
    for (size_t i = 0; i < book_.Sheets.size(); ++i) {
        const TSourceSheet& s = book_.Sheets[i];
        sheets_->addItem(s.Hidden ? QStringLiteral("%1 (隐藏)").arg(s.Name) : s.Name);
        if (first < 0 && !s.Hidden) first = int(i);
    }
    sheets_->setCurrentIndex(qMax(first, 0));
    showSheet(sheets_->currentIndex());
    pages_->setCurrentIndex(stSheet);
    sheets_->setFocus();
}

const TSourceSheet* TDataImportFrm::currentSheet() const {
    const int i = sheets_->currentIndex();
    return i >= 0 && size_t(i) < book_.Sheets.size() ? &book_.Sheets[size_t(i)] : nullptr;
}

void TDataImportFrm::showSheet(int index) {
    Q_UNUSED(index);
    static_cast<TSheetModel*>(preview_->model())->SetSheet(currentSheet());
}

void TDataImportFrm::NextFromSheet() {
    const TSourceSheet* sheet = currentSheet();
    if (!sheet) return;
    if (sheet->Titles.isEmpty()) {
        MessageBox(
            TMsgKind::Warning, TMsgButtons::Ok,
            QStringLiteral("\r\n工作表\"%1\"是空的: 第一行应是各列的标题, 下面是数据.\t").arg(sheet->Name));
        return;
    }
    if (sheet->Rows.empty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                   QStringLiteral("\r\n工作表\"%1\"只有标题行, 没有可以导入的数据.\t").arg(sheet->Name));
        return;
    }
    // DefaultMapping gives one entry per target: an index into Titles, or -1 for none. Item 0 of
    // each combo is blank, so preset + 1 selects it: preset 2 selects item 3, the third title, and
    // -1 selects the blank.
    const std::vector<int> preset = importer_.DefaultMapping(sheet->Titles);
    const auto& targets = importer_.TargetFields();
    mapping_->setRowCount(int(targets.size()));
    for (size_t i = 0; i < targets.size(); ++i) {
        auto* item = new QTableWidgetItem(targets[i].Required ? targets[i].Caption + QStringLiteral(" *")
                                                              : targets[i].Caption);
        item->setFlags(Qt::ItemIsEnabled);
        mapping_->setItem(int(i), 0, item);
        auto* box = new QComboBox(mapping_);
        box->addItem(QString());
        box->addItems(sheet->Titles);
        box->setCurrentIndex(preset[i] + 1);
        mapping_->setCellWidget(int(i), 1, box);
    }
    transferBar_->setValue(0);
    pages_->setCurrentIndex(stMapping);
    mapping_->setFocus();
}

// Turns each combo index back into a title index, so the blank item 0 becomes -1, and collects the
// captions of required targets left blank. The operator is asked whether to go on, since those
// values would then be filled in row by row.
void TDataImportFrm::NextFromMapping() {
    const TSourceSheet* sheet = currentSheet();
    if (!sheet) return;
    std::vector<int> mapping;
    QStringList unmapped;
    const auto& targets = importer_.TargetFields();
    for (int i = 0; i < mapping_->rowCount(); ++i) {
        const auto* box = static_cast<QComboBox*>(mapping_->cellWidget(i, 1));
        mapping.push_back(box ? box->currentIndex() - 1 : -1);
        if (targets[size_t(i)].Required && mapping.back() < 0) unmapped << targets[size_t(i)].Caption;
    }
    if (!unmapped.isEmpty() &&
        MessageBox(TMsgKind::Question, TMsgButtons::YesNo,
                   QStringLiteral(
                       "\r\n必需的目标字段 %1 没有对应的源字段,\r\n这些项目需要在下一步逐行填写. 是否继续?\t")
                       .arg(unmapped.join(QStringLiteral(", ")))) != TMsgResult::Yes)
        return;
    // Staging starts empty each time, so going back and forth never stages a row twice.
    importer_.EmptyStaging();
    TConvertedRows rows;
    // The conversion runs on the worker into a local list. Staging happens on the GUI thread only
    // after a complete run, so a stopped conversion leaves staging empty.
    if (!runWork(transferBar_, [&](const TImportProgress& progress) {
            importer_.Convert(*sheet, mapping, &rows, progress);
        }))
        return;
    importer_.Stage(std::move(rows));
    pages_->setCurrentIndex(stReview);
    // A first check runs as soon as the rows are staged, so the problem list is filled when the
    // page appears.
    Recheck();
    review_->setFocus();
}

// Runs Check on a worker thread. If it is stopped, the previous problem list stays as it was.
void TDataImportFrm::Recheck() {
    std::vector<TImportProblem> problems;
    if (!runWork(commitBar_, [&](const TImportProgress& progress) {
            problems = importer_.Check(*gDatabase, progress);
        })) {
        commitBar_->setVisible(false);
        return;
    }
    commitBar_->setVisible(false);
    problems_ = std::move(problems);
    showProblems();
}

// Rebuilds the problem grid from problems_ with controls disabled, so the grid redraws only once.
// The summary counts errors and treats the rest as warnings: 5 problems, 2 of them errors, shows 2
// errors and 3 warnings.
void TDataImportFrm::showProblems() {
    TDataSet* ds = problemRows_->DataSet();
    ds->DisableControls();
    ds->EmptyDataSet();
    int errors = 0;
    for (const TImportProblem& p : problems_) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Row"))->SetValue(p.Row);
        ds->FieldByName(QStringLiteral("Kind"))
            ->SetValue(p.Error ? QStringLiteral("错误") : QStringLiteral("警告"));
        ds->FieldByName(QStringLiteral("Column"))->SetValue(p.Column);
        ds->FieldByName(QStringLiteral("Value"))->SetValue(p.Value);
        ds->FieldByName(QStringLiteral("Reason"))->SetValue(p.Reason);
        ds->Post();
        if (p.Error) ++errors;
    }
    ds->First();
    ds->EnableControls();
    const int rows = importer_.Staging()->RecordCount();
    if (problems_.empty())
        problemSummary_->setText(QStringLiteral("共 %1 行, 检查没有发现问题.").arg(rows));
    else
        problemSummary_->setText(
            QStringLiteral("共 %1 行; 发现 %2 个错误, %3 个警告 (错误必须在上面的表格中改正或删除该行; "
                           "改正后请点\"重新检查\").")
                .arg(rows)
                .arg(errors)
                .arg(int(problems_.size()) - errors));
}

void TDataImportFrm::DeleteSelectedRows() {
    TDataSet* ds = importer_.Staging();
    if (ds->IsEmpty()) return;
    if (MessageBox(TMsgKind::Warning, TMsgButtons::OkCancel, QStringLiteral("确定要删除所选中的行吗?")) !=
        TMsgResult::Ok)
        return;
    QList<int> rows;
    for (const QModelIndex& i : review_->selectionModel()->selectedRows())
        rows << i.row();
    // With no row selected, the current record is deleted.
    if (rows.isEmpty()) rows << ds->RecNo();
    // Deletes from the highest row down, so that each deletion leaves the positions of the rows
    // still to be deleted unchanged.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    ds->DisableControls();
    for (int r : rows) {
        ds->SetRecNo(r);
        ds->Delete();
    }
    ds->EnableControls();
}

// Empties staging and the problem list, so going forward again converts from the sheet once more
// instead of adding to the old rows.
void TDataImportFrm::BackFromReview() {
    importer_.EmptyStaging();
    problems_.clear();
    showProblems();
    transferBar_->setValue(0);
    pages_->setCurrentIndex(stMapping);
}

void TDataImportFrm::Confirm() {
    TDataSet* ds = importer_.Staging();
    // Posts a pending edit in the grid, so that the value is counted by the check and the commit.
    if (ds->GetState() != TDataSet::State::Browse) ds->Post();
    if (ds->IsEmpty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n没有要导入的数据.\t"));
        return;
    }
    // The check always runs again here, so edits made since the last check are judged before
    // anything is saved.
    Recheck();
    const int errors = int(
        std::count_if(problems_.begin(), problems_.end(), [](const TImportProblem& p) { return p.Error; }));
    if (errors > 0) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                   QStringLiteral("\r\n还有 %1 个错误: 请在表格中改正, 或删除这些行后再导入.\t").arg(errors));
        return;
    }
    const QStringList kinds = importer_.MissingKinds();
    // The choice is reset on each confirm and is set only from the answer below. Cancel stops the
    // import; "否" imports without creating the missing kinds.
    importer_.SetCreateMissingKinds(false);
    if (!kinds.isEmpty()) {
        const TMsgResult answer = MessageBox(
            TMsgKind::Question, TMsgButtons::YesNoCancel,
            QStringLiteral(
                "\r\n以下读者类别不存在: %1\r\n是否创建这些读者类别?\r\n(选\"否\"则这些读者导入后不设类别)\t")
                .arg(kinds.join(QStringLiteral(", "))));
        if (answer == TMsgResult::Cancel) return;
        importer_.SetCreateMissingKinds(answer == TMsgResult::Yes);
    }
    // No errors remain at this point, so every problem left is a warning.
    const int warnings = int(problems_.size());
    if (warnings > 0 &&
        MessageBox(TMsgKind::Question, TMsgButtons::YesNo,
                   QStringLiteral("\r\n还有 %1 个警告(见下方的问题列表), 仍要导入吗?\t").arg(warnings)) !=
            TMsgResult::Yes)
        return;
    // Called on the GUI thread before the commit starts on the worker.
    importer_.PrepareCommit();
    bool saved = false;
    QString message;
    const bool finished = runWork(commitBar_, [&](const TImportProgress& progress) {
        saved = importer_.CommitImport(*gDatabase, &message, progress);
    });
    commitBar_->setVisible(false);
    if (!saved) {
        // A commit that ran to the end without saving always shows its message. A stopped commit
        // shows one only if it left a message.
        if (finished || !message.isEmpty()) MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return;
    }
    MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n恭喜,数据导入成功.\t\t"));
    // This is the only place where the window is accepted, so RunImport returns true only after a
    // successful commit.
    accept();
}

void TDataImportFrm::exportProblems() {
    // Saving goes through the problem grid's own Excel export.
    problemGrid_->SaveToExcelClick();
}

void TDataImportFrm::printProblems() {
    PrintData({problemRows_->DataSet()}, TDefaultReports::kImportProblemGroup,
              QStringLiteral("%1导入问题").arg(importer_.Title()));
}

bool TDataImportFrm::RunImport(TImporter& importer) {
    TDataImportFrm frm(importer);
    return frm.exec() == QDialog::Accepted;
}
