// A demonstration window for trying the grids by hand: reader kinds in a data grid (layout 1005)
// and readers in a table-view grid (layout 1008) over a SQLite file in the given folder, with the
// tool-bar drop-downs the lists use and the picker. "--shots DIR" opens each dialog in turn,
// saves a picture of it and both exports into DIR, and quits.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "admin/TOperator.h"
#include "core/TDatabase.h"
#include "core/TRecordSet.h"
#include "core/TSchema.h"
#include "grid/TDBGrid.h"
#include "grid/TDBGridcx.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "grid/TPickerFrm.h"
#include "tests/grid/DemoLists.h"
#include "tests/support/ModalScript.h"
#include "widgets/TQtMessages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString folder = args.value(1, QDir::currentPath());
    // Index 0 is the program path, so only a later "--shots" counts; with "--shots" as the last
    // argument, value() returns an empty string and the shots run stays off.
    const int shotsAt = args.indexOf(QStringLiteral("--shots"));
    const QString shots = shotsAt > 0 ? args.value(shotsAt + 1) : QString();

    // Messages go through TQtMessages. The handler is set to nullptr around the layout saves and
    // the exports in the shots run, and is put back only after the saves, because the exports end
    // with quit.
    TQtMessages messages;
    SetMessageHandler(&messages);
    // The database globals must exist before gDatabase is opened. FreeDatabaseGlobals at the end
    // releases them after the event loop has stopped.
    CreateDatabaseGlobals();
    gDatabase->Open(QStringLiteral("Provider=SQLite;Data Source=%1;")
                        .arg(QDir(folder).filePath(QStringLiteral("demo.db"))));
    TSchema::Prepare(*gDatabase);
    TOperator op;
    op.LoginId = QStringLiteral("sa");
    // gOperator points at a local object, so it is set back to nullptr before main returns.
    gOperator = &op;

    // fresh is true when the probe query finds no row, so only a first run with this folder drags,
    // hides and widens columns and saves the layouts.
    const bool fresh = !gDatabase->Exists(QStringLiteral("select 1 from readerskind"));
    if (!fresh) {
        // Filled by an earlier run: start the lists again (the saved layouts stay).
        gDatabase->ExecuteSql(QStringLiteral("delete from readerskind"));
        gDatabase->ExecuteSql(QStringLiteral("delete from readers"));
    }
    // Both record sets live until main returns, so the grids and the picker lambda can use their
    // data sets for the whole event loop.
    std::unique_ptr<TRecordSet> kinds = demolists::OpenReaderKinds();
    std::unique_ptr<TRecordSet> readers = demolists::OpenReaders();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("澄谷图书管理系统 - 表格演示"));
    auto* split = new QSplitter(Qt::Vertical, &window);
    // The data grid reads the reader kinds through its data source. Layout 1005 is its layout id,
    // and the footer sums BookTop.
    auto* kindGrid = new TDBGrid(split);
    kindGrid->DataSource()->SetDataSet(kinds->DataSet());
    kindGrid->SetLayoutId(1005);
    kindGrid->SetFooterVisible(true);
    kindGrid->AddFooterSum(kinds->DataSet()->FieldByName("BookTop"));
    auto* panel = new QWidget(split);
    // The table-view grid is built inside the lower panel with layout 1008 over the readers, and
    // gets a footer sum of Deposit.
    TDBGridcx* readerGrid = TDBGridcx::CreateInPanel(&window, 1008, readers->DataSet(), panel);
    readerGrid->AddFooterSum(readers->DataSet()->FieldByName("Deposit"));
    window.setCentralWidget(split);

    QToolBar* bar = window.addToolBar(QStringLiteral("工具"));
    bar->addAction(QStringLiteral("排序"), kindGrid, [kindGrid] { kindGrid->SortClick(); });
    auto* exportBtn = new QToolButton(bar);
    exportBtn->setText(QStringLiteral("导出"));
    exportBtn->setPopupMode(QToolButton::InstantPopup);
    // Each drop-down menu is built by the grid itself, and InstantPopup opens it on a plain click.
    exportBtn->setMenu(kindGrid->CreateExportMenu());
    bar->addWidget(exportBtn);
    auto* settingsBtn = new QToolButton(bar);
    settingsBtn->setText(QStringLiteral(" 设置 "));
    settingsBtn->setPopupMode(QToolButton::InstantPopup);
    settingsBtn->setMenu(kindGrid->CreateSettingsMenu());
    bar->addWidget(settingsBtn);
    // The lambda captures by reference; readers and window live until main returns. Pick uses no
    // list and layout 1010, and on OK the status bar shows the Name of the record then current.
    bar->addAction(QStringLiteral("选择读者"), &window, [&] {
        if (TPickerFrm::Pick(nullptr, readers->DataSet(), 1010, &window))
            window.statusBar()->showMessage(QStringLiteral("选中: ") +
                                            readers->DataSet()->FieldByName("Name")->AsString());
    });
    window.resize(900, 600);
    window.show();

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        // Each picture is the widget's own pixels, saved under the given name in the shots folder.
        auto save = [&](QWidget& w, const char* name) {
            w.grab().save(QDir(shots).filePath(QString::fromLatin1(name)));
        };
        // The scripted steps start 300 ms after the event loop starts, when the window has already
        // been shown.
        QTimer::singleShot(300, [&] {
            // Two clicks on the same title end in descending order, as sortThroughTheGrid shows
            // for field C.
            kindGrid->TitleClick(kindGrid->ColumnOfField(QStringLiteral("BookDays")));
            kindGrid->TitleClick(kindGrid->ColumnOfField(QStringLiteral("BookDays")));
            readers->DataSet()->SetRecNo(1);
            if (fresh) {
                // What an operator does on the first day: drag a column to the front, hide one,
                // widen one, and save both layouts.
                QHeaderView* h = kindGrid->horizontalHeader();
                // moveSection takes the visual position of JourDays's column and moves it to
                // position 0.
                h->moveSection(h->visualIndex(kindGrid->ColumnOfField(QStringLiteral("JourDays"))), 0);
                kindGrid->SetColumnVisible(kindGrid->ColumnOfField(QStringLiteral("JourTop")), false);
                readerGrid->horizontalHeader()->resizeSection(
                    readerGrid->ColumnOfField(QStringLiteral("Name")), 160);
                SetMessageHandler(nullptr);
                kindGrid->SaveLayoutClick();
                readerGrid->SaveLayoutClick();
                SetMessageHandler(&messages);
            }
            // A later run has loaded the layouts saved on the first run, so its picture gets a
            // different name.
            save(window, fresh ? "main.png" : "main-next-start.png");
            // Each handler saves a picture of the dialog it is given and accepts it, so the modal
            // call that opened it returns.
            auto picture = [&](const char* name) {
                return [&save, name](QDialog* d) {
                    save(*d, name);
                    d->accept();
                };
            };
            // The three handlers answer the next three modal dialogs in order: the sort dialog,
            // the column choice and the picker.
            testsupport::InstallModalWatcher();
            {
                testsupport::ModalScript script{picture("sort.png"), picture("columns.png"),
                                                picture("picker.png")};
                kindGrid->SortClick();
                readerGrid->PickColumnsClick();
                TPickerFrm::Pick(nullptr, readers->DataSet(), 1010, &window);
            }
            // The save hook sends the HTML export to kinds.html in the shots folder, and the open
            // hook answers yes. The spreadsheet export uses the export folder.
            gridui::SetSaveFileHook(
                [&](const QString&, const QString&) { return QDir(shots).filePath("kinds.html"); });
            gridui::SetOpenFileHook([](const QString&) { return true; });
            TGridView::SetExportFolder(shots);
            SetMessageHandler(nullptr);
            kindGrid->SaveToHtmlClick();
            readerGrid->SaveToExcelClick();
            app.quit();
        });
    }
    // "--excel DIR": the spreadsheet export with the real boxes; each box is pictured and answered.
    const int excelAt = args.indexOf(QStringLiteral("--excel"));
    // This mode runs the reader export on its own, with a timer answering every box it raises.
    if (excelAt > 0) {
        const QString out = args.value(excelAt + 1);
        QDir().mkpath(out);
        TGridView::SetExportFolder(out);
        // The timer is owned by app and polls every 500 ms. It does nothing while no modal widget
        // is active.
        auto* answer = new QTimer(&app);
        int boxes = 0;
        QObject::connect(answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            // Pictures are numbered in the order the boxes appear: box1.png, box2.png and so on.
            box->grab().save(QDir(out).filePath(QStringLiteral("box%1.png").arg(++boxes)));
            // A message box with an Ok button gets Ok clicked. Any other dialog is accepted.
            if (auto* mb = qobject_cast<QMessageBox*>(box); mb && mb->button(QMessageBox::Ok))
                mb->button(QMessageBox::Ok)->click();
            else if (auto* dlg = qobject_cast<QDialog*>(box))
                dlg->accept();
        });
        answer->start(500);
        // The export blocks inside its boxes while the polling timer answers them, then quit ends
        // app.exec.
        QTimer::singleShot(300, [&] {
            readerGrid->SaveToExcelClick();
            app.quit();
        });
    }
    const int rc = app.exec();
    // gOperator is cleared before the globals are freed.
    gOperator = nullptr;
    FreeDatabaseGlobals();
    return rc;
}
