// The classification catalogue: codes, updates, delete refusals, the basic classes, the lazy tree
// and the catalogue window with its node dialog, on both engines.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include "core/TDatabase.h"
#include "holdings/catalog/TCatalogEditFrm.h"
#include "holdings/catalog/TCatalogSet.h"
#include "holdings/catalog/TCatalogTree.h"
#include "holdings/common/TzxLookupEdit.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/support/ModalScript.h"
#include "widgets/TzxEdit.h"

using testsupport::ModalScript;
using testsupport::TestDatabase;

namespace {

RCatalog add(const QString& mark, const QString& name, int prtId = 0) {
    RCatalog r;
    r.Mark = mark;
    r.Name = name;
    r.PrtId = prtId;
    if (!TCatalogSet::Insert(r)) qFatal("catalogue node not added");
    return r;
}

int count() {
    return gDatabase->Value(QStringLiteral("select count(*) from catalogs")).toInt();
}

QString nameOf(int id) {
    return gDatabase->Value(QStringLiteral("select Name from catalogs where Id=:Id"), {DBParam("Id", id)})
        .toString();
}

QStringList texts(QTreeWidgetItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

QAction* tool(TCatalogEditFrm& frm, const QString& caption) {
    for (QAction* a : frm.ToolBar()->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// A node-dialog step: fills the three boxes and confirms.
ModalScript::Step fillNode(const QString& mark, const QString& name, const QString& note = QString(),
                           bool continuous = false) {
    return [=](QDialog* d) {
        auto* frm = testsupport::As<TCatalogEditFrm>(d);
        frm->MarkEdit()->setText(mark);
        frm->NameEdit()->setText(name);
        frm->NoteEdit()->setText(note);
        frm->ContinuousBox()->setChecked(continuous);
        frm->Confirm();
    };
}

}  // namespace

class CatalogTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each node's code is its parent's code, its own SlfId and a full stop; keys are max + 1.
    void insertGivesPathCodes() {
        TestDatabase db;
        RCatalog first = add("I", "文学");
        QCOMPARE(first.Id, 1);
        QCOMPARE(first.SlfId, 1);
        QCOMPARE(first.Code, QString("1."));
        // Gaps left by other rows: the next SlfId is 5.
        gDatabase->ExecuteSql(
            "insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values (7, '4.', 'K', "
            "'历史', 4, 0)");
        RCatalog child = add("I2", "中国文学", first.SlfId);
        QCOMPARE(child.Id, 8);
        QCOMPARE(child.SlfId, 5);
        QCOMPARE(child.Code, QString("1.5."));
        RCatalog grandchild = add("I24", "小说", child.SlfId);
        QCOMPARE(grandchild.Code, QString("1.5.6."));
        QCOMPARE(gDatabase->Value("select PrtId from catalogs where Id=:Id", {DBParam("Id", grandchild.Id)}),
                 QVariant(5));

        // A parent deleted meanwhile: nothing is stored, so no node hangs where no tree shows it.
        RCatalog orphan;
        orphan.Name = "孤儿";
        orphan.PrtId = 99;
        const int before = count();
        QVERIFY(!TCatalogSet::Insert(orphan));
        QCOMPARE(count(), before);
        QCOMPARE(orphan.Id, 0);
    }

    // Update changes mark, name and note only; a node that is gone gives false.
    void updateChangesTextsOnly() {
        TestDatabase db;
        RCatalog r = add("I", "文学");
        RCatalog changed = r;
        changed.Mark = "I'";
        changed.Name = "文学'作品";
        changed.Note = "注";
        changed.Code = "9.";
        changed.SlfId = 9;
        QVERIFY(TCatalogSet::Update(changed));
        TCatalogSet set;
        set.OpenAll();
        const RCatalog read = set.ReadCurrent();
        QCOMPARE(read.Mark, QString("I'"));
        QCOMPARE(read.Name, QString("文学'作品"));
        QCOMPARE(read.Path, QString("文学'作品"));
        QCOMPARE(read.Note, QString("注"));
        QCOMPARE(read.Code, QString("1."));
        QCOMPARE(read.SlfId, 1);
        changed.Id = 42;
        QVERIFY(!TCatalogSet::Update(changed));
    }

    // A node with children is not deleted (the delete is rolled back); a leaf is; an unknown Id
    // deletes nothing.
    void removeRefusesParents() {
        TestDatabase db;
        RCatalog parent = add("I", "文学");
        RCatalog leaf = add("I2", "中国文学", parent.SlfId);
        QVERIFY(!TCatalogSet::Remove(parent.Id, parent.SlfId));
        QCOMPARE(count(), 2);
        QCOMPARE(nameOf(parent.Id), QString("文学"));
        QVERIFY(!gDatabase->InTransaction());
        QVERIFY(!TCatalogSet::Remove(99, 99));
        QVERIFY(TCatalogSet::Remove(leaf.Id, leaf.SlfId));
        QVERIFY(TCatalogSet::Remove(parent.Id, parent.SlfId));
        QCOMPARE(count(), 0);
    }

    // The basic classes go in once, in order, as top-level nodes; never over existing nodes.
    void starterClassesOnce() {
        TestDatabase db;
        QCOMPARE(TCatalogSet::AddStarterClasses(), 22);
        TCatalogSet set;
        set.OpenAll();
        QCOMPARE(set.DataSet()->RecordCount(), 22);
        set.DataSet()->Last();
        const RCatalog z = set.ReadCurrent();
        QCOMPARE(z.Mark, QString("Z"));
        QCOMPARE(z.Name, QString("综合性图书"));
        QCOMPARE(z.Code, QString("22."));
        QCOMPARE(z.PrtId, 0);
        QCOMPARE(TCatalogSet::AddStarterClasses(), 0);
        QCOMPARE(count(), 22);

        gDatabase->ExecuteSql("delete from catalogs");
        add("X1", "自建");
        QCOMPARE(TCatalogSet::AddStarterClasses(), 0);
        QCOMPARE(count(), 1);
    }

    // Look-up by mark: case and blanks around it ignored, exact otherwise.
    void findByMark() {
        TestDatabase db;
        RCatalog i = add("I", "文学");
        add("I2", "中国文学", i.SlfId);
        const QList<RCatalog> found = TCatalogSet::FindByMark(" i2 ");
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].Name, QString("中国文学"));
        QCOMPARE(found[0].Code, QString("1.2."));
        QVERIFY(TCatalogSet::FindByMark("I9").isEmpty());
    }

    // Only the root's children are loaded; deeper nodes show their marker and load on expanding.
    void treeLoadsLazily() {
        TestDatabase db;
        RCatalog a = add("I", "文学");
        RCatalog b = add("I2", "中国文学", a.SlfId);
        add("I24", "小说", b.SlfId);
        add("K", "历史");
        TCatalogTree tree;
        tree.Reload();
        QTreeWidgetItem* root = tree.Root();
        QCOMPARE(root->text(0), QString("中图分类简表"));
        QCOMPARE(TCatalogTree::Record(root).Code, QString("sys-all"));
        QCOMPARE(TCatalogTree::Record(root).Id, -1);
        QVERIFY(root->isExpanded());
        QCOMPARE(texts(root), (QStringList{"I文学", "K历史"}));
        QTreeWidgetItem* ai = child(root, "I文学");
        QCOMPARE(ai->childCount(), 0);
        QCOMPARE(ai->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        QVERIFY(child(root, "K历史")->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator);
        QVERIFY(tree.HasChildren(ai));
        QVERIFY(!tree.SelectByCode("1.2."));

        ai->setExpanded(true);
        QCOMPARE(texts(ai), QStringList{"I2中国文学"});
        QCOMPARE(ai->child(0)->childCount(), 0);

        QSignalSpy spy(&tree, &TCatalogTree::SelectionChanged);
        QVERIFY(tree.SelectByCode("1.2."));
        QCOMPARE(spy.last().at(0).toString(), QString("1.2."));
        QCOMPARE(tree.SelectedRecord()->Name, QString("中国文学"));
        tree.setCurrentItem(root);
        QCOMPARE(spy.last().at(0).toString(), QString("sys-all"));

        // After a reload only the top level can be found again.
        QVERIFY(tree.SelectByCode("1."));
        tree.RefreshKeepSelection();
        QCOMPARE(tree.SelectedCode(), QString("1."));
        child(tree.Root(), "I文学")->setExpanded(true);
        QVERIFY(tree.SelectByCode("1.2."));
        tree.RefreshKeepSelection();
        QCOMPARE(tree.currentItem(), nullptr);
    }
};

class CatalogWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // "添加" under the selected node: the dialog shows the parent and its mark; continuous mode
    // keeps it open for the next sibling; the nodes appear under the parent, after the children it
    // had before (which were not loaded yet).
    void addNodesContinuously() {
        HoldingsFixture f;
        RCatalog a = add("I", "文学");
        add("I1", "文学理论", a.SlfId);
        TCatalogEditFrm frm(nullptr);
        frm.Tree()->Reload();
        QVERIFY(frm.Tree()->SelectByCode("1."));
        QVERIFY(!tool(frm, "选择")->isEnabled());
        bool shownOk = false;
        ModalScript script({[&](QDialog* d) {
            auto* node = testsupport::As<TCatalogEditFrm>(d);
            shownOk = node->ParentLabel()->text() == "I文学" && node->MarkEdit()->text() == "I" &&
                      node->ContinuousBox()->isVisibleTo(node) && node->NameEdit()->text().isEmpty();
            fillNode("I2", "中国文学", "", true)(d);
            QVERIFY(d->isVisible());
            QCOMPARE(node->MarkEdit()->text(), QString());
            QCOMPARE(node->ParentLabel()->text(), QString("I文学"));
            fillNode("I3", "各国文学")(d);
        }});
        tool(frm, "添加")->trigger();
        QVERIFY(shownOk);
        QTreeWidgetItem* ai = frm.Tree()->currentItem();
        QCOMPARE(texts(ai), (QStringList{"I1文学理论", "I2中国文学", "I3各国文学"}));
        QVERIFY(ai->isExpanded());
        QCOMPARE(gDatabase->Value("select Code from catalogs where Name='各国文学'").toString(),
                 QString("1.4."));

        // With the root selected the node goes to the top level.
        frm.Tree()->setCurrentItem(frm.Tree()->Root());
        ModalScript top({fillNode("K", "历史")});
        tool(frm, "添加")->trigger();
        QCOMPARE(gDatabase->Value("select PrtId from catalogs where Name='历史'"), QVariant(0));
        QCOMPARE(texts(frm.Tree()->Root()).last(), QString("K历史"));

        // Cancelling adds nothing.
        ModalScript cancel({testsupport::Reject()});
        tool(frm, "添加")->trigger();
        QCOMPARE(count(), 5);
    }

    // "修改" shows the parent's text, no continuous box, and changes the node in place.
    void editNode() {
        HoldingsFixture f;
        RCatalog a = add("I", "文学");
        add("I2", "中国文学", a.SlfId);
        TCatalogEditFrm frm(nullptr);
        frm.Tree()->Reload();
        child(frm.Tree()->Root(), "I文学")->setExpanded(true);
        QVERIFY(frm.Tree()->SelectByCode("1.2."));
        bool shownOk = false;
        ModalScript script({[&](QDialog* d) {
            auto* node = testsupport::As<TCatalogEditFrm>(d);
            shownOk = node->ParentLabel()->text() == "I文学" && node->MarkEdit()->text() == "I2" &&
                      !node->ContinuousBox()->isVisibleTo(node) && node->focusWidget() == node->MarkEdit();
            fillNode("I21", "中国文学作品", "注")(d);
        }});
        tool(frm, "修改")->trigger();
        QVERIFY(shownOk);
        QCOMPARE(frm.Tree()->currentItem()->text(0), QString("I21中国文学作品"));
        QCOMPARE(frm.Tree()->SelectedRecord()->Note, QString("注"));
        QCOMPARE(gDatabase->Value("select Mark from catalogs where Code='1.2.'").toString(), QString("I21"));
    }

    // The refusals and the confirmation of "删除"; after a delete the previous sibling is selected.
    void deleteNode() {
        HoldingsFixture f;
        RCatalog a = add("I", "文学");
        add("I2", "中国文学", a.SlfId);
        add("J", "艺术");
        add("K", "历史");
        TCatalogEditFrm frm(nullptr);
        frm.Tree()->Reload();
        tool(frm, "删除")->trigger();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n请选择要删除的分类\t"));
        frm.Tree()->SelectByCode("1.");
        tool(frm, "删除")->trigger();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n该分类下有子类, 不能删除!\t"));
        frm.Tree()->setCurrentItem(frm.Tree()->Root());
        tool(frm, "删除")->trigger();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n该分类下有子类, 不能删除!\t"));

        frm.Tree()->SelectByCode("4.");
        f.messages.answers = {TMsgResult::Cancel};
        tool(frm, "删除")->trigger();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n确定要删除 K历史 吗?"));
        QCOMPARE(count(), 4);
        tool(frm, "删除")->trigger();
        QCOMPARE(count(), 3);
        QCOMPARE(texts(frm.Tree()->Root()), (QStringList{"I文学", "J艺术"}));
        QCOMPARE(frm.Tree()->SelectedCode(), QString("3."));

        // An only child: the parent is selected; the first of several: its next sibling.
        frm.Tree()->SelectByCode("1.");
        frm.Tree()->currentItem()->setExpanded(true);
        frm.Tree()->SelectByCode("1.2.");
        tool(frm, "删除")->trigger();
        QCOMPARE(frm.Tree()->SelectedCode(), QString("1."));
        QVERIFY(!frm.Tree()->HasChildren(frm.Tree()->currentItem()));
        tool(frm, "删除")->trigger();
        QCOMPARE(frm.Tree()->SelectedCode(), QString("3."));
        QCOMPARE(count(), 1);

        // Another workstation added a child meanwhile: the delete is refused and said so.
        gDatabase->ExecuteSql(
            "insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values (20, '3.20.', "
            "'J1', '绘画', 20, 3)");
        tool(frm, "删除")->trigger();
        QCOMPARE(count(), 2);
        QVERIFY(f.messages.Texts().last().startsWith("\r\n删除失败"));
    }

    // The root of an empty catalogue: confirming the delete changes nothing.
    void deleteRootOfEmptyCatalogue() {
        HoldingsFixture f;
        TCatalogEditFrm frm(nullptr);
        frm.Tree()->Reload();
        frm.Tree()->setCurrentItem(frm.Tree()->Root());
        tool(frm, "删除")->trigger();
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n确定要删除 中图分类简表 吗?"});
        QCOMPARE(frm.Tree()->topLevelItemCount(), 1);
        QCOMPARE(count(), 0);
    }

    // The window needs right 1001; on an empty catalogue it offers the basic classes once.
    void showWindowRightAndStarter() {
        HoldingsFixture f;
        f.op.LoginId = "clerk";
        f.op.Rights = ",10002,";
        QVERIFY(!TCatalogEditFrm::Open());
        QCOMPARE(f.messages.Texts(),
                 QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(1001).\t"});

        f.op.LoginId = "sa";
        f.messages.Clear();
        f.messages.answers = {TMsgResult::No};
        int shownNodes = -1;
        ModalScript declined({[&](QDialog* d) {
            shownNodes = testsupport::As<TCatalogEditFrm>(d)->Tree()->Root()->childCount();
            d->reject();
        }});
        QVERIFY(!TCatalogEditFrm::Open());
        QCOMPARE(shownNodes, 0);
        QCOMPARE(f.messages.boxes.size(), 1);
        QCOMPARE(f.messages.boxes[0].kind, TMsgKind::Question);

        ModalScript accepted({[&](QDialog* d) {
            shownNodes = testsupport::As<TCatalogEditFrm>(d)->Tree()->Root()->childCount();
            d->reject();
        }});
        QVERIFY(!TCatalogEditFrm::Open());
        QCOMPARE(shownNodes, 22);
        QCOMPARE(f.messages.boxes.size(), 2);
        ModalScript again({testsupport::Reject()});
        TCatalogEditFrm::Open();
        QCOMPARE(f.messages.boxes.size(), 2);
        QCOMPARE(count(), 22);
    }

    // Picking: "选择" hands the node over and closes with OK; a double click picks a node without
    // children, and only expands one with children. The catalogue box takes the picked node.
    void pickNode() {
        HoldingsFixture f;
        RCatalog a = add("I", "文学");
        add("I2", "中国文学", a.SlfId);
        add("K", "历史");
        TzxLookupEdit box;
        ModalScript script({[](QDialog* d) {
            auto* frm = testsupport::As<TCatalogEditFrm>(d);
            QTreeWidgetItem* ai = child(frm->Tree()->Root(), "I文学");
            emit frm->Tree()->itemDoubleClicked(ai, 0);
            QVERIFY(d->isVisible());
            frm->Tree()->SelectByCode("3.");
            QVERIFY(frm->findChild<QAction*>("PickBtn1")->isEnabled());
            frm->PickSelected();
        }});
        QVERIFY(box.PickCatalog());
        QCOMPARE(box.text(), QString("历史"));
        QCOMPARE(box.SelectedId(), QVariant(3));
        QCOMPARE(box.CatalogMark(), QString("K"));
        QCOMPARE(box.GetCatalog().Code, QString("3."));

        ModalScript leaf({[](QDialog* d) {
            auto* frm = testsupport::As<TCatalogEditFrm>(d);
            QTreeWidgetItem* ai = child(frm->Tree()->Root(), "I文学");
            ai->setExpanded(true);
            emit frm->Tree()->itemDoubleClicked(ai->child(0), 0);
        }});
        QVERIFY(box.PickCatalog());
        QCOMPARE(box.text(), QString("中国文学"));
        QCOMPARE(box.SelectedId(), QVariant(2));
    }

    // The catalogue box looks a typed mark up: one node is taken at once; otherwise the picker
    // opens; an empty box holds no node.
    void lookupByMark() {
        HoldingsFixture f;
        RCatalog a = add("I", "文学");
        add("I2", "中国文学", a.SlfId);
        TzxLookupEdit box;
        box.setText("i2");
        QVERIFY(box.LookupCatalog());
        QCOMPARE(box.text(), QString("中国文学"));
        QCOMPARE(box.SelectedId(), QVariant(2));

        box.setText("Q9");
        ModalScript none({testsupport::Reject()});
        QVERIFY(!box.LookupCatalog());
        QCOMPARE(box.SelectedId(), QVariant(2));

        // Enter in a box that looks marks up.
        box.EnableCatalogLookup();
        box.setText("I");
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.text(), QString("文学"));
        QCOMPARE(box.SelectedId(), QVariant(1));

        box.SetCatalog(QVariant(), "", "");
        QCOMPARE(box.SelectedId(), QVariant(0));
    }
};

QObject* makeCatalogTests() {
    return new CatalogTests;
}
QObject* makeCatalogWindowTests() {
    return new CatalogWindowTests;
}

#include "tst_catalog.moc"
