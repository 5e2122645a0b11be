// The grids over a dataset: the model following local changes, title sorting, footer sums,
// keys, dataset checks, rights, the menus, the row indicator and cream rows, events.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

#include "admin/TOperator.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "core/TRecordSet.h"
#include "grid/TDBGrid.h"
#include "grid/TDBGridcx.h"
#include "grid/TDataSetModel.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

namespace {

// A, B (texts), Qty (integer), Price (float): rows in a known loaded order.
void fill(TDataSet& ds) {
    // The four fields are added before CreateDataSet opens the dataset; rows go in only after
    // that, each one through Append, the field setters and Post.
    ds.AddField(TFieldKind::Text, QStringLiteral("A"));
    ds.AddField(TFieldKind::Text, QStringLiteral("B"));
    ds.AddField(TFieldKind::Integer, QStringLiteral("Qty"));
    ds.AddField(TFieldKind::Float, QStringLiteral("Price"));
    ds.CreateDataSet();
    // The loaded order is x2, y1, x1, y3 (A then B). Qty therefore sums to 1+2+3+4 = 10 and Price
    // to 0.1+0.2+10+2.25 = 12.55, which are the figures footerSums expects.
    const struct {
        const char *a, *b;
        int qty;
        double price;
    } rows[] = {{"x", "2", 1, 0.1}, {"y", "1", 2, 0.2}, {"x", "1", 3, 10}, {"y", "3", 4, 2.25}};
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName("A")->SetAsString(QString::fromLatin1(r.a));
        ds.FieldByName("B")->SetAsString(QString::fromLatin1(r.b));
        ds.FieldByName("Qty")->SetAsInteger(r.qty);
        ds.FieldByName("Price")->SetAsFloat(r.price);
        ds.Post();
    }
    // First makes record 0 current, so each test starts on the first loaded row.
    ds.First();
}

// Joins the two chosen columns of each row into one token and the tokens with spaces, so rows
// x/"2" and y/"1" give "x2 y1". An empty cell adds nothing, so a row with only A = "z" shows as
// "z".
QString rowsOf(const QAbstractItemModel& m, int col0 = 0, int col1 = 1) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, col0).data().toString() + m.index(r, col1).data().toString();
    return out.join(u' ');
}

}  // namespace

class GridViewTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The file hooks are global to gridui, so they are cleared after each test and a counting hook
    // cannot leak into the next one.
    void cleanup() {
        gridui::SetSaveFileHook(nullptr);
        gridui::SetOpenFileHook(nullptr);
    }

    // Appends, edits, deletes, filters, sorts and batches under DisableControls reach the view
    // consistently (the tester checks every signal).
    void modelFollowsTheDataSet() {
        TDataSet ds;
        fill(ds);
        TDataSetModel model;
        // The tester is attached before SetDataSet, so it watches the binding signals too; with
        // QtTest reporting, any inconsistent signal fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetDataSet(&ds);
        // The second list gives the header titles column by column. "Gone" names no field of the
        // dataset, and its cells read as an empty string instead of failing.
        model.SetColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Gone")},
                         {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("无")});
        QCOMPARE(rowsOf(model), QStringLiteral("x2 y1 x1 y3"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("甲"));
        QCOMPARE(model.index(0, 2).data().toString(), QString());  // a field the dataset lacks

        ds.Append();
        ds.FieldByName("A")->SetAsString(QStringLiteral("z"));
        ds.Post();
        QCOMPARE(rowsOf(model), QStringLiteral("x2 y1 x1 y3 z"));
        // RecNo counts from 0, so record 1 is the "y1" row; its B becomes "9" and the row shows
        // "y9" in place.
        ds.SetRecNo(1);
        ds.FieldByName("B")->SetAsString(QStringLiteral("9"));
        ds.Post();
        QCOMPARE(rowsOf(model), QStringLiteral("x2 y9 x1 y3 z"));
        // Delete removes the current record, which is still the edited "y9" row.
        ds.Delete();
        QCOMPARE(rowsOf(model), QStringLiteral("x2 x1 y3 z"));
        // A descending orders z, y, x; B ascending then puts x1 before x2.
        ds.SetSortText(QStringLiteral("A DESC,B ASC"));
        QCOMPARE(rowsOf(model), QStringLiteral("z y3 x1 x2"));
        // z matches neither pattern and drops out; y3 stays through its B.
        ds.SetFilter(QStringLiteral("(A like '%x%') or (B like '%3%')"));
        ds.SetFiltered(true);
        QCOMPARE(rowsOf(model), QStringLiteral("y3 x1 x2"));

        // While controls are disabled, First, the Delete of y3 and the appended x0 are not pushed
        // to the model; the count is read before EnableControls.
        ds.DisableControls();
        ds.First();
        ds.Delete();
        ds.Append();
        ds.FieldByName("A")->SetAsString(QStringLiteral("x"));
        ds.FieldByName("B")->SetAsString(QStringLiteral("0"));
        ds.Post();
        QCOMPARE(model.rowCount(), 3);  // the view sees nothing until controls come back
        ds.EnableControls();
        // After EnableControls the view catches up, and the sort A DESC, B ASC puts the new x0
        // first among the x rows.
        QCOMPARE(rowsOf(model), QStringLiteral("x0 x1 x2"));
        ds.Close();
        QCOMPARE(model.rowCount(), 0);
    }

    // Current row: the view follows the dataset and the dataset follows the view.
    void currentRowFollowsBothWays() {
        TDataSet ds;
        fill(ds);
        TDBGrid grid;
        grid.DataSource()->SetDataSet(&ds);
        // Dataset to view: moving the record moves the current index to row 2.
        ds.SetRecNo(2);
        QCOMPARE(grid.currentIndex().row(), 2);
        // View to dataset: only the row of the new index carries back into RecNo.
        grid.setCurrentIndex(grid.model()->index(3, 1));
        QCOMPARE(ds.RecNo(), 3);
    }

    void titleSortText_data() {
        // Each mark is field:A or field:D and marks are separated by commas, so "A:A,B:D" means A
        // ascending, then B descending.
        QTest::addColumn<QString>("marks");  // field:A|D in marking order
        QTest::addColumn<QString>("expected");
        QTest::newRow("one ascending") << "A:A"
                                       << "A";
        // Ascending entries keep the bare name, descending ones end in " DESC " with its trailing
        // space, and entries are joined by ", ". So "A:A,B:D" becomes "A, B DESC ".
        QTest::newRow("one descending") << "A:D"
                                        << "A DESC ";
        QTest::newRow("ascending then descending") << "A:A,B:D"
                                                   << "A, B DESC ";
        QTest::newRow("descending then ascending") << "B:D,A:A"
                                                   << "B DESC , A";
        QTest::newRow("none") << ""
                              << "";
    }
    void titleSortText() {
        QFETCH(QString, marks);
        QFETCH(QString, expected);
        std::vector<sorttext::TSortEntry> entries;
        // The part before the colon is the field. Only "D" after it gives Desc, anything else
        // gives Asc. SkipEmptyParts turns the empty "none" row into no entries.
        for (const QString& m : marks.split(u',', Qt::SkipEmptyParts))
            entries.push_back({m.section(u':', 0, 0), m.section(u':', 1) == QLatin1String("D")
                                                          ? sorttext::TSortDir::Desc
                                                          : sorttext::TSortDir::Asc});
        QCOMPARE(sorttext::TitleSortText(entries), expected);
    }

    // Clicking titles cycles none, ascending, descending over several columns; the third click
    // on the only marked column gives the loaded order back.
    void titleClicksSortTheDataSet() {
        TDataSet ds;
        fill(ds);
        TDBGrid grid;
        grid.DataSource()->SetDataSet(&ds);
        // ColumnOfField maps a field name to its grid column; the sort checks below read the model
        // through these two columns.
        const int a = grid.ColumnOfField(QStringLiteral("A")), b = grid.ColumnOfField(QStringLiteral("B"));
        // One click on A (ascending) and two on B (ascending, then descending) give "A ASC,B
        // DESC", and the rows sort x2 x1 y3 y1.
        grid.TitleClick(a);
        grid.TitleClick(b);
        grid.TitleClick(b);
        QCOMPARE(ds.SortText(), QStringLiteral("A ASC,B DESC"));
        QCOMPARE(rowsOf(*grid.model(), a, b), QStringLiteral("x2 x1 y3 y1"));
        QCOMPARE(grid.model()->headerData(b, Qt::Horizontal).toString(), QStringLiteral("B ▼"));
        // The third click on B removes it. The second click on A turns it descending, and B's
        // title loses its arrow.
        grid.TitleClick(b);
        grid.TitleClick(a);
        QCOMPARE(ds.SortText(), QStringLiteral("A DESC"));
        QCOMPARE(grid.model()->headerData(a, Qt::Horizontal).toString(), QStringLiteral("A ▼"));
        QCOMPARE(grid.model()->headerData(b, Qt::Horizontal).toString(), QStringLiteral("B"));
        // The third click on A clears the last mark, so SortText is empty and the rows return to
        // the loaded order x2 y1 x1 y3.
        grid.TitleClick(a);
        QCOMPARE(ds.SortText(), QString());
        QCOMPARE(rowsOf(*grid.model(), a, b), QStringLiteral("x2 y1 x1 y3"));

        // A real click on the title does the same.
        QHeaderView* h = grid.horizontalHeader();
        // The grid is shown so header sections have real positions. The +5 puts the click inside
        // B's section, and since the sort starts empty, B ascends.
        grid.resize(400, 200);
        grid.show();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(b) + 5, 5));
        QCOMPARE(ds.SortText(), QStringLiteral("B ASC"));
        // Two quick clicks on a title are two clicks, not a double-click.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The point is mapped from the header viewport to grid coordinates because mouseDClick
        // goes to the grid's window. Counted as two clicks, A goes from none to ascending to
        // descending, after B ASC.
        const QPoint onA = h->viewport()->mapTo(&grid, QPoint(h->sectionViewportPosition(a) + 10, 5));
        QTest::mouseDClick(grid.windowHandle(), Qt::LeftButton, {}, onA);
        QCOMPARE(ds.SortText(), QStringLiteral("B ASC,A DESC"));
        ds.Close();
        // Only checks that a title click on a closed dataset does not fail; SortText is not read
        // again.
        grid.TitleClick(a);  // closed: nothing happens
    }

    void footerSums() {
        TDataSet ds;
        fill(ds);
        TDBGridcx grid;
        grid.SetDataSet(&ds);
        // Sums are requested field by field; A has none, so its footer text is empty.
        grid.AddFooterSum(ds.FieldByName("Qty"));
        grid.AddFooterSum(ds.FieldByName("Price"));
        grid.SetFooterVisible(true);
        QCOMPARE(grid.FooterText(QStringLiteral("Qty")), QStringLiteral("10"));
        QCOMPARE(grid.FooterText(QStringLiteral("Price")), QStringLiteral("12.55"));
        QCOMPARE(grid.FooterText(QStringLiteral("A")), QString());
        // Filtered to the y rows, Price sums 0.2 + 2.25 = 2.45, so the sums follow the filter.
        ds.SetFilter(QStringLiteral("A='y'"));
        ds.SetFiltered(true);
        QCOMPARE(grid.FooterText(QStringLiteral("Price")), QStringLiteral("2.45"));
        // The new y row adds 0.55, giving 3.00, which the footer shows as "3".
        ds.Append();
        ds.FieldByName("A")->SetAsString(QStringLiteral("y"));
        ds.FieldByName("Price")->SetAsFloat(0.55);
        ds.Post();
        QCOMPARE(grid.FooterText(QStringLiteral("Price")), QStringLiteral("3"));

        // Scrolled to the end, the last row shows above the footer, not under it.
        ds.SetFiltered(false);
        for (int i = 0; i < 60; ++i) {
            ds.Append();
            ds.FieldByName("Qty")->SetAsInteger(i);
            ds.Post();
        }
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.scrollToBottom();
        // The footer is found by the object name "footer". The last row's bottom, mapped from the
        // viewport to grid coordinates, must lie above the footer's top edge.
        const QWidget* footer = grid.findChild<QWidget*>(QStringLiteral("footer"));
        QVERIFY(footer && footer->isVisible());
        const QRect last = grid.visualRect(grid.model()->index(grid.model()->rowCount() - 1, 0));
        QVERIFY(last.height() > 0);
        QVERIFY(grid.viewport()->mapTo(&grid, last.bottomLeft()).y() < footer->geometry().top());
    }

    // Left and Right skip hidden columns and stop at the edges; Up and Down move the dataset;
    // every key reaches OnKeyDown.
    void arrowKeys() {
        TDataSet ds;
        fill(ds);
        TDBGrid grid;
        grid.DataSource()->SetDataSet(&ds);
        // B sits between A and Qty, so with B hidden one Left from Qty lands on A.
        grid.SetColumnVisible(grid.ColumnOfField(QStringLiteral("B")), false);
        QList<int> keys;
        // The handler records every key, including those that move nothing, so the list below also
        // shows that keys pressed at an edge reach OnKeyDown.
        grid.OnKeyDown = [&](QKeyEvent* e) { keys << e->key(); };
        grid.setCurrentIndex(grid.model()->index(0, grid.ColumnOfField(QStringLiteral("Qty"))));
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.currentIndex().column(), grid.ColumnOfField(QStringLiteral("A")));
        // A is the first visible column, so a second Left leaves the current column where it is.
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.currentIndex().column(), grid.ColumnOfField(QStringLiteral("A")));
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.currentIndex().column(), grid.ColumnOfField(QStringLiteral("Qty")));
        // Two Downs from row 0 put both the dataset and the view on row 2.
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(ds.RecNo(), 2);
        QCOMPARE(grid.currentIndex().row(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(ds.RecNo(), 1);
        // A letter key reaches OnKeyDown too, which makes seven recorded keys in press order.
        QTest::keyClick(&grid, Qt::Key_A);
        QCOMPARE(keys, (QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
                                   Qt::Key_Up, Qt::Key_A}));
    }

    void sortRefusedWithoutOpenData_data() {
        // "db" selects TDBGrid and "cx" TDBGridcx. The state nosource clears the data source,
        // nodataset binds no dataset, and closed binds a dataset that is never created.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        // Each case expects its own exact text. The table grid is bound through SetDataSet only,
        // so it has no nosource case.
        QTest::newRow("data grid, no data source")
            << "db"
            << "nosource"
            << "系统错误: 没有为DBGrid指定DataSource对象,请与作者联系!";
        QTest::newRow("data grid, no dataset")
            << "db"
            << "nodataset"
            << "系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!";
        QTest::newRow("data grid, closed") << "db"
                                           << "closed"
                                           << "系统提示: 请先打开数据再操作!";
        QTest::newRow("table grid, no dataset")
            << "cx"
            << "nodataset"
            << "系统错误: 没有为TzxGridcx.DataSource指定DataSet对象,请与作者联系!";
        QTest::newRow("table grid, closed") << "cx"
                                            << "closed"
                                            << "系统提示: 请先打开数据再操作!";
    }
    void sortRefusedWithoutOpenData() {
        QFETCH(QString, grid);
        QFETCH(QString, state);
        QFETCH(QString, message);
        // Collects every message shown while it lives; each recorded text is wrapped in "\r\n"
        // before and "\t" after.
        TRecordingMessages msgs;
        // The field is added but CreateDataSet is never called, so this dataset stays closed.
        TDataSet closed;
        closed.AddField(TFieldKind::Text, QStringLiteral("A"));
        TDataSet* bound = state == QLatin1String("closed") ? &closed : nullptr;
        // Both grid types are held through their TGridView base, so one SortClick call covers
        // both.
        std::unique_ptr<TGridView> view;
        if (grid == QLatin1String("db")) {
            auto* g = new TDBGrid;
            view.reset(g);
            if (state == QLatin1String("nosource"))
                g->SetDataSource(nullptr);
            else
                g->DataSource()->SetDataSet(bound);
        } else {
            auto* g = new TDBGridcx;
            view.reset(g);
            g->SetDataSet(bound);
        }
        // With no open data, the sort shows exactly one message and nothing else.
        view->SortClick();
        QCOMPARE(msgs.Texts(), QStringList{QStringLiteral("\r\n") + message + QStringLiteral("\t")});
    }

    // Each guarded command shows the refusal with its number and goes no further; no operator
    // at all is refused the same way; the right lets it through.
    void rightsRefusals_data() {
        // command selects the menu action to run; right is the number expected in the refusal
        // text, and both exports share one right.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("right");
        QTest::newRow("column choice") << "columns" << int(rtColumnChoice);
        QTest::newRow("save layout") << "layout" << int(rtSaveLayout);
        QTest::newRow("excel") << "excel" << int(rtExport);
        QTest::newRow("html") << "html" << int(rtExport);
    }
    void rightsRefusals() {
        QFETCH(QString, command);
        QFETCH(int, right);
        testsupport::TestDatabase db;
        TDataSet ds;
        fill(ds);
        TDBGrid grid;
        grid.DataSource()->SetDataSet(&ds);
        int dialogs = 0, saves = 0;
        // Counts save prompts and answers each with an empty name.
        gridui::SetSaveFileHook([&](const QString&, const QString&) {
            ++saves;
            return QString();
        });
        QTemporaryDir dir;
        // Exports are pointed at the temporary folder, so a written file shows up as a non-empty
        // folder.
        TGridView::SetExportFolder(dir.path());
        auto run = [&] {
            if (command == QLatin1String("columns")) grid.PickColumnsClick();
            if (command == QLatin1String("layout")) grid.SaveLayoutClick();
            if (command == QLatin1String("excel")) grid.SaveToExcelClick();
            if (command == QLatin1String("html")) grid.SaveToHtmlClick();
        };
        const QString refusal =
            QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right);
        // The first pass has no operator. The second has an operator whose rights list has right -
        // 1 but not right itself. Both must give the one refusal that carries the number.
        for (bool loggedIn : {false, true}) {
            TRecordingMessages msgs;
            auto op = loggedIn
                          ? std::make_unique<testsupport::TOperatorScope>(
                                QStringLiteral("clerk"), QList<int>{10002, 10003, 10005, 10007} << right - 1)
                          : std::make_unique<testsupport::TOperatorScope>(nullptr);
            run();
            QCOMPARE(msgs.Texts(), QStringList{refusal});
        }
        // The refused commands opened no save prompt, wrote no file and stored no layout row in
        // syscols.
        QCOMPARE(saves, 0);
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(!gDatabase->Exists(QStringLiteral("select F02 from syscols")));

        // Now the operator holds just this right.
        testsupport::TOperatorScope allowed(QStringLiteral("clerk"), {right});
        TRecordingMessages msgs;
        // Any question is answered with Cancel. For column choice, ModalScript rejects the dialog
        // that opens and counts it.
        msgs.answers << TMsgResult::Cancel;
        testsupport::ModalScript columns(command == QLatin1String("columns")
                                             ? QList<testsupport::ModalScript::Step>{[&](QDialog* d) {
                                                   ++dialogs;
                                                   d->reject();
                                               }}
                                             : QList<testsupport::ModalScript::Step>{});
        run();
        QVERIFY(!msgs.Texts().contains(refusal));
        // Exactly one effect must appear: the column dialog, a save prompt, a file in the folder,
        // or the layout-saved message.
        QCOMPARE(dialogs + saves + (QDir(dir.path()).isEmpty() ? 0 : 1) +
                     (msgs.Texts().contains(QStringLiteral("\r\n列样式保存成功.\t")) ? 1 : 0),
                 1);
        // The export folder is set statically on TGridView, so it is cleared before the temporary
        // folder is removed.
        TGridView::SetExportFolder(QString());
    }

    void menusInTheirOrder() {
        TDBGrid grid;
        // Captions come in display order, with "-" for separators: the sort item, the two settings
        // items, then the two export items.
        QCOMPARE(grid.PopupMenuZx()->Captions(), (QStringList{"排序", "-", "列选择", "保存表格样式", "-",
                                                              "导出到Excel文档", "导出到Html网页文件"}));
        TDBGridcx gridcx;
        QCOMPARE(gridcx.PopupMenuZx()->Captions(), grid.PopupMenuZx()->Captions());
        QWidget owner;
        // g2 belongs to owner, and the export menu it creates takes owner as its parent, not the
        // grid.
        auto* g2 = new TDBGrid(&owner);
        TGridMenu* exportMenu = g2->CreateExportMenu();
        TGridMenu* settingsMenu = g2->CreateSettingsMenu();
        QCOMPARE(exportMenu->parent(), &owner);
        QCOMPARE(exportMenu->Captions(), (QStringList{"导出到Excel文档", "导出到Html网页文件"}));
        QCOMPARE(settingsMenu->Captions(), (QStringList{"列选择", "保存表格样式"}));
        // The settings menu runs the grid's guarded command.
        TRecordingMessages msgs;
        // No operator is in scope here, so the save-layout item gives the rights refusal with its
        // number.
        QVERIFY(settingsMenu->Trigger(QStringLiteral("保存表格样式")));
        QCOMPARE(msgs.Texts(),
                 QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10006).\t")});
        // A tool-bar button opens the grid menu at its lower-left corner.
        QPushButton button(QStringLiteral("设置"), &owner);
        // The button sits at a fixed place in a shown window, so its global position is real.
        button.setGeometry(40, 30, 80, 24);
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        g2->PopupButtonClick(&button);
        QVERIFY(g2->PopupMenuZx()->isVisible());
        // The menu appears at the button's lower-left corner: the local point (0, height), mapped
        // to global coordinates.
        QCOMPARE(g2->PopupMenuZx()->pos(), button.mapToGlobal(QPoint(0, button.height())));
        g2->PopupMenuZx()->hide();
        // Trigger still finds the export caption after the grid is deleted.
        delete g2;  // the menus stay with the window and do nothing now
        QVERIFY(exportMenu->Trigger(QStringLiteral("导出到Excel文档")));
    }

    // The row indicator: "序号" above, numbers from 1, the current row bold, at least 30 pixels;
    // cream on the first, third ... rows unless selected.
    void indicatorAndCreamRows() {
        TDataSet ds;
        fill(ds);
        TDBGridcx grid;
        grid.SetDataSet(&ds);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The table grid shows the indicator by default, with its title and at least 30 pixels of
        // width.
        QVERIFY(grid.IndicatorVisible());
        QCOMPARE(grid.IndicatorTitle(), QStringLiteral("序号"));
        QVERIFY(grid.verticalHeader()->width() >= 30);
        // The vertical header numbers rows from 1, so row 0 shows 1.
        QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toInt(), 1);
        // Record 2 becomes current. Only its header font comes back bold; other rows return no
        // font.
        ds.SetRecNo(2);
        QVERIFY(grid.model()->headerData(2, Qt::Vertical, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!grid.model()->headerData(0, Qt::Vertical, Qt::FontRole).isValid());

        // One grab serves every sample. Each sample point is 3 pixels in from the right and 2 down
        // inside the B cell, mapped to grid coordinates and scaled by the image's device pixel
        // ratio.
        const QImage img = grid.grab().toImage();
        auto pixelOfRow = [&](int row) {
            const QRect r =
                grid.visualRect(grid.model()->index(row, grid.ColumnOfField(QStringLiteral("B"))));
            const QPoint p = grid.viewport()->mapTo(&grid, r.topLeft() + QPoint(r.width() - 3, 2));
            return img.pixelColor(p * img.devicePixelRatio()).rgb();
        };
        // Cream is RGB 255, 251, 240. Rows 0 and 2 are the cream rows, but row 2 is current and
        // selected, so it is painted as selected instead.
        QCOMPARE(pixelOfRow(0), QColor(255, 251, 240).rgb());
        QVERIFY(pixelOfRow(1) != QColor(255, 251, 240).rgb());
        QVERIFY(pixelOfRow(2) != QColor(255, 251, 240).rgb());  // selected
        QCOMPARE(pixelOfRow(3) == QColor(255, 251, 240).rgb(), false);
    }

    // The grid lays each cell's text out once: cells look exactly as the style paints them, with
    // left and right alignment, text cut to its column with an ellipsis, a text of two lines,
    // empty cells, the selected row and the cream rows.
    void cellsPaintAsTheStyleDoes() {
        // Two extra rows: a long Chinese title with an empty B, and a two-line A with a long Latin
        // B. Both get Qty 123456.
        TDataSet ds;
        fill(ds);
        const struct {
            const char *a, *b;
        } more[] = {{"中国图书馆分类法简表第五版修订本", ""},
                    {"第一行\n第二行", "Long Latin title, cut to fit"}};
        for (const auto& r : more) {
            ds.Append();
            ds.FieldByName("A")->SetAsString(QString::fromUtf8(r.a));
            ds.FieldByName("B")->SetAsString(QString::fromUtf8(r.b));
            ds.FieldByName("Qty")->SetAsInteger(123456);
            ds.Post();
        }
        TDBGridcx grid;
        grid.SetDataSet(&ds);
        // Every column is set to 70 pixels, so the long titles and the number must be cut with an
        // ellipsis.
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            grid.horizontalHeader()->resizeSection(c, 70);
        grid.resize(400, 250);
        // Making record 1 current gives a selected row in both grabs.
        ds.SetRecNo(1);
        const QImage ours = grid.grab().toImage();
        // The grid's own delegate is kept, and the grid is painted once with it and once with a
        // plain QStyledItemDelegate before it is put back. The two images must match pixel for
        // pixel.
        QAbstractItemDelegate* lean = grid.itemDelegate();
        QStyledItemDelegate styled;
        grid.setItemDelegate(&styled);
        const QImage theStyles = grid.grab().toImage();
        grid.setItemDelegate(lean);
        QCOMPARE(ours, theStyles);
    }

    void tableGridEvents() {
        TDataSet ds;
        fill(ds);
        TDBGridcx grid;
        grid.SetDataSet(&ds);
        grid.resize(500, 300);
        grid.show();
        QStringList seen;
        // Each handler appends a tag to seen, so the order of events can be checked afterwards.
        grid.OnCellClick = [&](TField* f) { seen << QStringLiteral("click ") + f->FieldName(); };
        grid.OnDblClick = [&](QObject*) { seen << QStringLiteral("dbl"); };
        grid.OnCellDblClick = [&](TField* f) { seen << QStringLiteral("celldbl ") + f->FieldName(); };
        grid.OnSelectChanged = [&](bool selected) { seen << QStringLiteral("select %1").arg(selected); };
        grid.OnFocusedItemChanged = [&](QObject*) { seen << QStringLiteral("focused"); };
        // The rectangle of row 1's Qty cell is in viewport coordinates, which is what clicks on
        // the viewport use.
        const QRect cell = grid.visualRect(grid.model()->index(1, grid.ColumnOfField(QStringLiteral("Qty"))));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(ds.RecNo(), 1);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(seen.contains(QStringLiteral("select 1")));
        QVERIFY(seen.contains(QStringLiteral("focused")));
        QVERIFY(seen.contains(QStringLiteral("click Qty")));
        // The grid-level double-click comes before the cell-level one.
        QVERIFY(seen.indexOf(QStringLiteral("dbl")) < seen.indexOf(QStringLiteral("celldbl Qty")));
        // Only the clicked row is selected, while RowCount still reports all 4 rows.
        QCOMPARE(grid.SelectedCount(), 1);
        QCOMPARE(grid.RowCount(), 4);
    }

    void createInPanel() {
        testsupport::TestDatabase db;
        TDataSet ds;
        fill(ds);
        QWidget window;
        auto* panel = new QWidget(&window);
        // Takes the window, the tag 1037, the dataset and the panel. The grid becomes a child of
        // the panel and sits in its layout, with the indicator on and whole-row selection.
        TDBGridcx* grid = TDBGridcx::CreateInPanel(&window, 1037, &ds, panel);
        QCOMPARE(grid->parentWidget(), panel);
        QCOMPARE(grid->Tag(), 1037);
        QCOMPARE(grid->DataSet(), &ds);
        QVERIFY(panel->layout() && panel->layout()->indexOf(grid) >= 0);
        QVERIFY(grid->IndicatorVisible());
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    // Without a saved layout the widths follow the rows as they arrive: a code and a date are
    // never cut, the long title gives way in a narrow grid; a saved layout keeps its widths.
    void widthsFromTheContent() {
        testsupport::TestDatabase db;
        TDataSet ds;
        // Code and Due declare a DisplayWidth of 4, well below their content; Name declares 20.
        ds.AddField(TFieldKind::Text, QStringLiteral("Code"), 50)->DisplayWidth = 4;
        ds.AddField(TFieldKind::Text, QStringLiteral("Name"), 200)->DisplayWidth = 20;
        ds.AddField(TFieldKind::DateTime, QStringLiteral("Due"))->DisplayWidth = 4;
        ds.CreateDataSet();
        TDBGrid grid;
        grid.resize(300, 200);
        grid.DataSource()->SetDataSet(&ds);
        grid.LoadLayout(4711);
        ds.Append();
        ds.FieldByName("Code")->SetAsString(QStringLiteral("B2026-000123"));
        ds.FieldByName("Name")->SetAsString(QString(60, QChar(u'书')));
        ds.FieldByName("Due")->SetValue(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
        ds.Post();
        // Pending events run before any width is read.
        QCoreApplication::processEvents();
        const QFontMetrics fm(grid.font());
        auto width = [&grid](int column) { return grid.horizontalHeader()->sectionSize(column); };
        // The Code and Due columns must be wider than their texts. Name, 60 characters long, is
        // narrower than its text yet at least 120 pixels in the 300-pixel grid.
        QVERIFY(width(0) > fm.horizontalAdvance(QStringLiteral("B2026-000123")));
        QVERIFY(width(2) > fm.horizontalAdvance(ds.FieldByName("Due")->DisplayText()));
        QVERIFY(width(1) < fm.horizontalAdvance(ds.FieldByName("Name")->AsString()));
        QVERIFY(width(1) >= 120);

        // The layout fixes the widths at 40, 50 and 60, and a longer code added afterwards leaves
        // Code at 40.
        QVERIFY(grid.ApplyLayoutText(QStringLiteral("Code=True40\r\nName=True50\r\nDue=True60")));
        ds.Append();
        ds.FieldByName("Code")->SetAsString(QStringLiteral("B2026-000124-LONGER"));
        ds.Post();
        QCoreApplication::processEvents();
        QCOMPARE(width(0), 40);
        QCOMPARE(width(1), 50);
    }
};

// Returns a new test object that the caller owns.
QObject* makeGridViewTests() {
    return new GridViewTests;
}

#include "tst_gridview.moc"
