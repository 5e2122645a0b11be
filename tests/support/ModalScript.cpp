/*
 * Answers modal dialogs during tests. One application-wide event filter sees every Show event, and
 * for each modal dialog other than a progress box it asks the newest live ModalScript in gScripts
 * for its next step. The step is posted with a zero timer, so it runs inside the dialog's own
 * event loop once the dialog is up. A dialog with no step waiting fails the test and is rejected.
 * Scripts register themselves when constructed and unregister when destroyed.
 */
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testsupport {

namespace {

// Each script is pushed in its constructor and erased in its destructor, so back() is always the
// newest one still alive.
std::vector<ModalScript*> gScripts;  // newest last

class ModalWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Always returns false, so the Show event is delivered normally.
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal) return false;
        // A progress box asks nothing, and whether it shows at all depends on how long the work
        // takes on this machine.
        if (qobject_cast<QProgressDialog*>(dialog)) return false;
        ModalScript::Step step;
        if (gScripts.empty() || !gScripts.back()->TakeStep(dialog, &step)) {
            FailTest(QStringLiteral("modal dialog the test did not expect: \"%1\" (%2)")
                         .arg(dialog->windowTitle(), QString::fromLatin1(dialog->metaObject()->className())));
            step = Reject();
        }
        QPointer<QDialog> target(dialog);
        // With the dialog as the timer's context, the call is dropped if the dialog is deleted
        // first. The QPointer covers a step that deletes it.
        QTimer::singleShot(0, dialog, [step, target] {
            if (target) step(target);
            // A step that failed a check may leave its dialog open: close it, so the test ends.
            if (target && target->isVisible() && QTest::currentTestFailed()) target->reject();
        });
        return false;
    }
};

}  // namespace

ModalScript::ModalScript(std::initializer_list<Step> steps) : ModalScript(QList<Step>(steps)) {}

ModalScript::ModalScript(QList<Step> steps) : steps_(steps.begin(), steps.end()) {
    gScripts.push_back(this);
}

ModalScript::~ModalScript() {
    std::erase(gScripts, this);
    // A test that already failed does not get a second failure for steps left over.
    if (!steps_.empty() && !QTest::currentTestFailed())
        FailTest(QStringLiteral("%1 modal dialog(s) the test expected were never shown").arg(steps_.size()));
}

bool ModalScript::TakeStep(QDialog* dialog, Step* step) {
    if (steps_.empty()) return false;
    // The title is recorded before the step runs, because the step may close the dialog.
    shown << dialog->windowTitle();
    *step = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

ModalScript::Step Reject() {
    return [](QDialog* d) { d->reject(); };
}
ModalScript::Step Accept() {
    return [](QDialog* d) { d->accept(); };
}

void InstallModalWatcher() {
    // The static pointer makes repeated calls install the filter only once; the watcher lives for
    // the whole run.
    static ModalWatcher* watcher = nullptr;
    if (watcher) return;
    watcher = new ModalWatcher;
    qApp->installEventFilter(watcher);
}

}  // namespace testsupport
