#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RouteShareLib/RouteShareLibExport.h"

namespace RouteShareLib {

/// The status answer: the connected networks as the server spells them. On the wire a bare JSON
/// array of texts; reading stops, without failing, at the first element that is not a text.
/// A plain value; any thread.
struct ROUTESHARELIB_EXPORT GetStatusResponse {
    std::vector<std::optional<std::string>> networks;

    /// Fails (with the reason) unless `body` is a JSON array.
    [[nodiscard]] static std::expected<GetStatusResponse, std::string> read(std::string_view body);
};

} // namespace RouteShareLib
