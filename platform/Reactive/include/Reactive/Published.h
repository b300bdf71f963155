#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive {

/// A property that publishes its changes. Every assignment (equal values too) runs, in order:
/// the owner's objectWillChange, then each subscriber with the new value, then the store, so a
/// reader inside a subscriber still sees the old value. publisher() gives the current value to a
/// new subscriber first. Not copyable or movable: it is a member of its owner.
/// Thread contract: read and assign on the owner's thread (the main thread for view models and
/// services); publisher() may be subscribed from any thread; subscribers run on the assigning
/// thread.
template <class T>
class Published {
public:
    explicit Published(T initial = T{}) : m_state(std::make_shared<detail::SubjectState<T, Never>>(std::move(initial))) {}
    /// Announces each change on the owner's `objectWillChange` first.
    Published(const ObservableObjectPublisher& objectWillChange, T initial = T{})
        : m_state(std::make_shared<detail::SubjectState<T, Never>>(std::move(initial))), m_objectWillChange(objectWillChange)
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;
    ~Published() = default;

    [[nodiscard]] const T& get() const { return m_state->currentOnSendingThread(); }
    [[nodiscard]] const T& operator*() const { return get(); }
    [[nodiscard]] const T* operator->() const { return &get(); }

    void set(const T& value)
    {
        if (m_objectWillChange) {
            m_objectWillChange->send();
        }
        m_state->send(value, detail::SubjectState<T, Never>::Store::afterDelivery);
    }
    Published& operator=(const T& value)
    {
        set(value);
        return *this;
    }

    /// The projected publisher (`$property`): the current value, then every new one.
    [[nodiscard]] AnyPublisher<T, Never> publisher() const { return AnyPublisher<T, Never>(m_state); }

private:
    template <class, class>
    friend class AnyPublisher;

    std::shared_ptr<detail::SubjectState<T, Never>> m_state;
    std::optional<ObservableObjectPublisher> m_objectWillChange;
    /// Subscriptions made by `publisher.assign(published)`; they live as long as this property.
    CancellableSet m_assignments;
};

template <class O, class F>
void AnyPublisher<O, F>::assign(Published<O>& published) const
    requires std::same_as<F, Never>
{
    Published<O>* target = &published;
    published.m_assignments.insert(sink([target](const O& value) { target->set(value); }));
}

} // namespace Reactive
