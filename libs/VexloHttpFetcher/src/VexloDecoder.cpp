/*
 * Parses text through `JsonDocument` and returns the root as a JSON value, or passes on the
 * document's error.
 */
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloHttpFetcher {

std::expected<nlohmann::json, DecodingError> VexloDecoder::parse(std::string_view data)
{
    const auto document = JsonDocument::parse(data);
    if (!document) {
        return std::unexpected(document.error());
    }
    return document->root().json();
}

} // namespace VexloHttpFetcher
