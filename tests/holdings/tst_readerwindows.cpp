// The reader, reader-kind and publisher list objects and windows, the look-up controls and the
// state dialog.
#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "grid/TDBGridcx.h"
#include "grid/TPickerFrm.h"
#include "holdings/catalog/TPublisherList.h"
#include "holdings/common/THoldingsEditors.h"
#include "holdings/common/TInfoListFrm.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "holdings/readers/TReaderEditFrm.h"
#include "holdings/readers/TReaderList.h"
#include "holdings/readers/TReaderListFrm.h"
#include "holdings/readers/TReaderPinFrm.h"
#include "holdings/readers/TReaderSearchFrm.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderStateEditFrm.h"
#include "holdings/readers/TReaderWhere.h"
#include "holdings/readers/TReaderskindEditFrm.h"
#include "holdings/readers/TReaderskindList.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/support/ModalScript.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

// Starts from RReader::New(), sets only code, name and kind, and returns r.Id as Save left it.
// Omitting the kind leaves KindId empty, so the reader has no kind.
int addReader(const QString& code, const QString& name, std::optional<int> kind = std::nullopt) {
    RReader r = RReader::New();
    r.Code = code;
    r.Name = name;
    r.KindId = kind;
    TReaderSet::Save(r);
    return r.Id;
}

// A default RReaderskind with only its name set. The Id is read back after TReaderskindSet::Save
// has stored it.
int addKind(const QString& name) {
    RReaderskind k;
    k.Name = name;
    TReaderskindSet::Save(k);
    return k.Id;
}

// The table name is pasted into the SQL text unquoted. Every call in this file passes a literal
// table name.
int count(const char* table) {
    return gDatabase->Value(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)))
        .toInt();
}

// Gives the captions in tool bar order with separators skipped. When an action is shown as a
// button, the button's text is used; otherwise the action's own text is used, so the list matches
// what the user sees.
QStringList toolCaptions(QToolBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        QWidget* w = bar->widgetForAction(a);
        auto* b = qobject_cast<QAbstractButton*>(w);
        out << (b ? b->text() : a->text());
    }
    return out;
}

// Text committed by an input method, as a Chinese name is typed.
void typeText(QWidget* edit, const QString& text) {
    // sendEvent delivers the event synchronously, so the widget has handled the committed text
    // when this returns. QTest::keyClicks sends key events instead, and readerDialog relies on the
    // two paths being treated differently.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(edit, &e);
}

// Presses the first descendant push button whose text matches exactly. When none matches, QFAIL
// records the failure but returns only from this helper, so the calling test keeps running.
void click(QWidget* dialog, const QString& caption) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == caption) {
            b->click();
            return;
        }
    QFAIL(qPrintable("no button " + caption));
}

}  // namespace

// Every slot builds its own HoldingsFixture first. The tests read message boxes back from
// f.messages, queue answers there, and use f.lists for the pick lists.
class ReaderWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Saving from the edit window changes the local row in place or appends one; nothing is re-read.
    void listObjectsPutSavedRows() {
        HoldingsFixture f;
        // The kind is added first, so A1 can refer to it and KindName can be checked after an
        // edit.
        const int kind = addKind("学生");
        addReader("A1", "甲", kind);
        addReader("A2", "乙");
        TReaderList list;
        // Search loads A1 and A2; they took Ids 1 and 2.
        list.Search();
        // A row added behind the list's back shows that no new query is made.
        addReader("Z9", "后加");
        // EditItem works on the current row, so the list is positioned on A1 first.
        list.DataSet()->Locate("Code", "A1");
        // The hook gets the current reader and the save function that writes it back. Branching on
        // Id lets one lambda serve both edit (Id set) and add (Id 0, a reader from New).
        holdingseditors::EditReader = [](const RReader& r, const holdingseditors::TReaderSave& save) {
            RReader changed = r;
            changed.Name = r.Id ? "甲改" : "新人";
            return save(changed);
        };
        list.EditItem();
        // Still two rows although Z9 is in the table: the edited row was replaced in place.
        QCOMPARE(list.DataSet()->RecordCount(), 2);
        QCOMPARE(list.ReadCurrent().Name, QString("甲改"));
        // Only Name was changed, yet KindName is still filled, so the row put back carries the
        // joined kind name.
        QCOMPARE(list.ReadCurrent().KindName, QString("学生"));
        list.AddItem();
        QCOMPARE(list.DataSet()->RecordCount(), 3);
        QCOMPARE(list.DataSet()->RecNo(), 2);
        QCOMPARE(list.ReadCurrent().Name, QString("新人"));
        // A1, A2 and Z9 took Ids 1 to 3, so the reader added here gets 4.
        QCOMPARE(list.ReadCurrent().Id, 4);

        // A save that fails changes no row.
        holdingseditors::EditReader = [](const RReader& r, const holdingseditors::TReaderSave& save) {
            RReader gone = r;
            // No reader has Id 99, so this save reports failure.
            gone.Id = 99;
            gone.Name = "x";
            return save(gone);
        };
        list.EditItem();
        // The current row is still the reader added above, and its name is untouched.
        QCOMPARE(list.ReadCurrent().Name, QString("新人"));

        // Kinds and publishers follow the same rule.
        TReaderskindList kinds;
        // Only the kind added at the start exists. EditItem changes it and AddItem appends a
        // second kind through the same hook, so both get BookTop 7.
        kinds.OpenAll();
        holdingseditors::EditReaderskind = [](const RReaderskind& k,
                                              const holdingseditors::TReaderskindSave& save) {
            RReaderskind c = k;
            c.BookTop = 7;
            return save(c);
        };
        kinds.EditItem();
        kinds.AddItem();
        QCOMPARE(kinds.DataSet()->RecordCount(), 2);
        // First returns to the edited kind before its BookTop is read.
        kinds.DataSet()->First();
        QCOMPARE(kinds.ReadCurrent().BookTop, 7);
        TPublisherList pubs;
        // No publishers exist yet, so AddItem on an empty list appends the first row.
        pubs.OpenAll();
        holdingseditors::EditPublisher = [](const RPublisher& p,
                                            const holdingseditors::TPublisherSave& save) {
            RPublisher c = p;
            c.Name = "新社";
            return save(c);
        };
        pubs.AddItem();
        QCOMPARE(pubs.DataSet()->RecordCount(), 1);
        QCOMPARE(pubs.ReadCurrent().Name, QString("新社"));
    }

    // Delete asks first; Cancel keeps the row; a closed or empty list does nothing, silently.
    void removeItemAsksAndDeletes() {
        HoldingsFixture f;
        const int id = addReader("A1", "甲");
        // The photo row belongs to the reader. Its count afterwards shows that deleting a reader
        // removes its photo too.
        gDatabase->ExecuteSql("insert into readersphoto(ReaderId, Ext)values(:Id, 'jpg')",
                              {DBParam("Id", id)});
        TReaderList list;
        // Before Search the list has no open data set, so RemoveItem returns without any question.
        list.RemoveItem();
        QVERIFY(f.messages.boxes.isEmpty());
        list.Search();
        // Queued answers are used in turn. Only the first question gets Cancel; the next
        // RemoveItem is answered without it and deletes.
        f.messages.answers = {TMsgResult::Cancel};
        list.RemoveItem();
        // The question text is compared exactly, including its leading CR LF and trailing tab.
        QCOMPARE(f.messages.Texts(), QStringList{"\r\n确定要删除记录吗?\t"});
        QCOMPARE(f.messages.boxes[0].kind, TMsgKind::Warning);
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        list.RemoveItem();
        QCOMPARE(list.DataSet()->RecordCount(), 0);
        QCOMPARE(count("readers"), 0);
        QCOMPARE(count("readersphoto"), 0);
        f.messages.Clear();
        // On an empty list RemoveItem again shows nothing.
        list.RemoveItem();
        QVERIFY(f.messages.boxes.isEmpty());

        // Kinds: import is refused with its message; the readers of a deleted kind stay.
        const int kind = addKind("教师");
        addReader("B1", "乙", kind);
        TReaderskindList kinds;
        kinds.OpenAll();
        // ImportItems returns false for kinds and shows the refusal message.
        QVERIFY(!kinds.ImportItems());
        QCOMPARE(f.messages.Texts().last(), QString("\r\n不支持数据导入功能, 请添加录入\t"));
        kinds.RemoveItem();
        QCOMPARE(count("readerskind"), 0);
        // B1 was of the deleted kind and is still stored.
        QCOMPARE(count("readers"), 1);
    }

    // Picking hands the current record to OnPick; without a handler nothing is picked.
    void pickItemUsesHandler() {
        HoldingsFixture f;
        addReader("A1", "甲");
        TReaderList list;
        list.Search();
        // With OnPick unset, PickItem returns false.
        QVERIFY(!list.PickItem());
        RReader picked;
        // PickItem passes the current record to OnPick and returns the handler's result.
        list.OnPick = [&](const RReader& r) {
            picked = r;
            return true;
        };
        QVERIFY(list.PickItem());
        QCOMPARE(picked.Code, QString("A1"));

        // The reader box through the picker.
        TzxLookupEdit box;
        // A new lookup box has no selection; SelectedId is a null QVariant.
        QVERIFY(box.SelectedId().isNull());
        // The scripted step answers the picker dialog that PickReader opens by picking its current
        // row, the only reader.
        testsupport::ModalScript script({[](QDialog* d) { static_cast<TPickerFrm*>(d)->PickCurrent(); }});
        QVERIFY(box.PickReader());
        QCOMPARE(box.SelectedId(), QVariant(1));
        QCOMPARE(box.text(), QString("甲"));
        box.ClearRecord();
        QVERIFY(box.SelectedId().isNull());
        // After ClearRecord, GetReader gives a reader with Id 0.
        QCOMPARE(box.GetReader().Id, 0);
    }

    // A box that is not a whole number stops "确定" with the entry control's message.
    void dialogsRefuseBadNumbers() {
        HoldingsFixture f;
        int saves = 0;
        // The comma expression counts the call and then returns true, so each successful save lets
        // the dialog accept.
        TReaderskindEditFrm kind(RReaderskind(), [&](RReaderskind&) { return ++saves, true; });
        // "1x" is not a whole number, so the check must stop the dialog before any save.
        kind.LimitEdit(2)->setText("1x");
        click(&kind, "确定");
        QCOMPARE(saves, 0);
        QCOMPARE(kind.result(), int(QDialog::Rejected));
        QCOMPARE(f.messages.Texts().last(), QString("\"1x\" 不是有效的整数."));
        // An empty box passes the check, and the dialog saves and accepts.
        kind.LimitEdit(2)->setText("");
        click(&kind, "确定");
        QCOMPARE(saves, 1);
        QCOMPARE(kind.result(), int(QDialog::Accepted));

        TReaderWhere where;
        where.Set("Keyword", "k");
        TReaderSearchFrm search(&where);
        // The search dialog checks its boxes before it touches the criteria. A refused value
        // therefore leaves the keyword set earlier in place.
        search.Edit("edtLoanall2")->setText("abc");
        click(&search, "确定");
        QCOMPARE(f.messages.Texts().last(), QString("\"abc\" 不是有效的整数."));
        QCOMPARE(where.FieldByName("Keyword")->AsString(), QString("k"));
    }

    // The advanced search replaces the criteria: the keyword is dropped, empty boxes set nothing.
    void advancedSearchSetsCriteria() {
        HoldingsFixture f;
        const int kind = addKind("学生");
        TReaderWhere where;
        where.Set("Keyword", "k");
        {
            TReaderSearchFrm search(&where);
            // Confirming with every box empty clears the whole condition, the earlier keyword
            // included.
            click(&search, "确定");
            QCOMPARE(where.Condition(), QString());
        }
        TReaderSearchFrm search(&where);
        // Focus is checked both ways because hasFocus can be false for a window that is not shown.
        // focusWidget still names the box that will take focus.
        QVERIFY(search.Edit("edtCode")->hasFocus() || search.focusWidget() == search.Edit("edtCode"));
        search.Edit("edtName")->setText("张");
        search.Edit("edtDeposit1")->setText("10");
        search.Edit("edtLoanover2")->setText("3");
        search.KindBox()->SelectKindId(kind);
        search.StateBox()->SelectCode(2);
        search.DateBox(1)->SetAsDate(QDate(2024, 5, 1));
        click(&search, "确定");
        // The condition has a fixed order: kind, name, state, deposit, loans over, date, whatever
        // the order the boxes were filled. The name becomes a like pattern with an escape
        // character, and the deposit is written with two decimals (10 gives 10.00). DateBox(1) is
        // an upper bound. It becomes "<" the day after the picked date, so the whole picked day is
        // included.
        QCOMPARE(where.Condition(),
                 QString(" where r.KindId=%1 and r.Name like '%张%' escape '\\' and r.StateId=2 and "
                         "r.Deposit>=10.00 and r.Loanover<=3 and r.Adddate<%2")
                     .arg(kind)
                     .arg(gDatabase->DateLiteral(QDate(2024, 5, 2))));
    }

    // The reader dialog: initials follow the name until typed; an empty dialog stores an empty
    // reader; the Id of the first save is kept for a second "确定".
    void readerDialog() {
        HoldingsFixture f;
        const int kind = addKind("学生");
        QList<RReader> saved;
        TReaderList list;
        list.Search();
        // Records every reader handed to the save after SaveItem has had its chance to fill the
        // Id.
        auto save = [&](RReader& r) {
            const bool ok = list.SaveItem(r);
            saved << r;
            return ok;
        };
        {
            TReaderEditFrm frm(RReader::New(), save);
            // A new reader has no kind, so the kind box shows no entry (index -1).
            QVERIFY(frm.KindBox()->currentIndex() == -1);
            click(&frm, "确定");
            QCOMPARE(frm.result(), int(QDialog::Accepted));
            QCOMPARE(saved.last().Code, QString());
            QVERIFY(!saved.last().KindId.has_value());
            // Even an empty dialog stores a row, with an empty code and no kind.
            QCOMPARE(count("readers"), 1);
        }
        TReaderEditFrm frm(RReader::New(), save);
        typeText(frm.NameEdit(), "单田芳");
        // The initials box is filled from the committed name while it has not been typed in.
        QCOMPARE(frm.PingEdit()->text(), QString("STF"));
        frm.KindBox()->SelectKindId(kind);
        frm.Confirm();
        // The Id is read after the first Confirm, once the save has given the reader one.
        const int id = frm.Id();
        QCOMPARE(saved.last().Ping, QString("STF"));
        QCOMPARE(saved.last().KindName, QString("学生"));
        // A second "确定" (as after a failed photo store) updates the same reader.
        frm.Confirm();
        QCOMPARE(saved.last().Id, id);
        // Two rows: the empty reader from the block above and this one. The second Confirm added
        // none.
        QCOMPARE(count("readers"), 2);
        // SaveItem also put both readers into the open list.
        QCOMPARE(list.DataSet()->RecordCount(), 2);

        // A typed value wins over the name.
        TReaderEditFrm typed(RReader::New(), save);
        // Key clicks count as typing into the initials box, so the name committed afterwards no
        // longer replaces them.
        QTest::keyClicks(typed.PingEdit(), "ABC");
        typeText(typed.NameEdit(), "王五");
        QCOMPARE(typed.PingEdit()->text(), QString("ABC"));
    }

    // The department "..." edits pick list 4; the kind "..." picks a kind added meanwhile.
    void readerDialogPickLists() {
        HoldingsFixture f;
        // The department box is filled from this pick list when the dialog is built.
        QVERIFY(f.lists.SaveItems(TPickListSet::kDepartments, {"物理系"}));
        TReaderEditFrm frm(RReader::New(), [](RReader&) { return true; });
        QCOMPARE(frm.DeptBox()->count(), 1);
        // The pick-list editor gets two lines and is accepted. The lines become the stored list,
        // and the department box is refilled from it.
        testsupport::ModalScript lists({[](QDialog* d) {
            d->findChild<QPlainTextEdit*>()->setPlainText("物理系\n化学系");
            d->accept();
        }});
        frm.DeptButton()->click();
        QCOMPARE(frm.DeptBox()->count(), 2);
        QCOMPARE(f.lists.Items(TPickListSet::kDepartments), (QStringList{"物理系", "化学系"}));

        const int kind = addKind("后加类别");
        // The kind box was filled when the dialog was built, when no kind existed.
        QCOMPARE(frm.KindBox()->count(), 0);
        testsupport::ModalScript script({[](QDialog* d) { static_cast<TPickerFrm*>(d)->PickCurrent(); }});
        // The picker sees the kind added since then. Picking it refills the kind box and selects
        // that kind.
        frm.KindButton()->click();
        QCOMPARE(frm.KindBox()->count(), 1);
        QCOMPARE(frm.KindBox()->SelectedKind().Id, kind);
        // A null Id selects nothing. An Id that is not in the box (kind + 5) also leaves no
        // selection.
        frm.KindBox()->SelectKindId(QVariant());
        QCOMPARE(frm.KindBox()->currentIndex(), -1);
        frm.KindBox()->SelectKindId(kind + 5);
        QCOMPARE(frm.KindBox()->currentIndex(), -1);
    }

    // The state dialog: the four operations with their messages, and the loans on hand.
    void stateDialog() {
        HoldingsFixture f;
        const int id = addReader("A1", "甲");
        TReaderStateEditFrm frm;
        // With no reader chosen, both loan counts are zero.
        QCOMPARE(frm.Summary(), QString("未还图书 0 本, 未还期刊 0 本"));
        // No operation is selected yet, so Confirm is refused.
        frm.Confirm();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n无效的状态操作口令"));
        // Operation 0 with no reader chosen fails with an error box.
        frm.StateBox()->setCurrentIndex(0);
        frm.Confirm();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n挂失操作失败, 没有找到该读者资料或刷新重试!"));
        QCOMPARE(f.messages.boxes.last().kind, TMsgKind::Error);

        // Two book loans and one journal loan. The third loan has a write-off, and the summary
        // then counts one book and one journal, so that loan is not counted as on hand.
        gDatabase->ExecuteSql("insert into loans(Id, ReaderId, BookId)values(1, :R, 5)", {DBParam("R", id)});
        gDatabase->ExecuteSql("insert into loans(Id, ReaderId, JourId)values(2, :R, 6)", {DBParam("R", id)});
        gDatabase->ExecuteSql("insert into loans(Id, ReaderId, BookId)values(3, :R, 7)", {DBParam("R", id)});
        gDatabase->ExecuteSql("insert into writeoffs(Id, LoanId, BookId)values(1, 3, 7)");
        testsupport::ModalScript script({[](QDialog* d) { static_cast<TPickerFrm*>(d)->PickCurrent(); }});
        // PickButton opens the reader picker, which picks the only reader and fills the summary.
        frm.PickButton()->click();
        QCOMPARE(frm.Summary(), QString("未还图书 1 本, 未还期刊 1 本"));
        frm.StateBox()->setCurrentIndex(1);
        // Operation 1 fails for this reader with its own message.
        frm.Confirm();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n解除挂失失败, 没有找到读者资料或不在挂失状态!"));
        QVERIFY(frm.isVisible() || frm.result() != QDialog::Accepted);
        frm.StateBox()->setCurrentIndex(2);
        // Operation 2 succeeds, accepts the dialog and leaves the reader's StateId at 3.
        frm.Confirm();
        QCOMPARE(f.messages.Texts().last(), QString("\r\n操作成功, 甲 的读者状态已停用"));
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(gDatabase->Value("select StateId from readers").toInt(), 3);
    }

    // The list windows: titles, layouts, tool bars; the keyword search lists a kind's readers.
    void listWindows() {
        HoldingsFixture f;
        const int kind = addKind("研究生");
        addReader("A1", "甲", kind);
        addReader("A2", "乙");
        // The ten captions shared by the list windows, in tool bar order.
        const QStringList tools{"添加", "修改", "删除", "刷新", "导入",
                                "导出", "打印", "排序", "设置", "退出"};
        auto* kinds = new TInfoListFrm(TInfoListFrm::vaReaderskinds);
        QCOMPARE(kinds->windowTitle(), QString("读者类别"));
        // Each list window's grid carries its own tag number: 1005 for kinds, 1030 for publishers,
        // 1008 for readers.
        QCOMPARE(kinds->Grid()->Tag(), 1005);
        QCOMPARE(toolCaptions(kinds->ToolBar()), tools);
        QCOMPARE(kinds->Set()->DataSet()->RecordCount(), 1);
        kinds->close();
        auto* pubs = new TInfoListFrm(TInfoListFrm::vaPublishers);
        QCOMPARE(pubs->windowTitle(), QString("出版社"));
        QCOMPARE(pubs->Grid()->Tag(), 1030);
        pubs->close();

        auto* readers = new TReaderListFrm;
        QCOMPARE(readers->Grid()->Tag(), 1008);
        QStringList readerTools = tools;
        // The reader window has one extra button, placed just before "排序".
        readerTools.insert(readerTools.indexOf("排序"), "打印读者证");
        QCOMPARE(toolCaptions(readers->ToolBar()), readerTools);
        QCOMPARE(readers->List()->DataSet()->RecordCount(), 2);
        readers->KeywordEdit()->setText("研究");
        // The keyword is part of A1's kind name, and only A1 is listed, so the search also matches
        // the kind name.
        readers->SearchKeyword();
        QCOMPARE(readers->List()->DataSet()->RecordCount(), 1);
        // The advanced search with every box empty lists all readers again.
        testsupport::ModalScript script({[](QDialog* d) { click(d, "确定"); }});
        readers->SearchAdvanced();
        QCOMPARE(readers->List()->DataSet()->RecordCount(), 2);
        readers->close();
    }

    // Drop-down vocabularies and the remembered overdue numbers.
    void recordDropDowns() {
        HoldingsFixture f;
        TzxRecordComboBox box;
        box.FillPaymentModes(true);
        // Filled with the argument true, the box holds three entries, and the third carries Id 1.
        QCOMPARE(box.count(), 3);
        box.setCurrentIndex(2);
        QCOMPARE(box.SelectedId(), QVariant(1));
        box.SelectCode(3);
        QCOMPARE(box.currentText(), QString("现金支付"));
        // SelectCode picks an entry by its Id; a null Id clears the selection.
        box.SelectCode(QVariant());
        QVERIFY(box.SelectedId().isNull());
        box.FillReturnFilter();
        // The return filter maps its three entries to null (no filter), true and false.
        box.setCurrentIndex(0);
        QVERIFY(box.FilterValue().isNull());
        box.setCurrentIndex(1);
        QCOMPARE(box.FilterValue(), QVariant(true));
        box.setCurrentIndex(2);
        QCOMPARE(box.FilterValue(), QVariant(false));

        TzxRecordComboBox days;
        days.SetEditable(true);
        // The editable box is filled from the overdue-days pick list.
        days.FillPickList(TPickListSet::kOverdueDays);
        days.setCurrentText("5");
        QCOMPARE(days.IntegerValue(), QVariant(5));
        // Reading the typed value twice still leaves one entry in the pick list, so a number
        // already in it is not added again.
        QCOMPARE(days.IntegerValue(), QVariant(5));
        QCOMPARE(f.lists.Items(TPickListSet::kOverdueDays), QStringList{"5"});
        TzxRecordComboBox fines;
        fines.SetEditable(true);
        fines.setCurrentText("abc");
        // Text that is not a number gives a null value and a message box.
        QVERIFY(fines.NumberValue().isNull());
        QCOMPARE(f.messages.Texts().last(), QString("\r\nabc 不是有效的数字!\t"));
    }

    // "设置密码..." stores the web catalogue's PIN at once, hashed: PINs that differ or are too short
    // are refused with the window left open, an empty one removes the PIN, and a reader not saved
    // yet is asked to be saved first.
    void readerDialogSetsThePin() {
        HoldingsFixture f;
        const int id = addReader("A1", "甲");
        RReader r;
        // The reader is loaded back from the table so the dialog opens with a saved reader that
        // has an Id.
        QVERIFY(TReaderSet::FindByCodeOrPing("A1", &r));
        TReaderEditFrm window(r, [](RReader&) { return true; });
        testsupport::ModalScript script({[](QDialog* d) {
            auto* pin = testsupport::As<TReaderPinFrm>(d);
            // One PIN dialog receives three tries in turn. A mismatch and a 2-character PIN are
            // refused with the window left open, so the third accept is reached and stored. The
            // messages come in that order.
            for (const auto& [first, again] : {std::pair{"1234", "1235"}, {"12", "12"}, {"2468", "2468"}}) {
                pin->PinEdit()->setText(first);
                pin->PinAgainEdit()->setText(again);
                pin->accept();
            }
        }});
        window.PinButton()->click();
        QCOMPARE(f.messages.Texts(), QStringList({"\r\n两次输入的密码不一样, 请重新输入.\t",
                                                  "\r\n密码至少要 4 位.\t", "\r\n读者密码已设置.\t"}));
        // CheckPin matched the code written in lower case and returns the reader's Id; a wrong PIN
        // gives 0.
        QCOMPARE(TReaderSet::CheckPin("a1", "2468"), id);
        QCOMPARE(TReaderSet::CheckPin("A1", "1234"), 0);

        // Accepting the PIN dialog with its boxes empty removes the stored PIN.
        testsupport::ModalScript clear({testsupport::Accept()});
        window.PinButton()->click();
        QVERIFY(!TReaderSet::HasPin(id));
        QCOMPARE(TReaderSet::CheckPin("A1", "2468"), 0);

        f.messages.Clear();
        TReaderEditFrm fresh(RReader::New(), [](RReader&) { return true; });
        // For an unsaved reader the button shows only the message and opens no PIN dialog.
        fresh.PinButton()->click();
        QCOMPARE(f.messages.Texts(), QStringList({"\r\n请先保存读者资料, 再设置密码.\t"}));
    }
};

// The factory through which the test runner creates this test object.
QObject* makeReaderWindowTests() {
    return new ReaderWindowTests;
}

#include "tst_readerwindows.moc"
