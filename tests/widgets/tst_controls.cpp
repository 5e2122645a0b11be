/*
 * Runs the system's base windows and input controls through QTest: the key rules and value
 * conversions of TzxEdit, the date picker's null state and range, Enter and focus-colour handling,
 * question-box defaults, Qt's Chinese texts, database error boxes, dialog focus, help-window
 * placement and list-view alignment. Each private slot is one test, and a slot with a _data twin
 * runs once for each row that twin adds. FieldsDialog builds the dialog the focus tests share, and
 * base() reads the colour that focus changes. Tests that swap message handlers or install event
 * filters undo this before their checks fail.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TQuerySet.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "widgets/TADlgFrm.h"
#include "widgets/TGuard.h"
#include "widgets/THelpFrm.h"
#include "widgets/TQtMessages.h"
#include "widgets/TaFrm.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxListView.h"

namespace {

// The Base colour the tests expect on the field that holds the focus; enterMovesFocus writes the
// same value out in full.
const QColor kAqua(0, 255, 255);

// A dialog of the system with a label and three fields in its body.
struct FieldsDialog {
    // The layout is set on its Body(), which reparents name, code and kind to that body, so the
    // dialog deletes all three with itself.
    TADlgFrm dialog;
    QLineEdit* name;
    TzxEdit* code;
    TzxComboBox* kind;
    FieldsDialog() {
        auto* layout = new QVBoxLayout(dialog.Body());
        layout->addWidget(new QLabel(QStringLiteral("名称")));
        name = new QLineEdit;
        code = new TzxEdit;
        kind = new TzxComboBox;
        kind->SetEditable(true);
        layout->addWidget(name);
        layout->addWidget(code);
        layout->addWidget(kind);
    }
    // Shows the dialog, makes it the active window and waits for the window system to confirm it;
    // focus checks mean nothing before that, so callers QVERIFY the result.
    bool open() {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        return QTest::qWaitForWindowActive(&dialog);
    }
};

// Base is the palette role a field paints its text area with, so it is where the focus colour
// shows.
QColor base(QWidget* w) {
    return w->palette().color(QPalette::Base);
}

}  // namespace

// The base windows and input controls: key rules, conversions, placement, help.
class ControlTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each row types a string into an empty field of one EditType and gives the text the field
    // must hold afterwards. Traced for "1.2.3": '1', '.' and '2' are taken, the second '.' is
    // refused and '3' is taken, leaving "1.23"; for "007" the second leading '0' is refused,
    // leaving "07".
    void numberKeys_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("number: digits") << int(etNumber) << ""
                                        << "12"
                                        << "12";
        QTest::newRow("number: letters refused") << int(etNumber) << ""
                                                 << "a1-b"
                                                 << "1";
        QTest::newRow("number: no leading point") << int(etNumber) << ""
                                                  << ".5"
                                                  << "5";
        QTest::newRow("number: one point only") << int(etNumber) << ""
                                                << "1.2.3"
                                                << "1.23";
        QTest::newRow("number: no second leading zero") << int(etNumber) << ""
                                                        << "007"
                                                        << "07";
        QTest::newRow("number: zero after a point") << int(etNumber) << ""
                                                    << "0.05"
                                                    << "0.05";
        QTest::newRow("integer: digits only") << int(etInteger) << ""
                                              << "1.5x-2"
                                              << "152";
        QTest::newRow("free: anything") << int(etFree) << ""
                                        << "a.b"
                                        << "a.b";
    }
    void numberKeys() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        TzxEdit edit;
        // The data column holds the EditType as an int, so it is cast back here.
        edit.EditType = TEditType(type);
        // setText does not go through the key rules; only the typed keys below do.
        edit.setText(text);
        // keyClicks sends one key event per character, so each character meets the key rule on its
        // own.
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), result);
        // Editing keys still work.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // Backspace removes the last character even in a filtered field, e.g. "1.23" becomes "1.2"
        // and "1" becomes empty.
        QCOMPARE(edit.text(), result.left(result.size() - 1));
    }

    // error holds the exact message the TConvertError must carry, or is empty when the conversion
    // has to succeed. An empty number or integer reads as 0, while an empty date reads as null.
    // 2024-02-29 passes because 2024 is a leap year, and 2023-02-29 fails.
    void conversions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("as");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty number is 0") << ""
                                           << "double" << QVariant(0.0) << "";
        QTest::newRow("number") << "12.5"
                                << "double" << QVariant(12.5) << "";
        QTest::newRow("not a number") << "12,5"
                                      << "double" << QVariant() << "\"12,5\" 不是有效的数字.";
        QTest::newRow("empty integer is 0") << ""
                                            << "integer" << QVariant(0) << "";
        QTest::newRow("integer") << "42"
                                 << "integer" << QVariant(42) << "";
        QTest::newRow("not an integer") << "4.2"
                                        << "integer" << QVariant() << "\"4.2\" 不是有效的整数.";
        QTest::newRow("empty date is null") << ""
                                            << "date" << QVariant() << "";
        QTest::newRow("date") << "2024-02-29"
                              << "date" << QVariant(QDate(2024, 2, 29)) << "";
        QTest::newRow("not a date") << "2023-02-29"
                                    << "date" << QVariant()
                                    << "日期 \"2023-02-29\" 不是有效的日期, 请按 yyyy-mm-dd 输入.";
        // Impossible dates are refused, never moved to the end of the month; dates stay in 1900-2100.
        QTest::newRow("february 30") << "2026-02-30"
                                     << "date" << QVariant()
                                     << "日期 \"2026-02-30\" 不是有效的日期, 请按 yyyy-mm-dd 输入.";
        QTest::newRow("year 9999") << "9999-12-31"
                                   << "date" << QVariant()
                                   << "日期 9999-12-31 超出范围: 日期必须在 1900-01-01 到 2100-12-31 之间.";
        QTest::newRow("date and time")
            << "2024-03-01 08:30:05"
            << "datetime" << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5))) << "";
    }
    void conversions() {
        QFETCH(QString, text);
        QFETCH(QString, as);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        TzxEdit edit;
        edit.setText(text);
        // A conversion that throws skips the rest of this block, so a row expecting an error is
        // checked only by comparing the message in the catch. A row that expects an error but gets
        // no throw fails at QVERIFY2.
        try {
            QVariant got;
            if (as == QLatin1String("double")) got = edit.AsDouble();
            if (as == QLatin1String("integer")) got = edit.AsInteger();
            if (as == QLatin1String("date")) got = edit.AsDate();
            if (as == QLatin1String("datetime")) got = edit.AsDateTime();
            QVERIFY2(error.isEmpty(), "a conversion error was expected");
            // Nullness is compared first, so an empty date has to give a null variant rather than
            // a zero value; only results that are not null are then compared by value.
            QCOMPARE(got.isNull(), value.isNull());
            if (!value.isNull()) QCOMPARE(got, value);
        } catch (const TConvertError& e) {
            QCOMPARE(e.message(), error);
        }
    }

    // Writing 0 as a double clears the field, the reverse of an empty field reading as 0, and a
    // null variant clears a date field. AsVariant follows EditType: an integer field holding "15"
    // gives the int 15, and an empty one gives a null variant.
    void writingValues() {
        TzxEdit edit;
        edit.SetAsDouble(3.25);
        QCOMPARE(edit.text(), QStringLiteral("3.25"));
        edit.SetAsDouble(0);
        QCOMPARE(edit.text(), QString());
        edit.SetAsInteger(7);
        QCOMPARE(edit.text(), QStringLiteral("7"));
        edit.SetAsDate(QDate(2024, 1, 5));
        QCOMPARE(edit.text(), QStringLiteral("2024-01-05"));
        edit.SetAsDate(QVariant());
        QCOMPARE(edit.text(), QString());
        edit.EditType = etInteger;
        edit.setText(QStringLiteral("15"));
        QCOMPARE(edit.AsVariant(), QVariant(15));
        edit.clear();
        QVERIFY(edit.AsVariant().isNull());
    }

    // With its checkbox shown, the picker uses the unticked state as its null date.
    void datePickerNull() {
        TzxDateTimePicker picker;
        picker.SetShowCheckbox(true);
        QVERIFY(picker.AsDate().isNull());  // created unticked
        picker.SetAsDate(QDate(2024, 5, 6));
        QCOMPARE(picker.AsDate(), QVariant(QDate(2024, 5, 6)));
        picker.SetAsDate(QVariant());
        QVERIFY(picker.AsDate().isNull());
        QVERIFY(!picker.CheckBox()->isChecked());
        // The editor always holds some date: after the null is set it shows today's date while the
        // picker reads as null.
        QCOMPARE(picker.Editor()->date(), QDate::currentDate());
    }

    // The date box offers only 1900-2100, and a change of month that would move the day to the
    // month's end (January 31st to February) is refused with the box's caption instead.
    void datePickerRefusesMovedDay() {
        QWidget form;
        auto* label = new QLabel(QStringLiteral("借书日期:"), &form);
        auto* picker = new TzxDateTimePicker(&form);
        // The buddy label gives the picker its caption, and the refusal message below starts with
        // that caption ("借书日期") without the label's colon.
        label->setBuddy(picker->Editor());
        QDateTimeEdit* edit = picker->Editor();
        QCOMPARE(edit->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(edit->maximumDate(), QDate(2100, 12, 31));
        // January 30th is a day February lacks, so any change of month to February has to be
        // refused.
        picker->SetAsDate(QDate(2026, 1, 30));
        // Collects the message boxes raised while it lives; Texts() and boxes expose them for the
        // checks below.
        TRecordingMessages boxes;
        // A month typed over a 30th that February has not: the key is not taken, the date stays.
        edit->setCurrentSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(edit, QStringLiteral("02"));
        QCOMPARE(picker->AsDate(), QVariant(QDate(2026, 1, 30)));
        QCOMPARE(edit->text(), QStringLiteral("2026-01-30"));
        // Stepping the month (arrow key or wheel), which Qt would move to February 28th, is refused
        // with a message and the date stays.
        edit->setCurrentSection(QDateTimeEdit::MonthSection);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(picker->AsDate(), QVariant(QDate(2026, 1, 30)));
        QCOMPARE(edit->text(), QStringLiteral("2026-01-30"));
        // The message starts with \r\n and ends with a tab, and it names the date the step would
        // have given, "2026-02-30", not the one Qt would have moved it to.
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral(
                                    "\r\n借书日期 \"2026-02-30\" 不是有效的日期, 请按 yyyy-mm-dd 输入.\t")});
        // A change that keeps the day is taken as it is.
        picker->SetAsDate(QDate(2026, 1, 28));
        edit->setCurrentSection(QDateTimeEdit::MonthSection);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(picker->AsDate(), QVariant(QDate(2026, 2, 28)));
        QCOMPARE(boxes.boxes.size(), 1);
    }

    // Return moves the focus forward across TzxEdit and TzxComboBox alike, Shift+Return moves it
    // back, and the focused control takes the aqua base. A read-only control takes the colour
    // (255, 255, 0) instead.
    void enterMovesFocus() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* a = new TzxEdit;
        auto* b = new TzxComboBox;
        auto* c = new TzxEdit;
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(c);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(b->hasFocus());
        QCOMPARE(b->palette().color(QPalette::Base), QColor(0, 255, 255));
        QTest::keyClick(b, Qt::Key_Return);
        QVERIFY(c->hasFocus());
        QCOMPARE(c->palette().color(QPalette::Base), QColor(0, 255, 255));
        QTest::keyClick(c, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(b->hasFocus());
        // Leaving restores the colour.
        QVERIFY(c->palette().color(QPalette::Base) != QColor(0, 255, 255));
        c->setReadOnly(true);
        c->setFocus();
        QCOMPARE(c->palette().color(QPalette::Base), QColor(255, 255, 0));
    }

    // Enter in a question box answers with its default button, the one that changes nothing
    // (a lend check overridden, a restore or a clearing started, a row deleted only on purpose).
    void enterAnswersTheDefault_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        // A box with Ok alone can only answer Ok; in the other rows Enter gives Cancel or No.
        QTest::newRow("OK") << int(TMsgButtons::Ok) << int(TMsgResult::Ok);
        QTest::newRow("OkCancel") << int(TMsgButtons::OkCancel) << int(TMsgResult::Cancel);
        QTest::newRow("YesNo") << int(TMsgButtons::YesNo) << int(TMsgResult::No);
        QTest::newRow("YesNoCancel") << int(TMsgButtons::YesNoCancel) << int(TMsgResult::Cancel);
    }
    void enterAnswersTheDefault() {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        TQtMessages boxes;
        // The handler in place is kept so that it can be put back before the compare; a failing
        // QCOMPARE returns from the slot and would otherwise leave TQtMessages installed for later
        // tests.
        TMessageHandler* previous = MessageHandler();
        SetMessageHandler(&boxes);
        // The script's callback receives the dialog and presses Return in it. The script is set up
        // before MessageBox because that call does not return until the box is answered.
        testsupport::ModalScript script{[](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }};
        const TMsgResult result =
            MessageBox(TMsgKind::Question, TMsgButtons(buttons), QStringLiteral("删除吗?"));
        SetMessageHandler(previous);
        QCOMPARE(int(result), answer);
    }

    // Qt's own texts read in Chinese: standard buttons, a text field's context menu.
    void qtTextsInChinese() {
        QMessageBox box;
        // All four buttons are added to one box so that each caption can be read through button().
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        // Yes, No and Save are checked by how they start, so any text after the word does not fail
        // the test.
        QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Close);
        QVERIFY(buttons.button(QDialogButtonBox::Save)->text().startsWith(QStringLiteral("保存")));
        QLineEdit edit;
        // createStandardContextMenu hands the menu to the caller, so the unique_ptr deletes it
        // when the slot ends.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList captions;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) captions << a->text();
        // filter keeps each caption that contains the word, and exactly one must match. On failure
        // the message lists every caption.
        QVERIFY2(captions.filter(QStringLiteral("复制")).size() == 1, qPrintable(captions.join(u' ')));
        QVERIFY2(captions.filter(QStringLiteral("粘贴")).size() == 1, qPrintable(captions.join(u' ')));
    }

    // A database error reaches the operator in Chinese with the engine's own text below it; the
    // system's own Chinese messages are shown as they are.
    void databaseErrorBox() {
        // A test database stays open for the length of the slot, so both statements fail there
        // because the table is missing.
        testsupport::TestDatabase db;
        TRecordingMessages boxes;
        // Guarded reports false here and has turned the thrown database error into exactly one
        // box.
        QVERIFY(!Guarded([] { gDatabase->ExecuteSql(QStringLiteral("select * from NoSuchTable")); }));
        QCOMPARE(boxes.boxes.size(), 1);
        // Lines are split on \r\n with empty parts skipped, so the first line is the Chinese
        // heading and the second is the engine's text. That text names the table in whatever case
        // the engine uses, hence the case-insensitive match.
        const QStringList lines = boxes.boxes[0].text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(boxes.boxes[0].text));
        QCOMPARE(lines[0], QStringLiteral("数据库操作失败,数据库的提示如下:"));
        QVERIFY2(lines[1].contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive), qPrintable(lines[1]));
        // A list that cannot be read: its one box names the statement, and no second box follows.
        boxes.Clear();
        QVERIFY(!Guarded([] {
            TQuerySet q;
            q.OpenSql(QStringLiteral("select * from NoSuchTable"));
        }));
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("SQL语句错误")));

        // A connection error gets its own heading, then \r\n, then the engine's text unchanged.
        const TDbError lost(TDbError::Kind::Connection, QStringLiteral("server closed the connection"));
        QCOMPARE(DbErrorText(lost),
                 QStringLiteral("数据库连接失败,数据库的提示如下:\r\nserver closed the connection"));
        // A statement error whose message is already the system's Chinese text comes back exactly
        // as its message.
        const TDbError own(TDbError::Kind::Statement,
                           QStringLiteral("公司信息没有保存,请重试.\r\nupdate Company"));
        QCOMPARE(DbErrorText(own), own.message());
    }

    // Every dialog opens with the focus on its first field, whatever was focused when it last
    // closed; a field the window chose itself keeps the focus; Tab reaches the buttons last.
    void dialogOpensOnFirstField() {
        FieldsDialog d;
        QVERIFY(d.open());
        QCOMPARE(QApplication::focusWidget(), d.name);
        // The focus is left on the last field before closing, to show that reopening does not
        // bring it back there.
        d.kind->setFocus();
        // Tab from the last field reaches OkBtn, so the buttons come after every field in the tab
        // order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.dialog.OkBtn());
        d.dialog.OkBtn()->click();
        QVERIFY(!d.dialog.isVisible());
        QVERIFY(d.open());
        QCOMPARE(QApplication::focusWidget(), d.name);
        d.dialog.hide();

        // Focus set on code while the dialog is hidden is a field the window chose itself, so
        // open() keeps it there instead of moving to name.
        d.code->setFocus();
        QVERIFY(d.open());
        QCOMPARE(QApplication::focusWidget(), d.code);
    }

    // The focus colour follows the focus, on the system's controls and on plain fields alike,
    // and leaves no field coloured after it moved on.
    void focusColourFollowsFocus() {
        FieldsDialog d;
        // Read before opening, while no field has the focus, so it is the uncoloured Base.
        const QColor normal = base(d.name);
        QVERIFY(d.open());
        QCOMPARE(base(d.name), kAqua);
        QTest::keyClick(d.name, Qt::Key_Tab);
        QCOMPARE(base(d.code), kAqua);
        QCOMPARE(base(d.name), normal);
        QTest::keyClick(d.code, Qt::Key_Return);  // Enter moves on as Tab does
        QCOMPARE(base(d.kind), kAqua);
        QCOMPARE(base(d.code), normal);
        // Once the focus moves to a button, none of the three fields keeps the focus colour.
        d.dialog.CancelBtn()->setFocus();
        for (QWidget* w : std::initializer_list<QWidget*>{d.name, d.code, d.kind})
            QCOMPARE(base(w), normal);
        d.code->setReadOnly(true);
        d.code->setFocus();
        QCOMPARE(base(d.code), QColor(255, 255, 0));
        // Hiding the dialog takes away the read-only colour as well.
        d.dialog.hide();
        QCOMPARE(base(d.code), normal);
    }

    // Help asked for in a modal dialog can be used while the dialog waits: it is not blocked,
    // opens beside the dialog, and Escape closes it without closing the dialog.
    void helpFromModalDialog() {
        // Whether the help window is blocked by the modal dialog, as Qt last told it.
        bool blocked = false;
        // An application-wide filter that sees the WindowBlocked and WindowUnblocked events sent
        // to the help window. It returns false, so every event still reaches its target.
        struct BlockWatch : QObject {
            bool* blocked;
            explicit BlockWatch(bool* b) : blocked(b) {}
            bool eventFilter(QObject* o, QEvent* e) override {
                if (qobject_cast<THelpFrm*>(o) && e->type() == QEvent::WindowBlocked) *blocked = true;
                if (qobject_cast<THelpFrm*>(o) && e->type() == QEvent::WindowUnblocked) *blocked = false;
                return false;
            }
        } watch(&blocked);
        // Installed before the dialog opens, so the block sent when exec() starts is seen too.
        qApp->installEventFilter(&watch);
        // Small windows, so that both fit side by side on the test screen.
        ShowHelpTopic(QStringLiteral("main"));
        THelpFrm::Instance()->resize(300, 200);
        THelpFrm::Instance()->hide();
        TADlgFrm dialog;
        dialog.setObjectName(QStringLiteral("BookEditFrm"));
        dialog.SetPosition(TaFrm::poDesigned);
        // 200x150 at 20,20 leaves room to the right on the screen for the 300x200 help window.
        dialog.setGeometry(20, 20, 200, 150);
        // Each flag starts at its failing value, so a script that never runs fails every check
        // below.
        bool helpShown = false, helpBlocked = true, besideDialog = false, dialogOpenAfterEscape = false,
             helpClosed = false;
        // The script only records what it finds, and the verdicts come after exec() returns. A
        // QVERIFY in here would return from the lambda alone and leave the dialog waiting.
        testsupport::ModalScript script{[&](QDialog*) {
            QTest::keyClick(&dialog, Qt::Key_F1);
            THelpFrm* help = THelpFrm::Instance();
            helpShown = help && help->isVisible();
            helpBlocked = blocked;
            if (helpShown) {
                const QRect d = dialog.frameGeometry();
                const QRect h = help->frameGeometry();
                // Beside means the two frames do not overlap anywhere.
                besideDialog = !d.intersects(h);
                QTest::keyClick(help->Browser(), Qt::Key_Escape);
                helpClosed = !THelpFrm::Instance() || !THelpFrm::Instance()->isVisible();
            }
            dialogOpenAfterEscape = dialog.isVisible();
            // Rejecting ends exec(), which is what lets the slot carry on.
            dialog.reject();
        }};
        dialog.exec();
        // Removed before the checks, because a failing QVERIFY returns at once and would leave
        // qApp filtering through an object on a stack that no longer exists.
        qApp->removeEventFilter(&watch);
        QVERIFY(helpShown);
        QVERIFY(!helpBlocked);
        QVERIFY(besideDialog);
        QVERIFY(helpClosed);
        QVERIFY(dialogOpenAfterEscape);
    }

    // Traced: in the first row the owner ends at x=400, and 400+400 fits within 1280, so the
    // window goes right, at the owner's top. In the second the right side would end at 1500, so it
    // goes left at 800-400=400. In the third neither side fits (1400 > 1280, 200-400 < 0), so it
    // sits at 1280-400=880. In the last, 700+300 would pass 800, so the top becomes 800-300=500.
    void besidePlacement_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QPoint>("expected");
        // A 400x300 help window on a 1280x800 screen.
        QTest::newRow("room on the right") << QRect(100, 100, 300, 200) << QPoint(400, 100);
        QTest::newRow("room on the left only") << QRect(800, 100, 300, 200) << QPoint(400, 100);
        QTest::newRow("no room: against the right edge") << QRect(200, 100, 800, 200) << QPoint(880, 100);
        QTest::newRow("kept above the bottom") << QRect(100, 700, 300, 90) << QPoint(400, 500);
    }
    void besidePlacement() {
        QFETCH(QRect, owner);
        QFETCH(QPoint, expected);
        // The screen is passed as a rectangle here, while pointerPlacement passes only a size.
        QCOMPARE(THelpFrm::BesidePlacement(owner, QSize(400, 300), QRect(0, 0, 1280, 800)), expected);
    }

    // The window is centred on the pointer: 640-200=440 and 400-150=250. A result that would fall
    // off the screen becomes 20 on the left and top, keeps 20 from the right edge
    // (1280-400-20=860) and keeps 50 from the bottom (800-300-50=450).
    void pointerPlacement_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected");
        // A 400x300 window on a 1280x800 screen.
        QTest::newRow("centred on the pointer") << QPoint(640, 400) << QPoint(440, 250);
        QTest::newRow("negative left and top become 20") << QPoint(100, 100) << QPoint(20, 20);
        QTest::newRow("right edge") << QPoint(1270, 400) << QPoint(860, 250);
        QTest::newRow("bottom edge") << QPoint(640, 790) << QPoint(440, 450);
    }
    void pointerPlacement() {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        QCOMPARE(TaFrm::PointerPlacement(pointer, QSize(400, 300), QSize(1280, 800)), expected);
    }

    // Alignment needs at least two selected icons, and AlignLefts gives them the same x; the test
    // does not check which icon moves. ActionName returns the name given when the action was
    // added.
    void alignIcons() {
        TzxListView view;
        view.resize(600, 400);
        auto* a = view.AddAction(QStringLiteral("借阅"), QIcon(), QStringLiteral("LoanAction1"));
        auto* b = view.AddAction(QStringLiteral("归还"), QIcon(), QStringLiteral("ReturnEditAction1"));
        view.show();
        view.SetItemPosition(a, QPoint(10, 10));
        view.SetItemPosition(b, QPoint(200, 150));
        b->setSelected(true);
        // Only b is selected at this point.
        view.AlignTops();  // one selected: nothing moves
        QCOMPARE(view.ItemPosition(b), QPoint(200, 150));
        a->setSelected(true);
        view.AlignLefts();
        QCOMPARE(view.ItemPosition(a).x(), view.ItemPosition(b).x());
        QCOMPARE(TzxListView::ActionName(a), QStringLiteral("LoanAction1"));
    }

    // F1 in a dialog named "BookEditFrm" opens help at the topic "BookEdit", the name without its
    // "Frm" ending. The test help has no such topic, so the browser shows the not-found text. The
    // Help button opens the same topic.
    void helpTopic() {
        TADlgFrm dialog;
        dialog.setObjectName(QStringLiteral("BookEditFrm"));
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_F1);
        THelpFrm* help = THelpFrm::Instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->Topic(), QStringLiteral("BookEdit"));
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("没有找到帮助主题 \"BookEdit\"")));
        dialog.HelpBtn()->click();
        QCOMPARE(help->Topic(), QStringLiteral("BookEdit"));
        help->close();
        // Escape is Cancel.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// The factory that LBSYS_TEST_MAIN in main.cpp is given; it returns a new ControlTests object.
QObject* makeControlTests() {
    return new ControlTests;
}

#include "tst_controls.moc"
