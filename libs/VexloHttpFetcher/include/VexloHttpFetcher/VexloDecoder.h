#pragma once

#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonDocument.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Decodes JSON documents into typed values (see `JsonDecoding`): members by their exact names,
/// dates from milliseconds since 1970, unknown members ignored, the first failure ending the
/// decoding. The text is read by `JsonDocument::parse`, whose failures are the decoding's.
/// Stateless; make one per call or share one. Thread contract: any thread.
class VEXLOHTTPFETCHER_EXPORT VexloDecoder {
public:
    VexloDecoder() = default;

    /// Parses `data` (UTF-8 JSON, any top-level value) into a JSON value of its own; fails as
    /// `JsonDocument::parse` does (invalid JSON, or nesting deeper than `maxDepth`).
    [[nodiscard]] static std::expected<nlohmann::json, DecodingError> parse(std::string_view data);

    template <Decodable T>
    [[nodiscard]] std::expected<T, DecodingError> decode(std::string_view data) const
    {
        const auto document = JsonDocument::parse(data);
        if (!document) {
            return std::unexpected(document.error());
        }
        return JsonDecoding<T>::decode(document->root());
    }

    /// Deepest nesting of arrays and objects accepted.
    static constexpr int maxDepth = JsonDocument::maxDepth;
};

} // namespace VexloHttpFetcher
