#pragma once

#include <QObject>
#include <functional>

class TDbError;

// Runs a command the way every slot, menu entry and start-up step runs: a silent abort
// (TAbort) ends it quietly; a database error, a conversion error or any other exception is shown
// in the error box. Returns true when the command ran to its end.
bool Guarded(const std::function<void()>& command);

// The text the error box shows for a database error: an engine's own (English) text gets a
// Chinese line above it saying what failed; the system's own Chinese messages stay as they are.
QString DbErrorText(const TDbError& error);

// connect() whose slot runs inside Guarded, so that no exception ever leaves a Qt slot. The slot
// receives the signal's arguments as a plain connect would.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection GuardedConnect(Sender* sender, Signal signal, const QObject* context, Slot slot) {
    return QObject::connect(sender, signal, context, [slot](auto&&... args) {
        Guarded([&] { slot(std::forward<decltype(args)>(args)...); });
    });
}
