#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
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
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

class JsonReader;

namespace detail {

template <class T>
struct VEXLOHTTPFETCHER_EXPORT IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

/// Types for which JSON null is a value (an empty optional, a null JSON value).
template <class T>
inline constexpr bool acceptsNull = IsOptional<T>::value || std::same_as<T, nlohmann::json>;

} // namespace detail

/// How a type is read from JSON. The primary template calls the type's own
/// `static std::expected<T, DecodingError> decode(const JsonReader&)`; specialise it for types
/// that cannot hold one (enumerations). Specialisations for texts, Booleans, integers of every
/// width, floating-point numbers, `Date` (milliseconds), `Foundation::Uuid`, `Foundation::Url`,
/// `nlohmann::json` (any value), `std::optional`, `std::vector` and `std::map` come with it.
template <class T>
struct VEXLOHTTPFETCHER_EXPORT JsonDecoding {
    static std::expected<T, DecodingError> decode(const JsonReader& reader) { return T::decode(reader); }
};

template <class T>
concept Decodable = requires(const JsonReader& reader)
{
    {
        JsonDecoding<T>::decode(reader)
        } -> std::same_as<std::expected<T, DecodingError>>;
};

/// One value of a parsed document and where it sits in it (for the errors). Cheap to copy; it
/// refers to the document, which must outlive it. Thread contract: any thread, read-only.
class VEXLOHTTPFETCHER_EXPORT JsonReader {
public:
    explicit JsonReader(const nlohmann::json& value, std::vector<std::string> codingPath = {})
        : m_value(&value), m_codingPath(std::move(codingPath))
    {}

    [[nodiscard]] const nlohmann::json& json() const noexcept { return *m_value; }
    [[nodiscard]] const std::vector<std::string>& codingPath() const noexcept { return m_codingPath; }
    [[nodiscard]] bool isNull() const noexcept { return m_value->is_null(); }

    /// This value as a T.
    template <Decodable T>
    [[nodiscard]] std::expected<T, DecodingError> decode() const
    {
        return JsonDecoding<T>::decode(*this);
    }

    /// The reader of member `key` / element `index` (the value must be an object / array holding it).
    [[nodiscard]] JsonReader member(const nlohmann::json& value, std::string_view key) const;
    [[nodiscard]] JsonReader element(const nlohmann::json& value, std::size_t index) const;

    /// Errors located at this value.
    [[nodiscard]] DecodingError typeMismatch(std::string_view expected) const;
    [[nodiscard]] DecodingError dataCorrupted(std::string description) const;
    [[nodiscard]] DecodingError valueNotFound(std::string_view expected) const;

private:
    const nlohmann::json* m_value;
    std::vector<std::string> m_codingPath;
};

/// Reads the members of one JSON object, keeping the first failure; later reads do nothing.
/// Members a record does not ask for are ignored. Typical record:
///
///     static std::expected<Item, DecodingError> decode(const JsonReader& reader) {
///         KeyedReader members(reader);
///         auto uuid = members.value<Foundation::Uuid>("uuid");         // required
///         auto title = members.value<std::optional<std::string>>("title");  // missing or null: none
///         if (!members.ok()) return std::unexpected(*members.error());
///         return Item{*uuid, *title};
///     }
///
/// Thread contract: one thread at a time.
class VEXLOHTTPFETCHER_EXPORT KeyedReader {
public:
    /// A value that is not an object is a type mismatch, reported by `error()`.
    explicit KeyedReader(const JsonReader& object);

    [[nodiscard]] bool ok() const noexcept { return !m_error.has_value(); }
    [[nodiscard]] const std::optional<DecodingError>& error() const noexcept { return m_error; }
    /// Records `error` unless a failure is already recorded.
    void fail(DecodingError error);

    /// Whether the object has member `key` (null included).
    [[nodiscard]] bool contains(std::string_view key) const;
    /// The reader of member `key`, or none when it is missing.
    [[nodiscard]] std::optional<JsonReader> memberReader(std::string_view key) const;

    /// Member `key` as a T: a missing key is `keyNotFound` and null `valueNotFound`, except for
    /// `std::optional` types, where both give an empty optional. None after any failure.
    template <Decodable T>
    std::optional<T> value(std::string_view key)
    {
        if (!ok()) {
            return std::nullopt;
        }
        const nlohmann::json* member = find(key);
        if constexpr (detail::IsOptional<T>::value) {
            if (member == nullptr) {
                return T{};
            }
        } else {
            if (member == nullptr) {
                fail(keyNotFound(key));
                return std::nullopt;
            }
            if (member->is_null() && !detail::acceptsNull<T>) {
                fail(m_object.member(*member, key).valueNotFound("a value"));
                return std::nullopt;
            }
        }
        auto result = JsonDecoding<T>::decode(m_object.member(*member, key));
        if (!result) {
            fail(std::move(result.error()));
            return std::nullopt;
        }
        return std::move(*result);
    }

    /// Reads member `key` into `out` (see `value`); `out` is left as it was on failure.
    template <Decodable T>
    void read(std::string_view key, T& out)
    {
        if (auto result = value<T>(key)) {
            out = std::move(*result);
        }
    }

    /// `value` on success, else the first failure.
    template <class T>
    [[nodiscard]] std::expected<T, DecodingError> finish(T&& value)
    {
        if (m_error) {
            return std::unexpected(*m_error);
        }
        return std::forward<T>(value);
    }

private:
    [[nodiscard]] const nlohmann::json* find(std::string_view key) const;
    [[nodiscard]] DecodingError keyNotFound(std::string_view key) const;

    JsonReader m_object;
    std::optional<DecodingError> m_error;
};

namespace detail {

/// "[index]", the coding-path component of an array element.
VEXLOHTTPFETCHER_EXPORT std::string indexComponent(std::size_t index);

VEXLOHTTPFETCHER_EXPORT std::expected<std::int64_t, DecodingError> readSigned(const JsonReader& reader,
                                                                              std::int64_t min, std::int64_t max);
VEXLOHTTPFETCHER_EXPORT std::expected<std::uint64_t, DecodingError> readUnsigned(const JsonReader& reader,
                                                                                 std::uint64_t max);
VEXLOHTTPFETCHER_EXPORT std::expected<double, DecodingError> readDouble(const JsonReader& reader);
VEXLOHTTPFETCHER_EXPORT std::expected<float, DecodingError> readFloat(const JsonReader& reader);

} // namespace detail

template <>
struct JsonDecoding<bool> {
    static std::expected<bool, DecodingError> decode(const JsonReader& reader);
};

template <>
struct JsonDecoding<std::string> {
    static std::expected<std::string, DecodingError> decode(const JsonReader& reader);
};

/// Integers: the JSON number must be whole and fit the width, else `dataCorrupted`.
template <class T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) struct JsonDecoding<T> {
    static std::expected<T, DecodingError> decode(const JsonReader& reader)
    {
        if constexpr (std::is_signed_v<T>) {
            const auto value = detail::readSigned(reader, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
            if (!value) {
                return std::unexpected(value.error());
            }
            return static_cast<T>(*value);
        } else {
            const auto value = detail::readUnsigned(reader, std::numeric_limits<T>::max());
            if (!value) {
                return std::unexpected(value.error());
            }
            return static_cast<T>(*value);
        }
    }
};

template <>
struct JsonDecoding<double> {
    static std::expected<double, DecodingError> decode(const JsonReader& reader) { return detail::readDouble(reader); }
};

/// A number beyond the float range is `dataCorrupted`.
template <>
struct JsonDecoding<float> {
    static std::expected<float, DecodingError> decode(const JsonReader& reader) { return detail::readFloat(reader); }
};

/// A JSON number of milliseconds since 1970-01-01 00:00:00 UTC, fractions allowed.
template <>
struct JsonDecoding<Date> {
    static std::expected<Date, DecodingError> decode(const JsonReader& reader);
};

/// The hyphenated text, either letter case.
template <>
struct JsonDecoding<Foundation::Uuid> {
    static std::expected<Foundation::Uuid, DecodingError> decode(const JsonReader& reader);
};

/// An absolute URL text.
template <>
struct JsonDecoding<Foundation::Url> {
    static std::expected<Foundation::Url, DecodingError> decode(const JsonReader& reader);
};

/// Any value, kept as it is.
template <>
struct JsonDecoding<nlohmann::json> {
    static std::expected<nlohmann::json, DecodingError> decode(const JsonReader& reader) { return reader.json(); }
};

/// Null gives none; any other value must decode as T.
template <Decodable T>
struct JsonDecoding<std::optional<T>> {
    static std::expected<std::optional<T>, DecodingError> decode(const JsonReader& reader)
    {
        if (reader.isNull()) {
            return std::optional<T>{};
        }
        auto value = JsonDecoding<T>::decode(reader);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        return std::optional<T>(std::move(*value));
    }
};

/// A JSON array whose every element decodes as T.
template <Decodable T>
struct JsonDecoding<std::vector<T>> {
    static std::expected<std::vector<T>, DecodingError> decode(const JsonReader& reader)
    {
        const auto& json = reader.json();
        if (!json.is_array()) {
            return std::unexpected(reader.typeMismatch("an array"));
        }
        std::vector<T> result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            const auto& element = json[i];
            const JsonReader elementReader = reader.element(element, i);
            if constexpr (!detail::acceptsNull<T>) {
                if (element.is_null()) {
                    return std::unexpected(elementReader.valueNotFound("a value"));
                }
            }
            auto item = JsonDecoding<T>::decode(elementReader);
            if (!item) {
                return std::unexpected(std::move(item.error()));
            }
            result.push_back(std::move(*item));
        }
        return result;
    }
};

/// A JSON object whose every member decodes as T.
template <Decodable T>
struct JsonDecoding<std::map<std::string, T>> {
    static std::expected<std::map<std::string, T>, DecodingError> decode(const JsonReader& reader)
    {
        const auto& json = reader.json();
        if (!json.is_object()) {
            return std::unexpected(reader.typeMismatch("an object"));
        }
        std::map<std::string, T> result;
        for (const auto& [key, member] : json.items()) {
            const JsonReader memberReader = reader.member(member, key);
            if constexpr (!detail::acceptsNull<T>) {
                if (member.is_null()) {
                    return std::unexpected(memberReader.valueNotFound("a value"));
                }
            }
            auto item = JsonDecoding<T>::decode(memberReader);
            if (!item) {
                return std::unexpected(std::move(item.error()));
            }
            result.emplace(key, std::move(*item));
        }
        return result;
    }
};

} // namespace VexloHttpFetcher
