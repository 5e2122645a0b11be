#pragma once

#include <QString>
#include <functional>

class QWidget;

// Runs work that takes seconds to minutes (a backup, a restore) on a thread of its own while a
// modal "please wait" box with a moving bar keeps the windows painted and the operator informed.
// The caller must not touch what the work uses until it returns; the box is modal so the
// operator cannot either. An exception thrown by the work is thrown again here, in the caller's
// thread.
void RunWithProgress(QWidget* parent, const QString& caption, const QString& text,
                     const std::function<void()>& work);
