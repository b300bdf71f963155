#pragma once

#include <expected>
#include <string>

#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/JsonWriter.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Writes typed values as compact JSON (see `JsonEncoding`): members under their own names,
/// dates as milliseconds since 1970, UUIDs in upper case; a float that is not finite fails.
/// Stateless. Thread contract: any thread.
class VEXLOHTTPFETCHER_EXPORT VexloEncoder {
public:
    VexloEncoder() = default;

    template <Encodable T>
    [[nodiscard]] std::expected<nlohmann::json, EncodingError> encodeToJson(const T& value) const
    {
        return JsonEncoding<T>::encode(value, {});
    }

    /// The UTF-8 JSON text of `value`. A text that is not valid UTF-8 fails too.
    template <Encodable T>
    [[nodiscard]] std::expected<std::string, EncodingError> encode(const T& value) const
    {
        auto json = encodeToJson(value);
        if (!json) {
            return std::unexpected(std::move(json.error()));
        }
        return dump(*json);
    }

    [[nodiscard]] static std::expected<std::string, EncodingError> dump(const nlohmann::json& json);
};

} // namespace VexloHttpFetcher
