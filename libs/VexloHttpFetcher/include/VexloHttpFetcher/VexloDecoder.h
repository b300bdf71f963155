#pragma once

#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Decodes JSON documents into typed values (see `JsonDecoding`): members by their exact names,
/// dates from milliseconds since 1970, unknown members ignored, the first failure ending the
/// decoding. Stateless; make one per call or share one. Thread contract: any thread.
class VEXLOHTTPFETCHER_EXPORT VexloDecoder {
public:
    VexloDecoder() = default;

    /// Parses `data` (UTF-8 JSON, any top-level value). Invalid JSON, or nesting deeper than
    /// `maxDepth`, is `dataCorrupted`.
    [[nodiscard]] static std::expected<nlohmann::json, DecodingError> parse(std::string_view data);

    template <Decodable T>
    [[nodiscard]] std::expected<T, DecodingError> decode(std::string_view data) const
    {
        auto document = parse(data);
        if (!document) {
            return std::unexpected(std::move(document.error()));
        }
        return JsonDecoding<T>::decode(JsonReader(*document));
    }

    /// Deepest nesting of arrays and objects accepted.
    static constexpr int maxDepth = 256;
};

} // namespace VexloHttpFetcher
