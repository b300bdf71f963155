#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "RouteShareLib/RouteShareLibExport.h"

namespace RouteShareLib {

/// The training service's JSON error body; every member optional, unknown ones ignored.
struct ROUTESHARELIB_EXPORT ThridPartiesNetworksResponseError {
    std::optional<std::string> message;
    std::optional<std::string> description;
    std::optional<std::int64_t> timestamp;
    std::optional<std::int64_t> status;

    /// None unless `body` is a JSON object whose members have these shapes.
    [[nodiscard]] static std::optional<ThridPartiesNetworksResponseError> read(std::string_view body);
};

} // namespace RouteShareLib
