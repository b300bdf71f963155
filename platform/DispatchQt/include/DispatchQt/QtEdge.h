#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/DispatchQtExport.h"
#include "DispatchQt/LaterTurn.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/Never.h"
#include "Reactive/Published.h"
#include "Reactive/Void.h"

namespace DispatchQt {

/// The one bridge from the reactive layer to a QObject screen model: published values become
/// Q_PROPERTYs with NOTIFY signals, read on a later turn of the main queue.
///
/// The liveness rule: a screen model owns its edge as its last member. Every subscription and
/// every pending later turn belongs to the edge, so none outlives it, and it is gone before the
/// model's other members: a callback never meets a half-destroyed model.
///
///     class ListDevicesScreenModel : public QObject {
///         Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
///         ...
///         bool m_scanning = false;
///         DispatchQt::QtEdge m_edge;   // last
///     };
///     // in the constructor:
///     m_edge.bind(viewModel->isScanning, m_scanning, this, &ListDevicesScreenModel::scanningChanged);
///     m_edge.refreshOn(viewModel->objectWillChange, [this] { refresh(); });
///
/// Thread contract: construct, use and destroy on the main thread; the publishers it follows may
/// send from any thread (values reach the model on the main queue).
class DISPATCHQT_EXPORT QtEdge {
public:
    /// `main` is the main queue's scheduler; it must outlive the edge.
    explicit QtEdge(Dispatch::Scheduler& main);
    QtEdge(const QtEdge&) = delete;
    QtEdge& operator=(const QtEdge&) = delete;
    ~QtEdge();

    /// Runs `action` on a later turn of the main queue, unless the edge is gone by then.
    void later(std::function<void()> action);

    /// Each announcement of `willChange` (an owner's objectWillChange) asks for `refresh` on a
    /// later turn; announcements within one turn ask once. The values are stored by then.
    void refreshOn(const Reactive::AnyPublisher<Reactive::Void, Reactive::Never>& willChange,
                   std::function<void()> refresh);

    /// One refresh for several owners (a view model and a service it shows): announcements of
    /// any of them within one turn ask for `refresh` once.
    void refreshOn(const std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>>& willChanges,
                   std::function<void()> refresh);

    /// A completion handler for an asynchronous call: whatever thread calls it, `action` runs with
    /// its arguments on a later turn of the main queue, unless the edge is gone by then.
    template <class... Args>
    [[nodiscard]] std::function<void(Args...)> callback(std::function<void(const std::decay_t<Args>&...)> action)
    {
        std::weak_ptr<Guard> guard = m_guard;
        Dispatch::Scheduler* main = &m_main;
        return [guard, main, action = std::move(action)](Args... args) {
            main->schedule([guard, action, ... values = std::decay_t<Args>(std::forward<Args>(args))] {
                if (guard.lock()) {
                    action(values...);
                }
            });
        };
    }

    /// Every value `publisher` sends reaches `apply` on a later turn of the main queue, in order.
    template <class T>
    void follow(const Reactive::AnyPublisher<T, Reactive::Never>& publisher,
                std::type_identity_t<std::function<void(const T&)>> apply)
    {
        std::weak_ptr<Guard> guard = m_guard;
        Dispatch::Scheduler* main = &m_main;
        m_subscriptions.insert(publisher.sink([guard, main, apply = std::move(apply)](const T& value) {
            main->schedule([guard, apply, value] {
                if (guard.lock()) {
                    apply(value);
                }
            });
        }));
    }

    /// Every value `publisher` sends reaches `apply` at once, on the sending thread: for a source
    /// on the main thread whose change the screen must show in the same turn (a value, not an
    /// announcement: what it reads elsewhere may not be stored yet).
    template <class T>
    void followNow(const Reactive::AnyPublisher<T, Reactive::Never>& publisher,
                   std::type_identity_t<std::function<void(const T&)>> apply)
    {
        m_subscriptions.insert(publisher.sink(std::move(apply)));
    }

    /// Mirrors `source` into `field` (the property's storage) and emits `notify` on `owner` when
    /// the stored value changed. The current value is read at once, so the property is right
    /// before the view's first read; later values arrive on a later turn.
    template <class Owner, class T>
    requires std::derived_from<Owner, QObject> && std::equality_comparable<T>
    void bind(const Reactive::Published<T>& source, T& field, Owner* owner, void (Owner::*notify)())
    {
        field = source.get();
        follow<T>(source.publisher(), [&field, owner, notify](const T& value) { assign(field, value, owner, notify); });
    }

    /// Like bind, through a conversion to the property's type (an enumeration, a display text).
    template <class Owner, class T, class U, class Convert>
    requires std::derived_from<Owner, QObject> && std::equality_comparable<U>
    void bind(const Reactive::Published<T>& source, U& field, Owner* owner, void (Owner::*notify)(), Convert convert)
    {
        field = convert(source.get());
        follow<T>(source.publisher(), [&field, owner, notify, convert](const T& value) {
            assign(field, U(convert(value)), owner, notify);
        });
    }

    /// Stores `value` in `field` and emits `notify` only when it differs: the one setter rule.
    /// Returns whether it changed.
    template <class Owner, class U>
    requires std::derived_from<Owner, QObject> && std::equality_comparable<U>
    static bool assign(U& field, const U& value, Owner* owner, void (Owner::*notify)())
    {
        if (field == value) {
            return false;
        }
        field = value;
        (owner->*notify)();
        return true;
    }

    /// Cancels every subscription and pending turn (a model that stops following its source).
    void reset();

private:
    struct Guard {};

    Dispatch::Scheduler& m_main;
    std::shared_ptr<Guard> m_guard = std::make_shared<Guard>();
    std::vector<std::unique_ptr<LaterTurn>> m_refreshes;
    Reactive::CancellableSet m_subscriptions;
};

} // namespace DispatchQt
