#pragma once

#include <QString>
#include <functional>

class QUrl;

// Opening files and web addresses with the desktop's programs. The desktop's opener starts in the
// background and fails silently when no program handles the type, so the desktop's type table is
// asked first: false means nothing could open it and the caller offers its own way.
bool OpenWithDesktop(const QUrl& url);
// Tests replace the desktop (null restores it).
void SetDesktopOpenHook(std::function<bool(const QUrl&)> hook);

// Shows a text file (UTF-8, else GB18030) in a read-only window of the program, titled with the
// file's name; false when the file cannot be read.
bool ShowTextFile(const QString& path);
