#pragma once

#include <expected>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// Any encodable value (a record with `encode(KeyedWriter&)`, a JSON value, ...), copied in and
/// encoded on request with the HTTP client's rules. A plain value; any thread.
class AnyEncodable {
public:
    template <VexloHttpFetcher::Encodable T>
    AnyEncodable(T value) // NOLINT: implicit by design, like the value it wraps
        : m_encode([value = std::move(value)] { return VexloHttpFetcher::JsonEncoding<T>::encode(value, {}); })
    {}

    /// The value as JSON, or the encoder's failure.
    [[nodiscard]] std::expected<nlohmann::json, VexloHttpFetcher::EncodingError> encode() const { return m_encode(); }

private:
    std::function<std::expected<nlohmann::json, VexloHttpFetcher::EncodingError>()> m_encode;
};

} // namespace VexloDezedozApi
