#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Domain/GenericStates.h"
#include "Domain/LocalizationKey.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloHttpFetcher {
class Client;
}

namespace VexloDomain {

/// The base of the services that talk to the training service: an alert slot and a screen
/// state the views observe, the subscriptions the service owns, and the HTTP client. The base
/// never assigns the alert or the state; derived services do. Identity is the object's own.
/// Thread contract: main thread (the change streams deliver on the assigning thread).
template <class T>
class BasicApiServices {
public:
    BasicApiServices(const BasicApiServices&) = delete;
    BasicApiServices& operator=(const BasicApiServices&) = delete;
    virtual ~BasicApiServices() = default;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::optional<T>> alert{objectWillChange, std::nullopt};
    Reactive::Published<std::optional<GenericStates>> state{
        objectWillChange,
        GenericStates{GenericStates::Kind::idle, std::string(LocalizationKey{"No hemos recibido muchos datos."}.key)}};

    [[nodiscard]] const std::shared_ptr<const VexloHttpFetcher::Client>& client() const noexcept { return m_client; }
    [[nodiscard]] Reactive::CancellableSet& subscribers() noexcept { return m_subscribers; }

    /// Cancels and forgets every subscription of the service.
    void cancelSubscribers() noexcept { m_subscribers.removeAll(); }
    /// The alert text for any failure.
    [[nodiscard]] virtual LocalizationKey defaultAlertMessage() const { return LocalizationKey{"generic.message"}; }

protected:
    explicit BasicApiServices(std::shared_ptr<const VexloHttpFetcher::Client> client) : m_client(std::move(client)) {}

private:
    std::shared_ptr<const VexloHttpFetcher::Client> m_client;

protected:
    /// Last, so that its subscriptions are cancelled before the rest of the service goes.
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloDomain
