#pragma once

#include <concepts>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/JsonWriter.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloDezedozApi {

/// A value that writes its own JSON text, the same as the encoder's but faster.
template <class T>
concept WritesJsonText = requires(const T& value)
{
    {
        value.jsonText()
        } -> std::same_as<std::expected<std::string, VexloHttpFetcher::EncodingError>>;
};

/// Any encodable value (a record with `encode(KeyedWriter&)`, a JSON value, ...), copied in and
/// encoded on request with the HTTP client's rules. A plain value; any thread.
class VEXLODEZEDOZAPI_EXPORT AnyEncodable {
public:
    template <VexloHttpFetcher::Encodable T>
    AnyEncodable(T value) // NOLINT: implicit by design, like the value it wraps
    {
        auto shared = std::make_shared<const T>(std::move(value));
        m_encode = [shared] { return VexloHttpFetcher::VexloEncoder().encodeToJson(*shared); };
        if constexpr (WritesJsonText<T>) {
            m_text = [shared] { return shared->jsonText(); };
        } else {
            m_text = [shared] { return VexloHttpFetcher::VexloEncoder().encode(*shared); };
        }
    }

    /// The value as JSON, or the encoder's failure.
    [[nodiscard]] std::expected<nlohmann::json, VexloHttpFetcher::EncodingError> encode() const { return m_encode(); }
    /// The value's UTF-8 JSON text (the encoder's), or the encoder's failure.
    [[nodiscard]] std::expected<std::string, VexloHttpFetcher::EncodingError> text() const { return m_text(); }

private:
    std::function<std::expected<nlohmann::json, VexloHttpFetcher::EncodingError>()> m_encode;
    std::function<std::expected<std::string, VexloHttpFetcher::EncodingError>()> m_text;
};

} // namespace VexloDezedozApi
