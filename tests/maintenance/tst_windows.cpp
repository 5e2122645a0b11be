// Every maintenance window as an operator meets it: the focus on its first field, a label for
// every field, and its content fitting the window.
#include <QApplication>
#include <QLayout>
#include <QTest>
#include <functional>
#include <memory>

#include "core/TDatabase.h"
#include "maintenance/TClearDataFrm.h"
#include "maintenance/TDirPickerFrm.h"
#include "maintenance/TFeedbackFrm.h"
#include "maintenance/TFrmBackup.h"
#include "maintenance/TMigrateFrm.h"
#include "maintenance/TTipsFrm.h"
#include "maintenance/TToolEditorFrm.h"
#include "maintenance/TToolsFrm.h"
#include "maintenance/TaboutFrm.h"
#include "tests/maintenance/MaintenanceFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowChecks.h"

using testsupport::TestDatabase;
using MakeWindow = std::function<QWidget*()>;
// Registers the factory type with Qt's metatype system, so a data row can carry it through
// addColumn and QFETCH.
Q_DECLARE_METATYPE(MakeWindow)

class WindowTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each row pairs a window factory with the objectName that must hold keyboard focus once the
    // window is active. The factories run lazily, inside the test function, so every window is
    // built after that row's database and held values exist.
    void windowsAreReadyForTyping_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<QString>("first");
        auto row = [](const char* name, MakeWindow make, const char* first) {
            QTest::newRow(name) << make << QString::fromLatin1(first);
        };
        row(
            "backup settings", [] { return new TFrmBackup; }, "edtBackDir1");
        row(
            "folder picker", [] { return new TDirPickerFrm; }, "tvFolders");
        row(
            "data clearing", [] { return new TClearDataFrm; }, "RadioButton1");
        row(
            "tools menu settings", [] { return new TToolsFrm; }, "lvTools");
        row(
            "tool editor", [] { return new TToolEditorFrm; }, "edtTitle");
        row(
            "tips", [] { return new TTipsFrm; }, "btnNext");
        row(
            "about", [] { return new TaboutFrm; }, "OkBtn");
        row(
            "feedback", [] { return new TFeedbackFrm; }, "memRemarks");
        // This factory dereferences gDatabase, so it relies on the test's database being set up
        // before make() is called.
        row(
            "migration", [] { return new TMigrateFrm(*gDatabase); }, "edtHost");
    }
    void windowsAreReadyForTyping() {
        QFETCH(MakeWindow, make);
        QFETCH(QString, first);
        // db and held are declared before the window, so they are destroyed after it and outlive
        // the whole window.
        TestDatabase db;
        maintfix::HeldValues held;
        std::unique_ptr<QWidget> window(make());
        window->show();
        // Activation is requested and then awaited, because focusWidget only reports the window's
        // initial focus once that window is active; a failed wait ends the row.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), first);
        // The names of the fields without a label, joined with commas, become the failure message,
        // so only an empty list passes.
        const QStringList unlabelled = testsupport::FieldsWithoutLabel(window.get());
        QVERIFY2(unlabelled.isEmpty(), qPrintable(unlabelled.join(u',')));
        // Nothing is cut off: the window is at least as large as its content asks.
        const QSize wanted = window->layout()->minimumSize();
        // A 400x300 window whose layout asks for 420x280 fails with the message "400x300 <
        // 420x280"; both dimensions must reach the layout's minimum.
        QVERIFY2(window->width() >= wanted.width() && window->height() >= wanted.height(),
                 qPrintable(QStringLiteral("%1x%2 < %3x%4")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
    }
};

// Returns a new test object; it is the only way to reach this class from outside this file.
QObject* makeWindowTests() {
    return new WindowTests;
}

#include "tst_windows.moc"
