#pragma once

#include <algorithm>
#include <concepts>
#include <utility>
#include <vector>

#include <QObject>

namespace DispatchQt {

/// Several properties of a screen model stored together: each one whose value changed is
/// announced once, when the group ends, after every value is stored, so a binding woken by one
/// property reads the others' new values (as Qt's QScopedPropertyUpdateGroup does for bindable
/// properties). The one way a refresh writes more than one property.
///
///     void DetailScreenModel::refresh()
///     {
///         DispatchQt::PropertyUpdates updates(this);
///         updates.assign(m_title, QString::fromStdString(m_viewModel->title()), &DetailScreenModel::titleChanged);
///         updates.assign(m_loading, m_viewModel->isLoading(), &DetailScreenModel::loadingChanged);
///     } // titleChanged and loadingChanged are emitted here, each only if its value changed
///
/// Thread contract: the owner's thread; a group lives within one call.
template <class Owner>
requires std::derived_from<Owner, QObject>
class PropertyUpdates {
public:
    using Notify = void (Owner::*)();

    explicit PropertyUpdates(Owner* owner) : m_owner(owner) {}
    PropertyUpdates(const PropertyUpdates&) = delete;
    PropertyUpdates& operator=(const PropertyUpdates&) = delete;

    /// Emits each changed property's NOTIFY signal once, in the order first assigned.
    ~PropertyUpdates()
    {
        for (const Notify notify : m_pending) {
            (m_owner->*notify)();
        }
    }

    /// Stores `value` in `field`; `notify` is emitted when the group ends if the stored value
    /// changed. Several properties may share one NOTIFY signal: it is still emitted once.
    /// Returns whether the value changed.
    template <class U, class V>
    requires std::equality_comparable<U> && std::assignable_from<U&, V&&>
    bool assign(U& field, V&& value, Notify notify)
    {
        if (field == value) {
            return false;
        }
        field = std::forward<V>(value);
        if (std::ranges::find(m_pending, notify) == m_pending.end()) {
            m_pending.push_back(notify);
        }
        return true;
    }

    /// Whether any property of the group changed so far.
    [[nodiscard]] bool changed() const noexcept { return !m_pending.empty(); }

private:
    Owner* m_owner;
    std::vector<Notify> m_pending;
};

} // namespace DispatchQt
