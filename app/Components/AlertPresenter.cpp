/*
 * Keeps raised alerts in a queue whose front entry is the one on screen, and reports a change only
 * when that front is affected. Presses and dismissals both end in `close`, which pops the front,
 * while `withdraw` can take an entry from any position. Handles come from a rising counter, so one
 * whose alert has gone matches nothing later.
 */
#include "Components/AlertPresenter.h"

#include <algorithm>
#include <utility>

namespace VexloComponents {

AlertPresenter::Handle AlertPresenter::present(PlatformAlert alert, std::function<void()> closed)
{
    const Handle handle = m_next++;
    m_entries.push_back(Entry{handle, std::move(alert), std::move(closed)});
    // A size of 1 means the new alert went straight to the screen; one that queues behind another
    // changes nothing visible.
    if (m_entries.size() == 1) {
        notify();
    }
    return handle;
}

bool AlertPresenter::replace(Handle handle, PlatformAlert alert)
{
    const auto entry =
        std::ranges::find_if(m_entries, [handle](const Entry& candidate) { return candidate.handle == handle; });
    if (entry == m_entries.end()) {
        return false;
    }
    entry->alert = std::move(alert);
    if (entry == m_entries.begin()) {
        notify();
    }
    return true;
}

void AlertPresenter::withdraw(Handle handle)
{
    const auto entry =
        std::ranges::find_if(m_entries, [handle](const Entry& candidate) { return candidate.handle == handle; });
    if (entry == m_entries.end()) {
        return;
    }
    // Read before the erase, which invalidates the iterator.
    const bool shown = entry == m_entries.begin();
    m_entries.erase(entry);
    if (shown) {
        notify();
    }
}

void AlertPresenter::press(Handle handle, std::size_t index)
{
    if (m_entries.empty() || m_entries.front().handle != handle || index >= m_entries.front().alert.buttons.size()) {
        return;
    }
    // Moved out first, because `close` destroys the entry that holds the action.
    auto action = std::move(m_entries.front().alert.buttons[index].action);
    close(handle);
    if (action) {
        action();
    }
}

void AlertPresenter::dismiss(Handle handle)
{
    close(handle);
}

void AlertPresenter::close(Handle handle)
{
    if (m_entries.empty() || m_entries.front().handle != handle) {
        return;
    }
    // The entry leaves the queue before `closed` runs, so the callback can withdraw this handle
    // without effect. If it raises an alert into an empty queue, `present` notifies and the call
    // below notifies again.
    auto entry = std::move(m_entries.front());
    m_entries.pop_front();
    // The screen's flag goes back first, so whatever it raises next queues behind the alerts
    // already waiting.
    if (entry.closed) {
        entry.closed();
    }
    notify();
}

const PlatformAlert* AlertPresenter::current() const
{
    return m_entries.empty() ? nullptr : &m_entries.front().alert;
}

std::optional<AlertPresenter::Handle> AlertPresenter::currentHandle() const
{
    return m_entries.empty() ? std::nullopt : std::optional(m_entries.front().handle);
}

std::size_t AlertPresenter::waiting() const
{
    // The check for empty keeps the unsigned subtraction from wrapping around.
    return m_entries.empty() ? 0 : m_entries.size() - 1;
}

void AlertPresenter::notify() const
{
    if (m_changed) {
        m_changed();
    }
}

} // namespace VexloComponents
