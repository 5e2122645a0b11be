/*
 * Runs the work on a new QThread while a nested event loop keeps the windows painting behind a
 * modal, cancel-less progress box. The thread's finished signal ends the loop. Any exception from
 * the work is captured in failure and rethrown here.
 */
#include "widgets/TBusyWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>
#include <memory>

#include "widgets/TGuard.h"

void RunWithProgress(QWidget* parent, const QString& caption, const QString& text,
                     const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QProgressDialog box(text, QString(), 0, 0, parent);
    box.setWindowTitle(caption);
    box.setWindowModality(Qt::ApplicationModal);
    box.setCancelButton(nullptr);  // stopping a backup or restore halfway is not offered
    box.setMinimumDuration(400);
    box.setMinimumWidth(380);
    box.setAutoClose(false);
    box.setAutoReset(false);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    TBusyCursor busy;
    thread->start();
    // User input is excluded, so the operator cannot reach other windows while the thread runs.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waiting ensures the thread has fully ended before failure is read and the QThread is
    // destroyed with the unique_ptr.
    thread->wait();
    box.close();
    if (failure) std::rethrow_exception(failure);
}
