#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>

namespace testsupport {

// Answers the modal dialogs a test opens. Each time a modal dialog is shown, the next step runs on
// it from the dialog's own event loop (a step usually fills fields and accepts or rejects). The
// newest script alive answers. A modal dialog shown while no script has a step left fails the
// test and is rejected, so a test never waits for a person; a script destroyed with steps left
// fails the test too (a dialog it expected never came).
class ModalScript : public QObject {
public:
    using Step = std::function<void(QDialog*)>;
    ModalScript(std::initializer_list<Step> steps = {});
    explicit ModalScript(QList<Step> steps);
    ~ModalScript() override;

    // Titles of the modal dialogs this script answered, in order.
    QStringList shown;
    int Handled() const { return shown.size(); }
    bool Finished() const { return steps_.empty(); }

    // Called by the dialog watcher the test run installs: the step for the dialog, false when
    // none is left.
    bool TakeStep(QDialog* dialog, Step* step);

private:
    std::deque<Step> steps_;
};

// The steps most tests need.
ModalScript::Step Reject();
ModalScript::Step Accept();
template <class T>
T* As(QDialog* d) {
    return static_cast<T*>(d);
}

// Installed once by RunTests: watches every modal dialog shown.
void InstallModalWatcher();

}  // namespace testsupport
