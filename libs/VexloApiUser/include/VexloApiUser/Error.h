#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "VexloApiUser/ClientErrors.h"
#include "VexloApiUser/ConfigurationError.h"
#include "VexloApiUser/ErrorAuth.h"
#include "VexloApiUser/TokenError.h"
#include "VexloApiUser/TokenHelperError.h"
#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/Error.h"
#include "VexloHttpFetcher/ErrorValue.h"

namespace VexloApiUser {

/// The failure of every publisher of this library: an error of the HTTP client passed on
/// unchanged, a token failure, a missing setting, or one of the library's enumerations.
/// `as<T>()` also sees through to the HTTP client's own errors (`as<VexloHttpFetcher::HTTPError>()`).
/// A plain value; any thread.
class VEXLOAPIUSER_EXPORT Error {
public:
    using Value = std::variant<VexloHttpFetcher::Error, TokenError, ConfigurationError, ClientErrors, TokenHelperError,
                               ErrorAuth>;

    Error(VexloHttpFetcher::Error error) : m_value(std::move(error)) {} // NOLINT: implicit by design
    Error(VexloHttpFetcher::HTTPError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {}     // NOLINT
    Error(VexloHttpFetcher::URLError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {}      // NOLINT
    Error(VexloHttpFetcher::ClientError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {}   // NOLINT
    Error(VexloHttpFetcher::DecodingError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {} // NOLINT
    Error(TokenError error) : m_value(std::move(error)) {}                                               // NOLINT
    Error(ConfigurationError error) : m_value(error) {}                                                  // NOLINT
    Error(ClientErrors error) : m_value(error) {}                                                        // NOLINT
    Error(TokenHelperError error) : m_value(error) {}                                                    // NOLINT
    Error(ErrorAuth error) : m_value(error) {}                                                           // NOLINT

    [[nodiscard]] const Value& value() const noexcept { return m_value; }

    template <class T>
    [[nodiscard]] const T* as() const noexcept
    {
        if constexpr (std::is_same_v<T, VexloHttpFetcher::Error> || std::is_same_v<T, TokenError> ||
                      std::is_same_v<T, ConfigurationError> || std::is_same_v<T, ClientErrors> ||
                      std::is_same_v<T, TokenHelperError> || std::is_same_v<T, ErrorAuth>) {
            return std::get_if<T>(&m_value);
        } else {
            const auto* inner = std::get_if<VexloHttpFetcher::Error>(&m_value);
            return inner == nullptr ? nullptr : inner->as<T>();
        }
    }

    /// The failure as a general error (domain, code): an `HTTPError`'s status code; the position
    /// of an enumeration's case; the kind's position for the other errors.
    [[nodiscard]] VexloHttpFetcher::ErrorValue errorValue() const;
    /// A readable account for logs and alerts; never holds a token or password.
    [[nodiscard]] std::string localizedDescription() const;

    friend bool operator==(const Error& lhs, const Error& rhs) = default;

private:
    Value m_value;
};

} // namespace VexloApiUser
