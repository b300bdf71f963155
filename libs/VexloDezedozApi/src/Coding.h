#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi::detail {

/// A 32-bit float written in its shortest decimal form (250.7, not 250.6999969482422).
struct ShortestFloat {
    float value;
};

/// The double nearest to the shortest decimal text that reads back as `value`.
inline double shortestDouble(float value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double out = 0;
    std::from_chars(buffer.data(), result.ptr, out);
    return out;
}

/// The case of `Keys` (an enumeration of `count` cases, each with a `rawValue`) named by `text`.
template <class Keys, std::size_t count>
std::optional<Keys> findKey(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto key = static_cast<Keys>(i);
        if (rawValue(key) == text) {
            return key;
        }
    }
    return std::nullopt;
}

/// Member `key`, or `fallback` when it is missing or null.
template <class T>
T valueOr(VexloHttpFetcher::KeyedReader& keys, std::string_view key, T fallback)
{
    auto value = keys.value<std::optional<T>>(key);
    if (value && *value) {
        return std::move(**value);
    }
    return fallback;
}

/// Member `key`, none when it is missing or null (or after a failure).
template <class T>
std::optional<T> optionalValue(VexloHttpFetcher::KeyedReader& keys, std::string_view key)
{
    auto value = keys.value<std::optional<T>>(key);
    return value ? std::move(*value) : std::nullopt;
}

} // namespace VexloDezedozApi::detail

template <>
struct VexloHttpFetcher::JsonEncoding<VexloDezedozApi::detail::ShortestFloat> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, VexloDezedozApi::detail::ShortestFloat value)
    {
        // A value that is not finite is refused as it is.
        return out.writeReal(std::isfinite(value.value) ? VexloDezedozApi::detail::shortestDouble(value.value)
                                                        : static_cast<double>(value.value));
    }
};
