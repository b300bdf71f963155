#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "Components/PlatformAlert.h"

namespace VexloComponents {

/// Puts standard alerts on screen one at a time. An alert raised while another is shown waits
/// behind it, in the order raised, and comes up when the one before it closes. A button press
/// closes the alert first and then runs that button's action, once; a dismissal without a button
/// (Escape) only closes it. A screen that takes an alert back (its flag written false) removes it
/// without running anything. Presses name the alert they were meant for, so a second click that
/// lands after the alert has gone never presses the next one.
/// Thread contract: main thread; callbacks run on it, inside the call that caused them.
class AlertPresenter {
public:
    using Handle = std::uint64_t;

    /// `changed` runs after every change of the alert on screen.
    explicit AlertPresenter(std::function<void()> changed = {}) : m_changed(std::move(changed)) {}
    AlertPresenter(const AlertPresenter&) = delete;
    AlertPresenter& operator=(const AlertPresenter&) = delete;

    /// Raises an alert; `closed` runs when it leaves the screen by a button or a dismissal (not
    /// when it is withdrawn).
    Handle present(PlatformAlert alert, std::function<void()> closed = {});
    /// Gives a raised alert new content in its place; false when it is no longer raised.
    bool replace(Handle handle, PlatformAlert alert);
    /// Takes a raised alert back, shown or waiting; nothing runs.
    void withdraw(Handle handle);

    /// Button `index` of alert `handle`: ignored unless that alert is the one on screen and has
    /// that button.
    void press(Handle handle, std::size_t index);
    /// Alert `handle` closed without a button; ignored unless it is the one on screen.
    void dismiss(Handle handle);

    /// The alert on screen; null when none.
    [[nodiscard]] const PlatformAlert* current() const;
    [[nodiscard]] std::optional<Handle> currentHandle() const;
    /// Alerts raised and waiting behind the one on screen.
    [[nodiscard]] std::size_t waiting() const;

private:
    struct Entry {
        Handle handle;
        PlatformAlert alert;
        std::function<void()> closed;
    };

    /// Removes the alert on screen and runs its `closed`.
    void close(Handle handle);
    void notify() const;

    std::deque<Entry> m_entries;
    Handle m_next = 1;
    std::function<void()> m_changed;
};

} // namespace VexloComponents
