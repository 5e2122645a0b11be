/*
 * Drives the operators window, the operator editor dialog and the password changer through their
 * widgets against a fresh test database, checking both what is shown and what is stored. Before
 * every test, init inserts the operator bob with password bobpw and known rights, then loads sa
 * into gOperator; cleanup releases the login scope and then the database. ModalScript steps answer
 * the modal dialogs in the order they appear, and TRecordingMessages captures each message box
 * text. Stored results are checked by loading operators again from gDatabase through the helpers
 * below.
 */
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "admin/TOperator.h"
#include "admin/TOperatorSet.h"
#include "core/TAbort.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"
#include "ui/admin/TOperatorEditorFrm.h"
#include "ui/admin/TOperatorsFrm.h"
#include "ui/admin/TPasswordChangerFrm.h"
#include "widgets/TzxEdit.h"

using testsupport::As;
using testsupport::ModalScript;
using testsupport::Reject;

namespace {

// True only when the login exists in gDatabase and the password matches; a new TOperator is loaded
// on each call, so it sees what was last stored rather than gOperator's copy.
bool logsIn(const QString& loginId, const QString& password) {
    TOperator op;
    return op.LoadOperator(loginId, *gDatabase) && op.CheckPassword(password);
}

// Sets the login name directly but types both passwords key by key after clearing them, and always
// sets the name to 新人, which addWithRefusals later finds stored for cat.
void fillEditor(TOperatorEditorFrm* e, const QString& loginId, const QString& pw1, const QString& pw2) {
    e->edtUserId->setText(loginId);
    // As typed: the fields count as changed.
    e->edtPasswd->clear();
    QTest::keyClicks(e->edtPasswd, pw1);
    e->edtPasswd2->clear();
    QTest::keyClicks(e->edtPasswd2, pw2);
    e->SetEmpName(QStringLiteral("新人"));
}

// Requires exactly one list entry to match the login exactly, then makes it current, which is what
// enables 属性 and 删除.
void selectName(TOperatorsFrm& w, const QString& loginId) {
    const QList<QListWidgetItem*> found = w.UserList()->findItems(loginId, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    w.UserList()->setCurrentItem(found.first());
}

// Texts of the operators list in display order; an empty list gives an empty QStringList.
QStringList names(const TOperatorsFrm& w) {
    QStringList out;
    for (int i = 0; i < w.UserList()->count(); ++i)
        out << w.UserList()->item(i)->text();
    return out;
}

}  // namespace

// The operators window, the operator dialog and the password window.
class OperatorWindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Gives every test its own database holding bob, whose rights text ,10002,,10004, is the
    // baseline the add and edit tests compare against.
    void init() {
        TestCase::init();
        db_ = std::make_unique<testsupport::TestDatabase>();
        TOperatorSet set;
        set.InsertOperator({.LoginId = QStringLiteral("bob"),
                            .Password = QStringLiteral("bobpw"),
                            .Name = QStringLiteral("Bob"),
                            .Contact = QStringLiteral("555"),
                            .Note = QStringLiteral("备注"),
                            .Rights = QStringLiteral(",10002,,10004,")});
        // The login scope is opened with an empty id and sa is then loaded into gOperator, so
        // tests run as sa unless they load bob themselves.
        login_ = std::make_unique<testsupport::TOperatorScope>(QString());
        gOperator->LoadOperator(QStringLiteral("sa"), *gDatabase);
    }
    void cleanup() {
        // Released in the reverse order of init, so the login scope ends while its database still
        // exists.
        login_.reset();
        db_.reset();
    }

    // bob's rights lack the one this window needs, so OpenOperatorsWindow shows the refusal with
    // code 100001 and throws TAbort; reloaded as sa, the window opens, the Reject step closes it,
    // and its title is what gets recorded.
    void openingNeedsTheRight() {
        gOperator->LoadOperator(QStringLiteral("bob"), *gDatabase);
        TRecordingMessages messages;
        QVERIFY_THROWS_EXCEPTION(TAbort, OpenOperatorsWindow());
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(100001).\t")});
        gOperator->LoadOperator(QStringLiteral("sa"), *gDatabase);
        ModalScript sa{Reject()};
        OpenOperatorsWindow();
        QCOMPARE(sa.shown, QStringList{QStringLiteral("操作员及权限")});
    }

    void listAndCheckListOrder() {
        TOperatorsFrm w;
        // Only bob is listed, and with nothing selected the 属性 and 删除 buttons stay disabled.
        QCOMPARE(names(w), QStringList{QStringLiteral("bob")});
        QVERIFY(!w.PropertiesBtn()->isEnabled());
        QVERIFY(!w.DeleteBtn()->isEnabled());
        w.show();
        QStringList captions;
        for (int i = 0; i < w.EditorFrm()->RightsList()->count(); ++i)
            captions << w.EditorFrm()->RightsList()->item(i)->text();
        // The rights list must keep this caption order, because the other tests tick rights by row
        // index: rows 0, 3 and 5.
        QCOMPARE(captions, (QStringList{"清除数据", "公司信息设置", "操作员及权限管理", "打印", "打印设计",
                                        "数据导出", "列选择", "列样式保存", "备份设置", "工具菜单设置"}));
        selectName(w, QStringLiteral("bob"));
        QVERIFY(w.PropertiesBtn()->isEnabled());
        QVERIFY(w.DeleteBtn()->isEnabled());
    }

    void addWithRefusals() {
        TOperatorsFrm w;
        w.show();
        TRecordingMessages messages;
        QStringList typedBack;
        // The first step makes all three refused attempts in one showing; the database's refusal
        // of the duplicate closes the dialog and the window shows the editor again, which the
        // second step answers.
        ModalScript script{
            [&](QDialog* d) {
                auto* e = As<TOperatorEditorFrm>(d);
                QVERIFY(e->edtUserId->isEnabled());
                QCOMPARE(e->UserId(), QString());
                // No login name, then two different passwords: the dialog stays.
                fillEditor(e, QString(), QStringLiteral("a"), QStringLiteral("a"));
                e->OkBtn()->click();
                // A missing login name is refused even though both passwords match, and the dialog
                // stays open.
                QVERIFY(e->isVisible());
                fillEditor(e, QStringLiteral("bob"), QStringLiteral("a"), QStringLiteral("b"));
                e->OkBtn()->click();
                QVERIFY(e->isVisible());
                // After a password mismatch both password fields are emptied, so they must be
                // typed again.
                QCOMPARE(e->edtPasswd->text(), QString());
                QCOMPARE(e->edtPasswd2->text(), QString());
                // A duplicate login name: the database refuses, the dialog comes back.
                fillEditor(e, QStringLiteral("bob"), QStringLiteral("x"), QStringLiteral("x"));
                // The two rows ticked here are read back from the reopened dialog as the rights
                // text ,10002,,10004,.
                e->RightsList()->item(3)->setCheckState(Qt::Checked);  // 打印
                e->RightsList()->item(5)->setCheckState(Qt::Checked);  // 数据导出
                e->OkBtn()->click();
            },
            [&](QDialog* d) {
                auto* e = As<TOperatorEditorFrm>(d);
                // The reopened dialog keeps the refused login name and the ticked rights; only the
                // login is changed here, yet the password x and the name typed earlier are what
                // gets stored for cat.
                typedBack << e->UserId() << e->Rights();
                e->edtUserId->setText(QStringLiteral("cat"));
                e->OkBtn()->click();
            },
        };
        w.AddBtn()->click();
        QCOMPARE(script.shown.size(), 2);
        QCOMPARE(messages.Texts().mid(0, 2),
                 (QStringList{QStringLiteral("\r\n必须填写登陆名.\t"),
                              QStringLiteral("\r\n两次输入的密码不一样,请重新输入.\t")}));
        // Only the count is checked for the third message.
        QCOMPARE(messages.Texts().size(), 3);  // the database's refusal
        QCOMPARE(typedBack, (QStringList{QStringLiteral("bob"), QStringLiteral(",10002,,10004,")}));
        QCOMPARE(names(w), (QStringList{QStringLiteral("bob"), QStringLiteral("cat")}));
        QVERIFY(logsIn(QStringLiteral("cat"), QStringLiteral("x")));
        // Adding cat must leave bob's existing password untouched.
        QVERIFY(logsIn(QStringLiteral("bob"), QStringLiteral("bobpw")));
        TOperator cat;
        cat.LoadOperator(QStringLiteral("cat"), *gDatabase);
        QCOMPARE(cat.Rights, QStringLiteral(",10002,,10004,"));
        QCOMPARE(cat.Name, QStringLiteral("新人"));
    }

    void editKeepsOrChangesThePassword() {
        TOperatorsFrm w;
        w.show();
        selectName(w, QStringLiteral("bob"));
        // An empty password field in edit mode keeps the stored password, which is why bobpw still
        // checks below.
        ModalScript keep{[](QDialog* d) {
            auto* e = As<TOperatorEditorFrm>(d);
            QVERIFY(!e->edtUserId->isEnabled());
            QCOMPARE(e->UserId(), QStringLiteral("bob"));
            // The stored password is never shown.
            QCOMPARE(e->edtPasswd->text(), QString());
            QCOMPARE(e->EmpTel(), QStringLiteral("555"));
            QCOMPARE(e->Rights(), QStringLiteral(",10002,,10004,"));
            e->SetEmpName(QStringLiteral("Robert"));
            e->RightsList()->item(0)->setCheckState(Qt::Checked);
            e->OkBtn()->click();
        }};
        w.PropertiesBtn()->click();
        QCOMPARE(keep.shown.size(), 1);
        TOperator bob;
        bob.LoadOperator(QStringLiteral("bob"), *gDatabase);
        QCOMPARE(bob.Name, QStringLiteral("Robert"));
        // Ticking row 0 puts its code first: the rights text follows list order, giving ,100,
        // ahead of bob's existing codes.
        QCOMPARE(bob.Rights, QStringLiteral(",100,,10002,,10004,"));
        QVERIFY(bob.CheckPassword(QStringLiteral("bobpw")));

        ModalScript change{[](QDialog* d) {
            auto* e = As<TOperatorEditorFrm>(d);
            fillEditor(e, QStringLiteral("bob"), QStringLiteral("new"), QStringLiteral("new"));
            e->OkBtn()->click();
        }};
        // Double-clicking a name is "属性".
        emit w.UserList()->itemDoubleClicked(w.UserList()->currentItem());
        QCOMPARE(change.shown.size(), 1);
        QVERIFY(logsIn(QStringLiteral("bob"), QStringLiteral("new")));
        QVERIFY(!logsIn(QStringLiteral("bob"), QStringLiteral("bobpw")));
    }

    void deleteAsksFirst() {
        TOperatorsFrm w;
        w.show();
        selectName(w, QStringLiteral("bob"));
        TRecordingMessages messages;
        // The one scripted answer cancels the first confirmation; the second click finds no answer
        // left and the deletion goes ahead, as the checks below show.
        messages.answers = {TMsgResult::Cancel};
        w.DeleteBtn()->click();
        QCOMPARE(names(w), QStringList{QStringLiteral("bob")});
        w.DeleteBtn()->click();
        // The confirmation names the selected login.
        QCOMPARE(messages.Texts().last(), QStringLiteral("\r您确定要删除 bob 吗?\t\t"));
        QVERIFY(names(w).isEmpty());
        // Deletion removes the record from the database too, and with no selection left 删除 is
        // disabled again.
        QVERIFY(!TOperator().LoadOperator(QStringLiteral("bob"), *gDatabase));
        QVERIFY(!w.DeleteBtn()->isEnabled());
    }

    void changePasswordFlow() {
        gOperator->LoadOperator(QStringLiteral("bob"), *gDatabase);
        TRecordingMessages messages;
        QString shownUser;
        // ChangePassword shows the dialog again after a wrong current password, so two steps are
        // needed: the first fails verification, the second first mismatches and then succeeds.
        ModalScript script{
            [&](QDialog* d) {
                auto* p = As<TPasswordChangerFrm>(d);
                // The dialog shows gOperator's login, here bob.
                shownUser = p->UserId();
                p->edtPrePasswd->setText(QStringLiteral("wrong"));
                p->edtNewPasswd->setText(QStringLiteral("n1"));
                p->edtNewPasswd2->setText(QStringLiteral("n1"));
                p->OkBtn()->click();
            },
            [&](QDialog* d) {
                auto* p = As<TPasswordChangerFrm>(d);
                p->edtPrePasswd->setText(QStringLiteral("bobpw"));
                p->edtNewPasswd->setText(QStringLiteral("n1"));
                p->edtNewPasswd2->setText(QStringLiteral("n2"));
                p->OkBtn()->click();
                QVERIFY(p->isVisible());
                // A mismatch keeps the dialog open and empties the new password, as NewPasswd
                // reports.
                QCOMPARE(p->NewPasswd(), QString());
                p->edtNewPasswd->setText(QStringLiteral("n1"));
                p->edtNewPasswd2->setText(QStringLiteral("n1"));
                p->OkBtn()->click();
            },
        };
        ChangePassword();
        QCOMPARE(shownUser, QStringLiteral("bob"));
        QCOMPARE(script.shown.size(), 2);
        QCOMPARE(messages.Texts(),
                 (QStringList{QStringLiteral("\r\n当前密码验证失败,请确认并重新输入.\t"),
                              QStringLiteral("两次输入的新密码不一样,请确认并重新输入."),
                              QStringLiteral("\r\n密码更改成功! 下次登陆时请使用新密码.\t")}));
        // The mismatch message is a plain box, without the \r\n and \t the other two carry.
        QCOMPARE(messages.boxes[1].kind, TMsgKind::Plain);
        QVERIFY(logsIn(QStringLiteral("bob"), QStringLiteral("n1")));
        // The change is applied to gOperator as well as to the stored record.
        QVERIFY(gOperator->CheckPassword(QStringLiteral("n1")));

        // Cancel changes nothing; an empty new password is accepted.
        ModalScript cancel{Reject()};
        ChangePassword();
        QVERIFY(logsIn(QStringLiteral("bob"), QStringLiteral("n1")));
        ModalScript empty{[](QDialog* d) {
            auto* p = As<TPasswordChangerFrm>(d);
            p->edtPrePasswd->setText(QStringLiteral("n1"));
            p->OkBtn()->click();
        }};
        ChangePassword();
        // Only the current password was filled, so both new fields are empty and the stored
        // password becomes empty.
        QVERIFY(logsIn(QStringLiteral("bob"), QString()));
    }

private:
    std::unique_ptr<testsupport::TestDatabase> db_;
    std::unique_ptr<testsupport::TOperatorScope> login_;
};

// No parent is set, so the caller owns the returned object and must delete it.
QObject* makeOperatorWindowTests() {
    return new OperatorWindowTests;
}

#include "tst_operatorwindows.moc"
