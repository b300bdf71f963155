#pragma once

#include <string>
#include <utility>
#include <variant>

#include "VexloHttpFetcher/ClientError.h"
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/HTTPError.h"
#include "VexloHttpFetcher/URLError.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// The failure of every client publisher: one of the errors above, passed on unchanged.
/// Test with `as<HTTPError>()` and the like. A plain value; any thread.
class VEXLOHTTPFETCHER_EXPORT Error {
public:
    using Value = std::variant<ClientError, HTTPError, URLError, DecodingError, EncodingError>;

    Error(ClientError error) : m_value(std::move(error)) {}   // NOLINT: implicit by design
    Error(HTTPError error) : m_value(std::move(error)) {}     // NOLINT
    Error(URLError error) : m_value(std::move(error)) {}      // NOLINT
    Error(DecodingError error) : m_value(std::move(error)) {} // NOLINT
    Error(EncodingError error) : m_value(std::move(error)) {} // NOLINT

    [[nodiscard]] const Value& value() const noexcept { return m_value; }

    /// The held error when it is a T, else null.
    template <class T>
    [[nodiscard]] const T* as() const noexcept
    {
        return std::get_if<T>(&m_value);
    }

    /// True for `ClientError::noReachability`.
    [[nodiscard]] bool isNoReachability() const noexcept;
    /// The status code of an `HTTPError`, else 0.
    [[nodiscard]] int httpStatusCode() const noexcept;

    /// A readable account of the failure, for logs.
    [[nodiscard]] std::string localizedDescription() const;

    friend bool operator==(const Error&, const Error&) = default;

private:
    Value m_value;
};

} // namespace VexloHttpFetcher
