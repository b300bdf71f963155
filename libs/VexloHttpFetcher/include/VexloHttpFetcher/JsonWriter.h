#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloHttpFetcher/Date.h"
#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

class KeyedWriter;

/// How a type is written as JSON. The primary template calls the type's own
/// `void encode(KeyedWriter&) const` (records become objects); specialise it for other types.
/// Texts, Booleans, integers, finite floating-point numbers, `Date` (milliseconds since 1970),
/// `Foundation::Uuid` (upper-case text), `Foundation::Url` (absolute text), `nlohmann::json`,
/// `std::optional` (null when absent), `std::vector` and `std::map` come with it.
template <class T>
struct VEXLOHTTPFETCHER_EXPORT JsonEncoding {
    static std::expected<nlohmann::json, EncodingError> encode(const T& value, const std::vector<std::string>& path);
};

template <class T>
concept Encodable = requires(const T& value, const std::vector<std::string>& path)
{
    {
        JsonEncoding<T>::encode(value, path)
        } -> std::same_as<std::expected<nlohmann::json, EncodingError>>;
};

/// Writes the members of one JSON object, keeping the first failure. Thread contract: one thread.
class VEXLOHTTPFETCHER_EXPORT KeyedWriter {
public:
    explicit KeyedWriter(std::vector<std::string> codingPath = {}) : m_codingPath(std::move(codingPath)) {}

    /// Member `key` = `value`; an absent optional is written as null.
    template <Encodable T>
    void write(std::string_view key, const T& value)
    {
        if (m_error) {
            return;
        }
        auto path = m_codingPath;
        path.emplace_back(key);
        auto json = JsonEncoding<T>::encode(value, path);
        if (!json) {
            m_error = std::move(json.error());
            return;
        }
        m_object[std::string(key)] = std::move(*json);
    }

    /// Member `key` only when `value` holds one.
    template <Encodable T>
    void writeIfPresent(std::string_view key, const std::optional<T>& value)
    {
        if (value) {
            write(key, *value);
        }
    }

    [[nodiscard]] const std::optional<EncodingError>& error() const noexcept { return m_error; }

    /// The object written, or the first failure.
    [[nodiscard]] std::expected<nlohmann::json, EncodingError> finish() &&
    {
        if (m_error) {
            return std::unexpected(std::move(*m_error));
        }
        return std::move(m_object);
    }

private:
    std::vector<std::string> m_codingPath;
    nlohmann::json m_object = nlohmann::json::object();
    std::optional<EncodingError> m_error;
};

template <class T>
std::expected<nlohmann::json, EncodingError> JsonEncoding<T>::encode(const T& value,
                                                                     const std::vector<std::string>& path)
{
    KeyedWriter writer(path);
    value.encode(writer);
    return std::move(writer).finish();
}

namespace detail {
VEXLOHTTPFETCHER_EXPORT std::string indexComponent(std::size_t index);
VEXLOHTTPFETCHER_EXPORT std::expected<nlohmann::json, EncodingError> encodeDouble(double value,
                                                                                  const std::vector<std::string>& path);
} // namespace detail

template <>
struct JsonEncoding<bool> {
    static std::expected<nlohmann::json, EncodingError> encode(bool value, const std::vector<std::string>&)
    {
        return nlohmann::json(value);
    }
};

template <>
struct JsonEncoding<std::string> {
    static std::expected<nlohmann::json, EncodingError> encode(const std::string& value,
                                                               const std::vector<std::string>&)
    {
        return nlohmann::json(value);
    }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) struct JsonEncoding<T> {
    static std::expected<nlohmann::json, EncodingError> encode(T value, const std::vector<std::string>&)
    {
        return nlohmann::json(value);
    }
};

template <std::floating_point T>
struct JsonEncoding<T> {
    static std::expected<nlohmann::json, EncodingError> encode(T value, const std::vector<std::string>& path)
    {
        return detail::encodeDouble(static_cast<double>(value), path);
    }
};

/// Milliseconds since 1970 (a whole number when the instant falls on a millisecond).
template <>
struct JsonEncoding<Date> {
    static std::expected<nlohmann::json, EncodingError> encode(const Date& value, const std::vector<std::string>&);
};

template <>
struct JsonEncoding<Foundation::Uuid> {
    static std::expected<nlohmann::json, EncodingError> encode(const Foundation::Uuid& value,
                                                               const std::vector<std::string>&)
    {
        return nlohmann::json(value.uuidString());
    }
};

template <>
struct JsonEncoding<Foundation::Url> {
    static std::expected<nlohmann::json, EncodingError> encode(const Foundation::Url& value,
                                                               const std::vector<std::string>&)
    {
        return nlohmann::json(value.absoluteString());
    }
};

template <>
struct JsonEncoding<nlohmann::json> {
    static std::expected<nlohmann::json, EncodingError> encode(const nlohmann::json& value,
                                                               const std::vector<std::string>&)
    {
        return value;
    }
};

template <Encodable T>
struct JsonEncoding<std::optional<T>> {
    static std::expected<nlohmann::json, EncodingError> encode(const std::optional<T>& value,
                                                               const std::vector<std::string>& path)
    {
        if (!value) {
            return nlohmann::json(nullptr);
        }
        return JsonEncoding<T>::encode(*value, path);
    }
};

template <Encodable T>
struct JsonEncoding<std::vector<T>> {
    static std::expected<nlohmann::json, EncodingError> encode(const std::vector<T>& values,
                                                               const std::vector<std::string>& path)
    {
        nlohmann::json array = nlohmann::json::array();
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto elementPath = path;
            elementPath.push_back(detail::indexComponent(i));
            auto json = JsonEncoding<T>::encode(values[i], elementPath);
            if (!json) {
                return std::unexpected(std::move(json.error()));
            }
            array.push_back(std::move(*json));
        }
        return array;
    }
};

template <Encodable T>
struct JsonEncoding<std::map<std::string, T>> {
    static std::expected<nlohmann::json, EncodingError> encode(const std::map<std::string, T>& values,
                                                               const std::vector<std::string>& path)
    {
        KeyedWriter writer(path);
        for (const auto& [key, value] : values) {
            writer.write(key, value);
        }
        return std::move(writer).finish();
    }
};

} // namespace VexloHttpFetcher
