// The settings, company and list-editor windows, driven through their widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "admin/TOperator.h"
#include "admin/TPickListSet.h"
#include "core/TAbort.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/SettingsGlobals.h"
#include "ui/admin/TCompanyInfoFrm.h"
#include "ui/admin/TSysEditFrm.h"
#include "widgets/TListItemEditFrm.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxMemo.h"

using testsupport::ModalScript;
using testsupport::TestDatabase;

namespace {

// Reads a rate straight from the keyvalue table, bypassing the settings object, so a test sees
// what was written; -1 marks a missing key.
double storedRate(int key) {
    TDataSet ds;
    gDatabase->Fetch(QStringLiteral("select Vfloat from keyvalue where KeyId=:K"), {DBParam("K", key)}, ds,
                     false);
    return ds.RecordCount() ? ds.Field(0)->AsFloat() : -1;
}

// Name of the single company row with Id 0, or <no row> when there are none or several, so a lost
// or duplicated row fails the comparison readably.
QString storedCompanyName() {
    TDataSet ds;
    gDatabase->Fetch(QStringLiteral("select CompanyName from Company where Id=0"), {}, ds, false);
    return ds.RecordCount() == 1 ? ds.Field(0)->AsString() : QStringLiteral("<no row>");
}

}  // namespace

class WindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Rate 0 is set to 0.5 before the window is built, so the field shows the stored value, while
    // rate 1, never set, is 0 and shows empty.
    void settingsWindowStoresRates() {
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        QVERIFY(g.settings.SetFloat(0, 0.5));
        TSysEditFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("系统设置"));
        QCOMPARE(frm.edtBookRate()->text(), QStringLiteral("0.5"));
        QCOMPARE(frm.edtJourRate()->text(), QString());  // 0 shows as an empty field
        QVERIFY(frm.SaveBtn()->isDefault());
        QVERIFY(!frm.chkLendChecks()->isChecked());  // the loan desk's checks are off by default

        frm.edtBookRate()->setText(QStringLiteral("0.6"));
        frm.chkLendChecks()->setChecked(true);
        frm.edtJourRate()->setText(QStringLiteral("1.2"));
        // One save stores both rates and the check box and shows a single success message.
        frm.SaveBtn()->click();
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("\r\n保存操作成功!\t")});
        QCOMPARE(g.settings.GetFloat(0), 0.6);
        QCOMPARE(g.settings.GetFloat(1), 1.2);
        QCOMPARE(storedRate(0), 0.6);
        QCOMPARE(storedRate(1), 1.2);

        // Clearing a field stores 0; the window stays open for further changes.
        frm.edtJourRate()->clear();
        frm.Save();
        QCOMPARE(g.settings.GetFloat(1), 0.0);
        QCOMPARE(storedRate(1), 0.0);
        // A new TKeyValue2 reads the saved rate and check box back, showing they reached the
        // database and not only g.settings.
        TKeyValue2 fresh;
        QCOMPARE(fresh.GetFloat(0), 0.6);
        QVERIFY(fresh.LendChecks());
    }

    // A rate that is no number or out of 0..100 a day (typed or pasted) is refused with a
    // message naming it, and the valid book rate is not stored alone; a good one is stored to the fen.
    void settingsRatesKeepTheirBounds_data() {
        // journal is typed into the journal rate field; stored says whether the save goes through,
        // and value is the journal rate then expected.
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("value");
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("negative") << "-1" << false << 0.0;
        QTest::newRow("huge") << "1e308" << false << 0.0;
        QTest::newRow("over 100") << "100.01" << false << 0.0;
        // 12.345 is rounded to two decimals, giving 12.35.
        QTest::newRow("finer than a fen") << "12.345" << true << 12.35;
        // An empty field counts as 0, which is within range.
        QTest::newRow("empty is 0") << "" << true << 0.0;
    }
    void settingsRatesKeepTheirBounds() {
        QFETCH(QString, journal);
        QFETCH(bool, stored);
        QFETCH(double, value);
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        QVERIFY(g.settings.SetFloat(0, 0.5));
        TSysEditFrm frm;
        // The book rate changes too, from 0.5 to 0.9, so a refused journal rate must leave 0.5 in
        // both g.settings and the table.
        frm.edtBookRate()->setText(QStringLiteral("0.9"));
        frm.edtJourRate()->setText(journal);
        frm.Save();
        // Exactly one box either way: the success message when stored, the refusal otherwise.
        QCOMPARE(boxes.boxes.size(), 1);
        if (stored) {
            QCOMPARE(g.settings.GetFloat(0), 0.9);
            QCOMPARE(g.settings.GetFloat(1), value);
            QCOMPARE(storedRate(1), value);
        } else {
            QCOMPARE(g.settings.GetFloat(0), 0.5);
            QCOMPARE(storedRate(0), 0.5);
            // The refusal names the journal field by its caption.
            QVERIFY2(boxes.Texts().first().contains(QStringLiteral("期刊逾期罚款")),
                     qPrintable(boxes.Texts().first()));
        }
    }

    void companyWindowSavesAndShowsReadOnly() {
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        g.company.LoadCompany(*gDatabase);
        // The step sets the window's fields by property name, and the Lawman property ends up in
        // g.company.Manager.
        auto driver = std::make_unique<ModalScript>(QList<ModalScript::Step>{[](QWidget* w) {
            auto* frm = qobject_cast<TCompanyInfoFrm*>(w);
            QVERIFY(frm);
            QCOMPARE(frm->windowTitle(), QStringLiteral("公司信息"));
            QVERIFY(frm->OkBtn()->isEnabled());
            frm->setProperty("CompanyName", QStringLiteral("澄谷中学图书馆"));
            frm->setProperty("Lawman", QStringLiteral("李老师"));
            frm->setProperty("Profile", QStringLiteral("两行\n简介"));
            frm->OkBtn()->click();
        }});
        // EditCompany(false) returns true once OK saves; resetting the driver ends its script
        // before the stored values are read.
        QVERIFY(EditCompany(false));
        driver.reset();
        QCOMPARE(storedCompanyName(), QStringLiteral("澄谷中学图书馆"));
        QCOMPARE(g.company.Manager, QStringLiteral("李老师"));

        // Read only: the details are shown, OK is disabled, nothing is stored.
        QString shown;
        bool okEnabled = true;
        // In read-only mode the step records the shown name and the OK state, edits the name and
        // rejects; EditCompany(true) then returns false, and the edit is neither stored nor
        // reported in any box.
        ModalScript viewer({[&](QWidget* w) {
            auto* frm = qobject_cast<TCompanyInfoFrm*>(w);
            shown = frm->CompanyName();
            okEnabled = frm->OkBtn()->isEnabled();
            frm->SetCompanyName(QStringLiteral("改了"));
            frm->reject();
        }});
        QVERIFY(!EditCompany(true));
        QCOMPARE(shown, QStringLiteral("澄谷中学图书馆"));
        QVERIFY(!okEnabled);
        QCOMPARE(storedCompanyName(), QStringLiteral("澄谷中学图书馆"));
        QVERIFY(boxes.Texts().isEmpty());
    }

    void companyWindowShownAgainAfterAFailedSave() {
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        g.company.LoadCompany(*gDatabase);
        QString fieldAtSecondShow;
        // Renaming the table makes the first OK fail; the window is shown again with the typed
        // name kept, the table is restored and the second OK stores it, so EditCompany still
        // returns true.
        ModalScript driver(
            {[](QWidget* w) {
                 auto* frm = qobject_cast<TCompanyInfoFrm*>(w);
                 frm->SetCompanyName(QStringLiteral("澄谷书馆"));
                 // The table is out of reach while saving.
                 gDatabase->ExecuteSql(QStringLiteral("alter table Company rename to CompanyAway"));
                 frm->OkBtn()->click();
             },
             [&](QWidget* w) {
                 auto* frm = qobject_cast<TCompanyInfoFrm*>(w);
                 fieldAtSecondShow = frm->CompanyName();
                 gDatabase->ExecuteSql(QStringLiteral("alter table CompanyAway rename to Company"));
                 frm->OkBtn()->click();
             }});
        QVERIFY(EditCompany(false));
        QCOMPARE(driver.Handled(), 2);
        QCOMPARE(fieldAtSecondShow, QStringLiteral("澄谷书馆"));
        // At least one box reports the failed save; its text is not compared.
        QVERIFY(!boxes.Texts().isEmpty());
        QCOMPARE(storedCompanyName(), QStringLiteral("澄谷书馆"));
    }

    void companyOpenerAndStartupOffer() {
        TestDatabase db;
        Globals g;
        TRecordingMessages boxes;
        // Without right 10000: the refusal, no window, and nothing offered at start-up.
        g.op.LoginId = QStringLiteral("clerk");
        // RightsText builds the rights text from the listed codes; 10002 alone does not include
        // 10000.
        g.op.Rights = TOperator::RightsText({10002});
        {
            QVERIFY_THROWS_EXCEPTION(TAbort, TCompanyInfoFrm::Open());
            QCOMPARE(
                boxes.Texts(),
                QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10000).\t")});
            boxes.Clear();
            // Without the right, OfferCompanyInfo shows nothing and raises no message.
            OfferCompanyInfo();
            QVERIFY(boxes.Texts().isEmpty());
        }
        // With the right: offered while the name has fewer than four Chinese characters.
        g.op.Rights = TOperator::RightsText({10000});
        // 澄谷馆 has three characters, below four, so the window is offered; rejecting it leaves the
        // name as it is.
        g.company.CompanyName = QStringLiteral("澄谷馆");
        g.company.SaveCompany(*gDatabase);
        {
            ModalScript driver({[](QWidget* w) { static_cast<TCompanyInfoFrm*>(w)->reject(); }});
            OfferCompanyInfo();
            QCOMPARE(driver.Handled(), 1);
        }
        {
            // Accepting with the four-character name lets the script run to its end, which
            // Finished checks.
            ModalScript driver({[](QWidget* w) {
                static_cast<TCompanyInfoFrm*>(w)->SetCompanyName(QStringLiteral("澄谷书馆"));
                static_cast<TCompanyInfoFrm*>(w)->accept();
            }});
            OfferCompanyInfo();
            QVERIFY(driver.Finished());
        }
        {
            // After the company is loaded again, the offer runs with no script to answer a window,
            // so the four-character name is expected not to open one.
            g.company.LoadCompany(*gDatabase);
            OfferCompanyInfo();
        }
    }

    void listEditorEditsDropDownItems() {
        TestDatabase db;
        Globals g;
        // List 3 starts with one item; the combo box filled from it also holds hand-typed edit
        // text that the later edits must keep.
        QVERIFY(g.lists.SaveItems(3, {QStringLiteral("一楼")}));
        QComboBox box;
        box.setEditable(true);
        FillPickList(&box, 3);
        QCOMPARE(box.count(), 1);
        box.setEditText(QStringLiteral("手写的"));

        // Cancel changes nothing.
        {
            ModalScript driver({[](QWidget* w) {
                auto* frm = static_cast<TListItemEditFrm*>(w);
                frm->Memo()->setPlainText(QStringLiteral("x"));
                frm->reject();
            }});
            // Rejecting the editor returns false and leaves both the stored items and the combo
            // untouched.
            QVERIFY(!EditPickList(&box, 3));
        }
        QCOMPARE(box.count(), 1);
        QString caption;
        ModalScript driver({[&](QWidget* w) {
            auto* frm = static_cast<TListItemEditFrm*>(w);
            // The editor's tab is captioned after the list, 存放位置 for list 3, and its memo holds
            // one item per line.
            caption = frm->findChild<QTabWidget*>()->tabText(0);
            QCOMPARE(frm->Memo()->toPlainText(), QStringLiteral("一楼"));
            // This memo text gives three items: the blank middle line is kept as an empty item,
            // the trailing newline adds none, and the inner space of 一楼 东 is kept.
            frm->Memo()->setPlainText(QStringLiteral("一楼 东\n\n二楼\n"));
            frm->accept();
        }});
        QVERIFY(EditPickList(&box, 3));
        QCOMPARE(caption, QStringLiteral("存放位置"));
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(1), QString());
        // Refilling the combo keeps the hand-typed edit text.
        QCOMPARE(box.currentText(), QStringLiteral("手写的"));
        QCOMPARE(g.lists.Items(3), (QStringList{"一楼 东", "", "二楼"}));
    }
};

// No parent is set, so the caller owns the returned object and must delete it.
QObject* makeWindowTests() {
    return new WindowTests;
}

#include "tst_windows.moc"
