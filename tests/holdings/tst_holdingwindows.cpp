// The book and journal windows: list windows with their tool bars, the advanced search, the
// dialogs and the pickers.
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TIsbn.h"
#include "grid/TDBGridcx.h"
#include "holdings/catalog/TCatalogTree.h"
#include "holdings/items/IHoldingList.h"
#include "holdings/items/TBookList.h"
#include "holdings/items/THoldingEditFrm.h"
#include "holdings/items/THoldingListFrm.h"
#include "holdings/items/THoldingPickFrm.h"
#include "holdings/items/THoldingSearchFrm.h"
#include "holdings/items/TJournalList.h"
#include "reports/TDefaultReports.h"
#include "reports/TProjRep.h"
#include "reports/TReporterFrm.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/support/ModalScript.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

void addNode(int id, const char* code, const char* name) {
    gDatabase->ExecuteSql(
        "insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId)values(:Id,:Code,'M',:Name,:Id,0)",
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", name)});
}

void addBook(const QString& code, const QString& name, std::optional<int> node = std::nullopt) {
    RBook b;
    b.Code = code;
    b.Name = name;
    b.CataId = node;
    QVERIFY(TBookSet::Save(b));
}

void addJournal(const QString& code, const QString& name, std::optional<int> node = std::nullopt) {
    RJournal j;
    j.Code = code;
    j.Name = name;
    j.CataId = node;
    QVERIFY(TJournalSet::Save(j));
}

QStringList toolCaptions(QToolBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(a));
        out << (b ? b->text() : a->text());
    }
    return out;
}

QStringList visibleCodes(TDataSet* ds) {
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName("Code")->AsString();
    out.sort();
    return out;
}

void typeText(QWidget* edit, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(edit, &e);
}

TzxEdit* edit(QWidget* box) {
    return qobject_cast<TzxEdit*>(box);
}

}  // namespace

class HoldingWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The two list windows: captions, grids, the first search over everything, the tree's nodes and
    // the keyword strip.
    void listWindows_data() {
        QTest::addColumn<bool>("journals");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void listWindows() {
        QFETCH(bool, journals);
        HoldingsFixture f;
        addNode(1, "1.", "文学");
        addNode(2, "2.", "历史");
        for (const auto& [code, node] : {std::pair{"A", 1}, {"B", 2}, {"C", 0}}) {
            if (journals)
                addJournal(code, QStringLiteral("名") + code, node ? std::optional<int>(node) : std::nullopt);
            else
                addBook(code, QStringLiteral("名") + code, node ? std::optional<int>(node) : std::nullopt);
        }
        THoldingListFrm* frm = journals ? THoldingListFrm::OpenJournals() : THoldingListFrm::OpenBooks();
        QCOMPARE(frm->windowTitle(), QString(journals ? "期刊资料" : "图书资料"));
        QCOMPARE(frm->Grid()->Tag(), journals ? 1004 : 1003);
        QStringList captions{"分类", "添加",        "修改", "删除", "查找",   "排序", "刷新",
                             "打印", "打印标签...", "导入", "导出", " 设置 ", "退出"};
        if (journals) captions.removeAll("查找");
        QCOMPARE(toolCaptions(frm->ToolBar()), captions);
        TDataSet* rows = frm->List()->Rows();
        QCOMPARE(visibleCodes(rows), (QStringList{"A", "B", "C"}));

        // A node chosen in the tree lists its subtree and clears the selection of rows.
        frm->Grid()->selectAll();
        auto* tree = frm->TreePane()->findChild<TCatalogTree*>();
        QVERIFY(tree);
        QVERIFY(tree->SelectByCode("2."));
        QCOMPARE(visibleCodes(rows), QStringList{"B"});
        QVERIFY(!frm->Grid()->selectionModel()->hasSelection());
        // The keyword ignores the node selected; empty lists everything.
        frm->KeywordEdit()->setText("名a");
        frm->SearchKeyword();
        QCOMPARE(visibleCodes(rows), QStringList{"A"});
        frm->KeywordEdit()->clear();
        frm->SearchKeyword();
        QCOMPARE(visibleCodes(rows), (QStringList{"A", "B", "C"}));
        // Enter in the keyword box runs the search once, not once more through a default button.
        QSignalSpy resets(frm->Grid()->model(), &QAbstractItemModel::modelReset);
        frm->SearchKeyword();
        const qsizetype perSearch = resets.count();
        QVERIFY(perSearch > 0);
        resets.clear();
        frm->KeywordEdit()->setText("名b");
        QTest::keyClick(frm->KeywordEdit(), Qt::Key_Return);
        QCOMPARE(visibleCodes(rows), QStringList{"B"});
        QCOMPARE(resets.count(), perSearch);
        frm->KeywordEdit()->clear();
        frm->SearchKeyword();

        frm->Command("分类")->trigger();
        QVERIFY(frm->TreePane()->isHidden());
        frm->close();
    }

    // "打印标签..." prints the labels of the selected rows in the grid's order, or of every listed row
    // when none is selected, on the label group.
    void listLabels_data() {
        QTest::addColumn<bool>("journals");
        QTest::newRow("books") << false;
        QTest::newRow("journals") << true;
    }
    void listLabels() {
        QFETCH(bool, journals);
        HoldingsFixture f;
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        for (const char* code : {"A", "B", "C", "D"})
            journals ? addJournal(code, QStringLiteral("刊名") + code)
                     : addBook(code, QStringLiteral("书名") + code);
        THoldingListFrm* frm = journals ? THoldingListFrm::OpenJournals() : THoldingListFrm::OpenBooks();
        TDataSet* rows = frm->List()->Rows();
        int group = 0;
        QStringList printed;
        auto capture = [&](QDialog* d) {
            auto* rep = qobject_cast<TReporterFrm*>(d);
            group = rep->GroupId();
            TDataSet* sheet = rep->Reper()->Data().dataSets.value(0);
            for (sheet->First(); !sheet->Eof(); sheet->Next())
                for (int c = 1; c <= 3; ++c)
                    printed << sheet->FieldByName(QStringLiteral("Code%1").arg(c))->AsString();
            d->reject();
        };
        {
            testsupport::ModalScript script({capture});
            frm->Command("打印标签...")->trigger();
        }
        QCOMPARE(group, TDefaultReports::kItemLabelGroup);
        // Every row in the grid's order, the last sheet row filled up with empty labels.
        QStringList listed;
        for (int r = 0; r < rows->RecordCount(); ++r)
            listed << rows->CellText(r, rows->FieldIndex("Code"));
        QCOMPARE(printed, listed + QStringList({"", ""}));

        printed.clear();
        frm->Grid()->selectRow(3);
        frm->Grid()->selectionModel()->select(frm->Grid()->model()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        {
            testsupport::ModalScript script({capture});
            frm->Command("打印标签...")->trigger();
        }
        QCOMPARE(printed, (QStringList{listed[1], listed[3], ""}));
        frm->close();
    }

    // The advanced search replaces every criterion (keyword and node too) with the boxes' values;
    // a number box that holds no number changes nothing.
    void advancedSearch() {
        HoldingsFixture f;
        TBookList list;
        THoldingWhere* where = list.Where();
        where->Set("Keyword", "k");
        where->Set("CataCode", "1.");
        {
            THoldingSearchFrm search(holdingforms::Books(), where);
            QCOMPARE(search.windowTitle(), QString("图书资料"));
            QCOMPARE(search.focusWidget(), search.Box("Code"));
            edit(search.Box("Name"))->setText("史");
            edit(search.Box("QtyTotal1"))->setText("2");
            edit(search.Box("QtyTotal2"))->setText("5");
            static_cast<TzxDateTimePicker*>(search.Box("Getdate2"))->SetAsDate(QDate(2024, 5, 31));
            search.Confirm();
            QCOMPARE(search.result(), int(QDialog::Accepted));
        }
        QCOMPARE(where->Condition(),
                 QString(" where b.Name like '%史%' escape '\\' and b.Getdate<%1 and "
                         "b.QtyLib+b.QtyLoan+b.QtyOff>=2 and b.QtyLib+b.QtyLoan+b.QtyOff<=5")
                     .arg(gDatabase->DateLiteral(QDate(2024, 6, 1))));
        {
            THoldingSearchFrm search(holdingforms::Books(), where);
            edit(search.Box("Price1"))->setText("1.2.3");
            QVERIFY_THROWS_EXCEPTION(TConvertError, search.Confirm());
        }
        QVERIFY(where->Condition().contains("QtyOff<=5"));

        TJournalList jours;
        THoldingSearchFrm search(holdingforms::Journals(), jours.Where());
        QCOMPARE(search.windowTitle(), QString("高级查找"));
        edit(search.Box("YearNo"))->setText("2023");
        search.Confirm();
        QCOMPARE(jours.Where()->Condition(), QString(" where b.YearNo like '%2023%' escape '\\'"));
    }

    // The book dialog: focus on the code, initials following the title, a new book saved as it
    // comes has one copy and today's date; the Id of the first save is kept.
    void bookDialog() {
        HoldingsFixture f;
        TBookList list;
        list.Search();
        THoldingEditFrm frm(holdingforms::Books(), TBookSet::ToValues(RBook()), [&](QVariantMap& v) {
            RBook b = TBookSet::FromValues(v);
            if (!list.SaveItem(b)) return false;
            v = TBookSet::ToValues(b);
            return true;
        });
        QCOMPARE(frm.windowTitle(), QString("图书资料"));
        QCOMPARE(frm.focusWidget(), frm.Box("Code"));
        QVERIFY(edit(frm.Box("QtyLoan"))->isReadOnly());
        QCOMPARE(edit(frm.Box("QtyTotal"))->text(), QString("1"));
        typeText(frm.Box("Name"), "红楼梦");
        QCOMPARE(edit(frm.Box("Ping"))->text(), QString("HLM"));
        frm.Confirm();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        frm.Confirm();
        QCOMPARE(gDatabase->Value("select count(*) from books").toInt(), 1);
        const RBook read = list.ReadCurrent();
        QCOMPARE(read.Name, QString("红楼梦"));
        QCOMPARE(read.QtyLib, 1);
        QCOMPARE(read.Getdate.date(), QDate::currentDate());
        QVERIFY(!read.Price);

        // A wrong check digit is pointed out, and the number is saved as typed.
        {
            TRecordingMessages boxes;
            edit(frm.Box("ISBN"))->setText("978-7-111-11111-2");
            frm.Confirm();
            QCOMPARE(boxes.Texts(), QStringList{isbn::IsbnWarning("978-7-111-11111-2")});
            QVERIFY(!boxes.Texts().first().isEmpty());
            QCOMPARE(gDatabase->Value("select ISBN from books").toString(), QString("978-7-111-11111-2"));
        }

        // A price that is no number stops "确定" and saves nothing.
        THoldingEditFrm bad(holdingforms::Books(), TBookSet::ToValues(RBook()),
                            [](QVariantMap&) { return true; });
        edit(bad.Box("Price"))->setText("1.2.3");
        QVERIFY_THROWS_EXCEPTION(TConvertError, bad.Confirm());

        // The journal dialog has no call number, and its publisher box holds free text.
        THoldingEditFrm jour(holdingforms::Journals(), TJournalSet::ToValues(RJournal()),
                             [](QVariantMap&) { return true; });
        QCOMPARE(jour.windowTitle(), QString("书刊资料"));
        QVERIFY(!jour.Box("Shou"));
        QVERIFY(jour.Box("ISSN"));
        QCOMPARE(jour.focusWidget(), jour.Box("Code"));
    }

    // The pickers: typing filters the rows read; a journal picker keeps the filter over the next
    // node's rows; choosing hands the current title over.
    void pickers() {
        HoldingsFixture f;
        addNode(1, "1.", "文学");
        addJournal("J1", "读者", 1);
        addJournal("J2", "青年文摘", 1);
        addJournal("J3", "读书");
        {
            TJournalList list;
            RJournal picked;
            list.OnPick = [&](const RJournal& j) {
                picked = j;
                return true;
            };
            THoldingPickFrm frm(holdingforms::Journals(), &list);
            QCOMPARE(frm.ChooseButton()->text(), QString("确定"));
            QVERIFY(frm.TreePane()->isHidden());
            frm.TreeCheck()->setChecked(true);
            QVERIFY(!frm.TreePane()->isHidden());
            QCOMPARE(visibleCodes(list.DataSet()), (QStringList{"J1", "J2", "J3"}));
            QTest::keyClicks(frm.KeywordEdit(), "j");
            typeText(frm.KeywordEdit(), "读");
            QCOMPARE(visibleCodes(list.DataSet()), (QStringList{}));
            frm.KeywordEdit()->setText("读");
            QCOMPARE(visibleCodes(list.DataSet()), (QStringList{"J1", "J3"}));
            frm.SelectNode("1.");
            QCOMPARE(visibleCodes(list.DataSet()), QStringList{"J1"});
            // Return in the keyword box chooses the only row left.
            QTest::keyClick(frm.KeywordEdit(), Qt::Key_Return);
            QCOMPARE(picked.Code, QString("J1"));
            QCOMPARE(frm.result(), int(QDialog::Accepted));
        }
        addBook("B1", "读者文摘");
        addBook("B2", "史记");
        TBookList list;
        list.OnPick = [](const RBook&) { return false; };
        THoldingPickFrm frm(holdingforms::Books(), &list);
        QCOMPARE(frm.ChooseButton()->text(), QString("选择"));
        QCOMPARE(frm.Grid()->Tag(), 1011);
        frm.KeywordEdit()->setText("史");
        QCOMPARE(visibleCodes(list.DataSet()), QStringList{"B2"});
        // Books drop the filter when the rows are searched again.
        frm.SelectNode("sys-all");
        QCOMPARE(visibleCodes(list.DataSet()), (QStringList{"B1", "B2"}));
        // A callback that refuses keeps the picker open.
        frm.Choose();
        QCOMPARE(frm.result(), int(QDialog::Rejected));
    }

    // Saving a title whose row was deleted meanwhile (elsewhere, or by a restore) says so and
    // writes nothing.
    void savingAVanishedRow() {
        HoldingsFixture f;
        addBook("B1", "史记");
        TBookList list;
        list.Where()->Reset();
        list.Search();
        RBook r = list.ReadCurrent();
        gDatabase->ExecuteSql("delete from books");
        r.Name = "汉书";
        QVERIFY(!list.SaveItem(r));
        QCOMPARE(f.messages.Texts(),
                 QStringList{
                     "\r\n这条记录已不存在 (已被删除, 或数据库已恢复), 修改没有保存. 请刷新列表后重试!\t"});
        QCOMPARE(gDatabase->Value("select count(*) from books").toInt(), 0);
    }
};

QObject* makeHoldingWindowTests() {
    return new HoldingWindowTests;
}

#include "tst_holdingwindows.moc"
