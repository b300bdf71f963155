#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/JsonTextWriter.h"
#include "VexloHttpFetcher/JsonWriter.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Writes typed values as compact JSON (see `JsonEncoding`): members under their own names in
/// key order, dates as milliseconds since 1970, UUIDs in upper case; a float that is not finite
/// fails (the first failing member, in writing order, is the error). The text is written once,
/// straight into one buffer. Stateless. Thread contract: any thread.
class VEXLOHTTPFETCHER_EXPORT VexloEncoder {
public:
    VexloEncoder() = default;

    /// The UTF-8 JSON text of `value`. A text that is not valid UTF-8 fails too, after any other
    /// failure (`JsonTextWriter::textError`).
    template <Encodable T>
    [[nodiscard]] std::expected<std::string, EncodingError> encode(const T& value) const
    {
        std::string text;
        JsonTextWriter out(text);
        if (auto written = detail::writeValue(out, value); !written) {
            return std::unexpected(std::move(written.error()));
        }
        if (out.textError()) {
            return std::unexpected(*out.textError());
        }
        return text;
    }

    /// `value` as a JSON value: its text, read back.
    template <Encodable T>
    [[nodiscard]] std::expected<nlohmann::json, EncodingError> encodeToJson(const T& value) const
    {
        auto text = encode(value);
        if (!text) {
            return std::unexpected(std::move(text.error()));
        }
        return readBack(*text);
    }

    /// The compact text of a JSON value; one holding a text that is not UTF-8 fails.
    [[nodiscard]] static std::expected<std::string, EncodingError> dump(const nlohmann::json& json);

private:
    static std::expected<nlohmann::json, EncodingError> readBack(const std::string& text);
};

} // namespace VexloHttpFetcher
