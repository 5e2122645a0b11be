#pragma once

#include <QObject>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class TDbError;

// Runs a command the way every slot, menu entry and start-up step runs: a silent abort
// (TAbort) ends it quietly; a database error, a conversion error or any other exception is shown
// in the error box. Returns true when the command ran to its end.
bool Guarded(const std::function<void()>& command);

// The text the error box shows for a database error: an engine's own (English) text gets a
// Chinese line above it saying what failed; the system's own Chinese messages stay as they are.
QString DbErrorText(const TDbError& error);

// Shows the wait cursor while it lives (when on), and restores the cursor however the scope ends.
class TBusyCursor {
public:
    explicit TBusyCursor(bool on = true);
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool on_;
};

namespace guard_detail {

template <typename Receiver, typename Slot, typename Tuple, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return std::is_invocable_v<const Slot&, Receiver*, std::tuple_element_t<I, Tuple>...>;
    else
        return std::is_invocable_v<const Slot&, std::tuple_element_t<I, Tuple>...>;
}

// Calls the slot with as many of the signal's leading arguments as it takes, as connect() does.
template <std::size_t N, typename Receiver, typename Slot, typename Tuple>
void call(Receiver* receiver, const Slot& slot, Tuple& args) {
    if constexpr (takes<Receiver, Slot, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_member_function_pointer_v<Slot>)
                std::invoke(slot, receiver, std::get<I>(args)...);
            else
                std::invoke(slot, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the slot takes arguments the signal does not give");
        if constexpr (N > 0) call<N - 1>(receiver, slot, args);
    }
}

}  // namespace guard_detail

// connect() whose slot runs inside Guarded, so that no exception ever leaves a Qt slot. The slot
// is a function object or a member function of the receiver; like a plain connect, it receives as
// many of the signal's leading arguments as it takes.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection GuardedConnect(Sender* sender, Signal signal, Receiver* receiver, Slot slot) {
    return QObject::connect(sender, signal, receiver, [receiver, slot](auto&&... args) {
        Guarded([&] {
            auto all = std::forward_as_tuple(args...);
            guard_detail::call<sizeof...(args)>(receiver, slot, all);
        });
    });
}
