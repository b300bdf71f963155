#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive {

/// A property that publishes its changes. Every assignment (equal values too) runs, in order:
/// the owner's objectWillChange, then each subscriber with the new value, then the store, so a
/// reader inside a subscriber still sees the old value. An assignment made inside a subscriber
/// (to this property) is announced at once and delivered once the value in delivery has reached
/// every subscriber and been stored, so the property and every subscriber end on the last value
/// assigned. publisher() gives the current value to a new subscriber first (one that subscribes
/// inside a delivery receives the value stored once that delivery is done). Not copyable or
/// movable: it is a member of its owner.
/// Thread contract: read and assign on the owner's thread (the main thread for view models and
/// services); publisher() may be subscribed from any thread. Subscribers run on the assigning
/// thread, except while a subscription made on another thread is receiving the current value:
/// an assignment then is delivered (and stored) by that thread, and get() shows it once stored.
template <class T>
class REACTIVE_EXPORT Published {
public:
    explicit Published(T initial = T{})
        : m_state(std::make_shared<detail::SubjectState<T, Never>>(initial)), m_value(std::move(initial))
    {}
    /// Announces each change on the owner's `objectWillChange` first.
    Published(const ObservableObjectPublisher& objectWillChange, T initial = T{})
        : m_state(std::make_shared<detail::SubjectState<T, Never>>(initial)), m_objectWillChange(objectWillChange),
          m_value(std::move(initial))
    {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;
    ~Published() = default;

    /// The stored value. The reference stays valid until the next get() after a change.
    [[nodiscard]] const T& get() const
    {
        m_state->refresh(m_value, m_version);
        return m_value;
    }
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
    /// The owner thread's copy of the stored value, refreshed when the subject stored a newer one.
    mutable T m_value;
    mutable std::uint64_t m_version = 0;
    /// Subscriptions made by `publisher.assign(published)`; they live as long as this property.
    CancellableSet m_assignments;
};

template <class O, class F>
void AnyPublisher<O, F>::assign(Published<O>& published) const requires std::same_as<F, Never>
{
    Published<O>* target = &published;
    published.m_assignments.insert(sink([target](const O& value) { target->set(value); }));
}

} // namespace Reactive
