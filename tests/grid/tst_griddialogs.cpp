// The sort dialog, the column choice and the picker, driven through their own operations and
// through the grids with a modal script standing in for the operator.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "admin/TOperator.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "core/TRecordSet.h"
#include "grid/IViewList.h"
#include "grid/TDBGrid.h"
#include "grid/TDBGridcx.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "grid/TPickerFrm.h"
#include "grid/TSortFrm.h"
#include "grid/TxVisibleFrm.h"
#include "tests/grid/DemoLists.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

using testsupport::ModalScript;

namespace {

// A, B, C texts with captions, a memo and a hidden text (listed by the sort dialog), a calculated
// field (not listed).
void fill(TDataSet& ds) {
    // The sort dialog's expected rows list A, B, C and H, so neither the memo M nor the calculated
    // Calc is offered.
    ds.AddField(TFieldKind::Text, QStringLiteral("A"))->DisplayLabel = QStringLiteral("甲");
    ds.AddField(TFieldKind::Text, QStringLiteral("B"))->DisplayLabel = QStringLiteral("乙");
    ds.AddField(TFieldKind::Integer, QStringLiteral("C"))->DisplayLabel = QStringLiteral("丙");
    ds.AddField(TFieldKind::Memo, QStringLiteral("M"));
    ds.AddField(TFieldKind::Text, QStringLiteral("H"))->Visible = false;
    ds.AddField(TFieldKind::Integer, QStringLiteral("Calc"))->Calculated = true;
    ds.CreateDataSet();
    const struct {
        const char *a, *b;
        int c;
    } rows[] = {{"x", "2", 1}, {"y", "1", 2}, {"x", "1", 3}, {"y", "3", 4}};
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName("A")->SetAsString(QString::fromLatin1(r.a));
        ds.FieldByName("B")->SetAsString(QString::fromLatin1(r.b));
        ds.FieldByName("C")->SetAsInteger(r.c);
        ds.Post();
    }
}

// Reads by field index through CellText for each record position up to RecordCount, so the text
// follows the current sort and filter.
QString column(TDataSet& ds, const char* field) {
    QStringList out;
    const int f = ds.FieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << ds.CellText(r, f);
    return out.join(u' ');
}

// Gives one "field:direction" pair per dialog row with an empty direction for unsorted rows, for
// example "A:降序 B:升序 C: H:".
QString rowsOf(TSortFrm& dlg) {
    QStringList out;
    for (int r = 0; r < dlg.RowCount(); ++r)
        out << dlg.RowField(r) + u':' + dlg.RowDirection(r);
    return out.join(u' ');
}

// Each command the picker forwards is recorded in calls. PickItem answers with pickAnswer, so a
// test can make the list refuse a pick.
class FakeList : public IViewList {
public:
    QStringList calls;
    bool pickAnswer = true;
    void AddItem() override { calls << QStringLiteral("add"); }
    void EditItem() override { calls << QStringLiteral("edit"); }
    void RemoveItem() override { calls << QStringLiteral("remove"); }
    void RefreshItems() override {}
    void PrintItems() override {}
    bool ImportItems() override { return false; }
    bool PickItem() override {
        calls << QStringLiteral("pick");
        return pickAnswer;
    }
};

}  // namespace

class GridDialogTests : public testsupport::TestCase {
    Q_OBJECT
private slots:

    // Sorted fields move to the top in the text's order and the rest follow in field order. "h
    // desc" matches H regardless of case and is rebuilt as "H DESC"; H has no caption, so its
    // label is its name. A field without a direction, like B in "B, A DESC ", becomes ascending.
    void sortDialogReadsAndBuildsSortStrings_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("labels");
        QTest::newRow("unsorted") << ""
                                  << "A: B: C: H:"
                                  << ""
                                  << "";
        QTest::newRow("A DESC,B ASC") << "A DESC,B ASC"
                                      << "A:降序 B:升序 C: H:"
                                      << "A DESC,B ASC"
                                      << "甲 降序,乙 升序";
        QTest::newRow("order of the text") << "C ASC,A DESC"
                                           << "C:升序 A:降序 B: H:"
                                           << "C ASC,A DESC"
                                           << "丙 升序,甲 降序";
        QTest::newRow("hidden field, other case") << "h desc"
                                                  << "H:降序 A: B: C:"
                                                  << "H DESC"
                                                  << "H 降序";
        QTest::newRow("title sort text without directions") << "B, A DESC "
                                                            << "B:升序 A:降序 C: H:"
                                                            << "B ASC,A DESC"
                                                            << "乙 升序,甲 降序";
    }
    // Each data row gets a fresh dialog over a freshly filled data set, so no state carries over
    // between rows.
    void sortDialogReadsAndBuildsSortStrings() {
        QFETCH(QString, in);
        QFETCH(QString, rows);
        QFETCH(QString, out);
        QFETCH(QString, labels);
        TDataSet ds;
        fill(ds);
        TSortFrm dlg(&ds);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("排序"));
        dlg.SetSortString(in);
        QCOMPARE(rowsOf(dlg), rows);
        QCOMPARE(dlg.SortString(), out);
        QCOMPARE(dlg.SortLabels(), labels);
    }

    // Double clicks cycle the direction; the buttons move the selected row and are enabled only
    // where that is possible; a drag by the first column moves a row too.
    void sortDialogEditing() {
        TDataSet ds;
        fill(ds);
        TSortFrm dlg(&ds);
        // The first row cannot move up, so only Down is enabled.
        dlg.SelectRow(0);
        QVERIFY(!dlg.UpButton()->isEnabled());
        QVERIFY(dlg.DownButton()->isEnabled());
        QTreeWidget* list = dlg.List();
        // Emitting the signal directly acts as a double click. Row 1 (B) goes from no direction to
        // 升序, and each CycleRow steps 升序, 降序, none.
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        QCOMPARE(dlg.RowDirection(1), QStringLiteral("升序"));
        dlg.CycleRow(1);
        QCOMPARE(dlg.RowDirection(1), QStringLiteral("降序"));
        dlg.CycleRow(1);
        QCOMPARE(dlg.RowDirection(1), QString());
        // B goes back to 升序, and C is cycled twice to 降序, giving "B ASC,C DESC".
        dlg.CycleRow(1);
        dlg.CycleRow(2);
        dlg.CycleRow(2);
        QCOMPARE(dlg.SortString(), QStringLiteral("B ASC,C DESC"));
        // Two clicks on Up take C from row 2 to row 0, ahead of B. At the top, Up is disabled
        // again.
        dlg.SelectRow(2);
        QTest::mouseClick(dlg.UpButton(), Qt::LeftButton);
        QTest::mouseClick(dlg.UpButton(), Qt::LeftButton);
        QCOMPARE(dlg.SortString(), QStringLiteral("C DESC,B ASC"));
        QVERIFY(!dlg.UpButton()->isEnabled());
        dlg.SelectRow(dlg.RowCount() - 1);
        QVERIFY(!dlg.DownButton()->isEnabled());
        // After the Up moves the order is C, A, B, H, so the last row is H.
        dlg.MoveRow(dlg.RowCount() - 1, 0);  // what a drop at the top does
        QCOMPARE(dlg.RowField(0), QStringLiteral("H"));
        QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
        // Without ItemIsDropEnabled, a row cannot be dropped onto another to become its child; an
        // internal move only reorders rows.
        QVERIFY(!(list->topLevelItem(0)->flags() & Qt::ItemIsDropEnabled));
    }

    // Through the grid: A descending then B ascending sorts the rows and gives A DESC,B ASC;
    // reopening shows them on top; Cancel changes nothing; clearing every direction unsorts.
    void sortThroughTheGrid() {
        TDataSet ds;
        fill(ds);
        TDBGrid grid;
        grid.DataSource()->SetDataSet(&ds);
        {
            // The grid opens the dialog modally, and the script's handler runs on it; the cast is
            // valid because SortClick opens a TSortFrm.
            ModalScript script{[](QDialog* d) {
                auto& dlg = static_cast<TSortFrm&>(*d);
                dlg.CycleRow(0);
                dlg.CycleRow(0);  // A: 降序
                dlg.CycleRow(1);  // B: 升序
                dlg.accept();
            }};
            grid.SortClick();
        }
        QCOMPARE(ds.SortText(), QStringLiteral("A DESC,B ASC"));
        QCOMPARE(column(ds, "A") + u'|' + column(ds, "B"), QStringLiteral("y y x x|1 3 1 2"));
        // The header shows a descending sort as the caption followed by ▼.
        QCOMPARE(grid.model()->headerData(grid.ColumnOfField(QStringLiteral("A")), Qt::Horizontal).toString(),
                 QStringLiteral("甲 ▼"));

        QString shown;
        {
            // Reopening lists the sorted fields on top in sort order. The CycleRow is thrown away
            // by reject, so the sort text is kept.
            ModalScript script{[&](QDialog* d) {
                auto& dlg = static_cast<TSortFrm&>(*d);
                shown = rowsOf(dlg);
                dlg.CycleRow(0);
                dlg.reject();
            }};
            grid.SortClick();
        }
        QCOMPARE(shown, QStringLiteral("A:降序 B:升序 C: H:"));
        QCOMPARE(ds.SortText(), QStringLiteral("A DESC,B ASC"));

        {
            // A goes 降序 to none, and B goes 升序, 降序, none. With no direction left, accepting clears
            // the sort and the insertion order returns.
            ModalScript script{[](QDialog* d) {
                auto& dlg = static_cast<TSortFrm&>(*d);
                dlg.CycleRow(0);
                dlg.CycleRow(1);
                dlg.CycleRow(1);
                dlg.accept();
            }};
            grid.SortClick();
        }
        QCOMPARE(ds.SortText(), QString());
        QCOMPARE(column(ds, "C"), QStringLiteral("1 2 3 4"));
        // Title sorting carries on from the dialog's marks.
        grid.TitleClick(grid.ColumnOfField(QStringLiteral("C")));
        grid.TitleClick(grid.ColumnOfField(QStringLiteral("C")));
        QCOMPARE(column(ds, "C"), QStringLiteral("4 3 2 1"));
    }

    // Hiding every column leaves none visible and the saved layout stores each as False; Cancel
    // leaves the columns as they were.
    void columnChoiceHidesEverything() {
        testsupport::TestDatabase db;
        // The clerk holds only the column-choice and save-layout rights these steps use.
        testsupport::TOperatorScope login(QStringLiteral("clerk"), {rtColumnChoice, rtSaveLayout});
        auto kinds = demolists::OpenReaderKinds();
        TDBGridcx grid;
        grid.SetDataSet(kinds->DataSet());
        // The tag 1005 is the layout id the saved row is later looked up by in syscols (F02=1005).
        grid.SetTag(1005);
        // Moving the third logical column to the front explains why the captions start with 图书限借天数
        // and why the reloaded layout starts with BookDays.
        grid.horizontalHeader()->moveSection(2, 0);

        QStringList captions;
        {
            ModalScript script{[&](QDialog* d) {
                auto& dlg = static_cast<TxVisibleFrm&>(*d);
                for (const RColItem& item : dlg.Items())
                    captions << item.Caption;
                for (int r = 0; r < dlg.RowCount(); ++r)
                    dlg.ToggleRow(r);
                // Toggling every row and then rejecting must leave every column visible, so the
                // layout text has no False.
                dlg.reject();
            }};
            grid.PickColumnsClick();
        }
        QCOMPARE(captions,
                 (QStringList{"图书限借天数", "名称", "图书限借本数", "期刊限借本数", "期刊限借天数"}));
        QVERIFY(!grid.GetLayoutText().contains(QLatin1String("False")));

        QString title;
        int marked = 0;
        {
            // On the second opening all five rows are still marked, which proves the rejected
            // toggles were dropped.
            ModalScript script{[&](QDialog* d) {
                auto& dlg = static_cast<TxVisibleFrm&>(*d);
                title = dlg.windowTitle();
                for (int r = 0; r < dlg.RowCount(); ++r)
                    marked += dlg.RowMarked(r) ? 1 : 0;
                for (int r = 0; r < dlg.RowCount(); ++r)
                    dlg.ToggleRow(r);
                dlg.accept();
            }};
            grid.PickColumnsClick();
        }
        QCOMPARE(title, QStringLiteral("列选择"));
        QCOMPARE(marked, 5);
        for (const TGridColumn& c : grid.Columns())
            QVERIFY(!c.Visible);
        TRecordingMessages msgs;
        grid.SaveLayoutClick();
        // F06 holds the saved layout text, with one "=False" per hidden column and no "True" at
        // all.
        const QString stored =
            gDatabase->Value(QStringLiteral("select F06 from syscols where F02=1005")).toString();
        QCOMPARE(stored.count(QStringLiteral("=False")), 5);
        QVERIFY(!stored.contains(QLatin1String("True")));

        TDBGridcx later;
        later.SetDataSet(kinds->DataSet());
        // Loading layout 1005 into a new grid brings back both the hidden columns and the moved
        // order.
        later.LoadLayout(1005);
        for (const TGridColumn& c : later.Columns())
            QVERIFY(!c.Visible);
        QCOMPARE(later.Columns()[0].FieldName, QStringLiteral("BookDays"));
    }

    // The search box filters on every text field, hidden ones too; blank shows all again; an
    // apostrophe is searched for, not parsed.
    void pickerSearch() {
        testsupport::TestDatabase db;
        auto readers = demolists::OpenReaders();
        TDataSet* ds = readers->DataSet();
        // No list is given, and layout 1010 is the picker grid's tag. Tel has no column, yet the
        // search still reaches it.
        TPickerFrm picker(nullptr, ds, 1010);
        QCOMPARE(picker.windowTitle(), QStringLiteral("选择"));
        QCOMPARE(picker.SearchEdit()->objectName(), QStringLiteral("edtValue1"));
        QCOMPARE(picker.Grid()->Tag(), 1010);
        QCOMPARE(picker.Grid()->ColumnOfField(QStringLiteral("Tel")), -1);  // not on screen

        // The search filters the data set itself, so RecordCount counts only the matching readers.
        picker.SearchEdit()->setText(QStringLiteral("0000222"));
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldByName("Name")->AsString(), QStringLiteral("李四"));
        // Wildcards typed into the search box match only themselves.
        picker.SearchEdit()->setText(QStringLiteral("0000_22"));
        QCOMPARE(ds->RecordCount(), 0);
        picker.SearchEdit()->setText(QStringLiteral("0%2"));
        QCOMPARE(ds->RecordCount(), 0);
        picker.SearchEdit()->setText(QStringLiteral("计算机"));
        QCOMPARE(ds->RecordCount(), 2);
        // Text of spaces only counts as blank and brings back all three readers.
        picker.SearchEdit()->setText(QStringLiteral("   "));
        QCOMPARE(ds->RecordCount(), 3);
        TRecordingMessages msgs;
        // An apostrophe finds no reader and raises no error box.
        picker.SearchEdit()->setText(QStringLiteral("O'Neil"));
        QCOMPARE(ds->RecordCount(), 0);
        QVERIFY(msgs.boxes.isEmpty());
        picker.SearchEdit()->clear();
        QCOMPARE(ds->RecordCount(), 3);
    }

    // The menu carries the list's commands around the grid's; OK asks the list to pick and closes
    // only when it agrees; Pick reports OK.
    void pickerCommandsAndPick() {
        testsupport::TestDatabase db;
        auto kinds = demolists::OpenReaderKinds();
        FakeList list;
        TPickerFrm picker(&list, kinds->DataSet(), 1006);
        TGridMenu* menu = picker.Grid()->PopupMenuZx();
        // The list's 添加 and 修改 come before the grid's own commands and 删除 comes last, with
        // separators shown as "-".
        QCOMPARE(menu->Captions(), (QStringList{"添加", "修改", "-", "排序", "-", "列选择", "保存表格样式",
                                                "-", "导出到Excel文档", "导出到Html网页文件", "-", "删除"}));
        menu->Trigger(QStringLiteral("添加"));
        menu->Trigger(QStringLiteral("修改"));
        menu->Trigger(QStringLiteral("删除"));
        QCOMPARE(list.calls, (QStringList{"add", "edit", "remove"}));
        // The 新增 button also reaches the list's AddItem.
        for (QPushButton* b : picker.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("新增")) b->click();
        QCOMPARE(list.calls.last(), QStringLiteral("add"));

        list.pickAnswer = false;
        // When the list refuses, the dialog does not accept and its result stays Rejected; the
        // pick was still asked for.
        picker.PickCurrent();
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QCOMPARE(list.calls.last(), QStringLiteral("pick"));

        list.pickAnswer = true;
        {
            // A double click on the current row after moving to record 2 picks it; the list
            // agrees, so Pick returns true and the data set stays on that record.
            ModalScript script{[](QDialog* d) {
                auto& frm = static_cast<TPickerFrm&>(*d);
                frm.Grid()->DataSource()->DataSet()->SetRecNo(2);
                emit frm.Grid()->doubleClicked(frm.Grid()->currentIndex());
            }};
            QVERIFY(TPickerFrm::Pick(&list, kinds->DataSet(), 1006));
        }
        QCOMPARE(kinds->DataSet()->FieldByName("Name")->AsString(), QStringLiteral("临时读者"));
        // Both picker openings are rejected, so Pick returns false both with a list and without
        // one.
        ModalScript script{testsupport::Reject(), testsupport::Reject()};
        QVERIFY(!TPickerFrm::Pick(&list, kinds->DataSet(), 1006));
        QVERIFY(!TPickerFrm::Pick(nullptr, kinds->DataSet(), 1006));
    }
};

QObject* makeGridDialogTests() {
    return new GridDialogTests;
}

#include "tst_griddialogs.moc"
