#pragma once

#include <optional>
#include <string_view>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// The HTTP method of a request; its raw value is sent as the method token unchanged
/// (`JSON` sends "JSON").
enum class Method { GET, POST, PUT, PATCH, DELETE, JSON };

/// "GET", "POST", "PUT", "PATCH", "DELETE" or "JSON".
[[nodiscard]] VEXLOHTTPFETCHER_EXPORT std::string_view rawValue(Method method) noexcept;
/// The method whose raw value is exactly `text` (case-sensitive); none otherwise.
[[nodiscard]] VEXLOHTTPFETCHER_EXPORT std::optional<Method> methodFromRawValue(std::string_view text) noexcept;

} // namespace VexloHttpFetcher
