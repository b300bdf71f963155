#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "Components/AlertsBuilderType.h"
#include "Domain/BasicAlertError.h"
#include "VexloHttpFetcher/ClientError.h"

namespace VexloComponents {

using VexloDomain::BasicAlertError;

/// The raw value of a generic alert: 0, 1 or 4.
[[nodiscard]] constexpr int rawValue(BasicAlertError error) noexcept
{
    return static_cast<int>(error);
}

/// The generic alert of a raw value; none for anything but 0, 1 and 4.
[[nodiscard]] std::optional<BasicAlertError> basicAlertError(int rawValue) noexcept;

/// The generic alert of the HTTP client's failure: no reachability for `noReachability`, the
/// generic failure for every other case.
[[nodiscard]] BasicAlertError basicAlertError(const VexloHttpFetcher::ClientError& error) noexcept;

/// The generic alert of any error: an error that holds the HTTP client's failure
/// (`as<ClientError>()`, as the client's and the user API's errors do) is read as above; every
/// other error is the generic failure. It never gives `noLocation`, which is only set directly.
template <class E>
requires(!std::is_integral_v<E>) [[nodiscard]] BasicAlertError basicAlertError(const E& error) noexcept
{
    if constexpr (requires { error.template as<VexloHttpFetcher::ClientError>(); }) {
        if (const auto* client = error.template as<VexloHttpFetcher::ClientError>()) {
            return basicAlertError(*client);
        }
    }
    return BasicAlertError::genericError;
}

/// The generic alert's parts: the title "Ups!" for every case, the message of the case and one
/// "Ok!" button that only closes the alert. Its `id` is new at every reading.
template <>
struct AlertsBuilder<BasicAlertError> {
    [[nodiscard]] static Foundation::Uuid id(BasicAlertError error);
    [[nodiscard]] static std::string title(BasicAlertError error);
    [[nodiscard]] static std::string message(BasicAlertError error);
    [[nodiscard]] static std::optional<AlertButton> primaryButton(BasicAlertError error);
    [[nodiscard]] static std::optional<AlertButton> secondaryButton(BasicAlertError error);
};

} // namespace VexloComponents
