#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "VexloDezedozApi/ActivityRepositoryError.h"
#include "VexloDezedozApi/ErrorApiDezedoz.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Error.h"
#include "VexloHttpFetcher/ErrorValue.h"

namespace VexloDezedozApi {

/// The failure of every publisher of this library: an error of the HTTP client passed on
/// unchanged, one of this library's enumerations, or the bulk delete's status error (an
/// `ErrorValue` of `serviceErrorDomain` whose code is the HTTP status). Test with `as<T>()`,
/// which also sees through to the HTTP client's own errors (`as<HTTPError>()`).
/// A plain value; any thread.
class VEXLODEZEDOZAPI_EXPORT Error {
public:
    using Value =
        std::variant<VexloHttpFetcher::Error, ErrorApiDezedoz, ActivityRepositoryError, VexloHttpFetcher::ErrorValue>;

    /// The domain of the bulk delete's status errors.
    static constexpr std::string_view serviceErrorDomain = "com.vexlo.VexloDezedozApi";

    Error(VexloHttpFetcher::Error error) : m_value(std::move(error)) {} // NOLINT: implicit by design
    Error(VexloHttpFetcher::ClientError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {}   // NOLINT
    Error(VexloHttpFetcher::HTTPError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {}     // NOLINT
    Error(VexloHttpFetcher::URLError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {}      // NOLINT
    Error(VexloHttpFetcher::DecodingError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {} // NOLINT
    Error(VexloHttpFetcher::EncodingError error) : m_value(VexloHttpFetcher::Error(std::move(error))) {} // NOLINT
    Error(ErrorApiDezedoz error) : m_value(error) {}                                                     // NOLINT
    Error(ActivityRepositoryError error) : m_value(error) {}                                             // NOLINT
    Error(VexloHttpFetcher::ErrorValue error) : m_value(std::move(error)) {}                             // NOLINT

    [[nodiscard]] const Value& value() const noexcept { return m_value; }

    /// The held error when it is a T (one of `Value`'s alternatives or of the HTTP client's
    /// `Error`), else null.
    template <class T>
    [[nodiscard]] const T* as() const noexcept
    {
        if constexpr (std::is_same_v<T, VexloHttpFetcher::Error> || std::is_same_v<T, ErrorApiDezedoz> ||
                      std::is_same_v<T, ActivityRepositoryError> || std::is_same_v<T, VexloHttpFetcher::ErrorValue>) {
            return std::get_if<T>(&m_value);
        } else {
            const auto* inner = std::get_if<VexloHttpFetcher::Error>(&m_value);
            return inner == nullptr ? nullptr : inner->as<T>();
        }
    }

    /// True for `ClientError::noReachability`.
    [[nodiscard]] bool isNoReachability() const noexcept;
    /// The status code of an `HTTPError` or of the bulk delete's status error, else 0.
    [[nodiscard]] int httpStatusCode() const noexcept;
    /// A readable account of the failure, for logs and alerts.
    [[nodiscard]] std::string localizedDescription() const;

    friend bool operator==(const Error& lhs, const Error& rhs);

private:
    Value m_value;
};

/// Declared here too: the export attribute cannot stand on a friend declaration.
VEXLODEZEDOZAPI_EXPORT bool operator==(const Error& lhs, const Error& rhs);

} // namespace VexloDezedozApi
