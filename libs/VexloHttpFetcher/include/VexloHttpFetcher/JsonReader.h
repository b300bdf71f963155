#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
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
#include "VexloHttpFetcher/JsonDocument.h"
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

/// One value of a parsed document. Its coding path (for the errors) is where it sits in the
/// document. Cheap to copy; it refers to the document, which must outlive it. Thread contract:
/// any thread, read-only.
class VEXLOHTTPFETCHER_EXPORT JsonReader {
public:
    /// The reader of `document`'s top-level value.
    explicit JsonReader(const JsonDocument& document) noexcept : m_document(&document), m_index(0) {}

    [[nodiscard]] JsonKind kind() const noexcept { return node().kind; }
    [[nodiscard]] bool isNull() const noexcept { return kind() == JsonKind::null; }
    [[nodiscard]] bool isBoolean() const noexcept { return kind() == JsonKind::boolean; }
    [[nodiscard]] bool isText() const noexcept { return kind() == JsonKind::text; }
    [[nodiscard]] bool isNumber() const noexcept
    {
        return kind() == JsonKind::integer || kind() == JsonKind::unsignedInteger || kind() == JsonKind::real;
    }
    [[nodiscard]] bool isArray() const noexcept { return kind() == JsonKind::array; }
    [[nodiscard]] bool isObject() const noexcept { return kind() == JsonKind::object; }

    /// The value of a Boolean, text or number of that kind (see `JsonKind`); any other kind gives
    /// false, "" or 0.
    [[nodiscard]] bool boolean() const noexcept { return node().boolean; }
    [[nodiscard]] std::string_view text() const noexcept;
    [[nodiscard]] std::int64_t integer() const noexcept;
    [[nodiscard]] std::uint64_t unsignedInteger() const noexcept;
    [[nodiscard]] double real() const noexcept;

    /// The values directly inside an array (its elements) or an object (its members' values),
    /// in document order; none for any other value. A member's key is its reader's `key()`.
    class Children;
    [[nodiscard]] Children children() const noexcept;
    /// How many values `children` gives.
    [[nodiscard]] std::size_t size() const noexcept;
    /// The key of a member's value; "" for any other value.
    [[nodiscard]] std::string_view key() const noexcept;
    /// The value of this object's member `key` (of two with one key, the later), or none.
    [[nodiscard]] std::optional<JsonReader> member(std::string_view key) const noexcept;

    /// The value as a JSON value of its own (a copy, built on each call).
    [[nodiscard]] nlohmann::json json() const;
    /// Member names and "[index]" entries from the document's root to this value.
    [[nodiscard]] std::vector<std::string> codingPath() const;

    /// This value as a T.
    template <Decodable T>
    [[nodiscard]] std::expected<T, DecodingError> decode() const
    {
        return JsonDecoding<T>::decode(*this);
    }

    /// Errors located at this value.
    [[nodiscard]] DecodingError typeMismatch(std::string_view expected) const;
    [[nodiscard]] DecodingError dataCorrupted(std::string description) const;
    [[nodiscard]] DecodingError valueNotFound(std::string_view expected) const;

private:
    JsonReader(const JsonDocument* document, std::uint32_t index) noexcept : m_document(document), m_index(index) {}

    [[nodiscard]] const detail::JsonNode& node() const noexcept { return m_document->node(m_index); }
    /// The index of the value that follows `index` and everything inside it.
    static std::uint32_t after(const JsonDocument* document, std::uint32_t index) noexcept
    {
        return document->node(index).end;
    }

    const JsonDocument* m_document;
    std::uint32_t m_index;
};

/// Iterates the values directly inside one array or object (`JsonReader::children`).
class JsonReader::Children {
public:
    class Iterator {
    public:
        using value_type = JsonReader;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        JsonReader operator*() const noexcept { return JsonReader(m_document, m_index); }
        Iterator& operator++() noexcept
        {
            m_index = JsonReader::after(m_document, m_index);
            return *this;
        }
        Iterator operator++(int) noexcept
        {
            auto before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& lhs, const Iterator& rhs) noexcept { return lhs.m_index == rhs.m_index; }

    private:
        friend class Children;
        Iterator(const JsonDocument* document, std::uint32_t index) noexcept : m_document(document), m_index(index) {}

        const JsonDocument* m_document = nullptr;
        std::uint32_t m_index = 0;
    };

    [[nodiscard]] Iterator begin() const noexcept { return {m_document, m_first}; }
    [[nodiscard]] Iterator end() const noexcept { return {m_document, m_end}; }

private:
    friend class JsonReader;
    Children(const JsonDocument* document, std::uint32_t first, std::uint32_t end) noexcept
        : m_document(document), m_first(first), m_end(end)
    {}

    const JsonDocument* m_document;
    std::uint32_t m_first;
    std::uint32_t m_end;
};

inline JsonReader::Children JsonReader::children() const noexcept
{
    const auto& self = node();
    if (self.kind != JsonKind::array && self.kind != JsonKind::object) {
        return {m_document, self.end, self.end};
    }
    return {m_document, m_index + 1, self.end};
}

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
        const auto member = find(key);
        if constexpr (detail::IsOptional<T>::value) {
            if (!member) {
                return T{};
            }
        } else {
            if (!member) {
                fail(keyNotFound(key));
                return std::nullopt;
            }
            if (member->isNull() && !detail::acceptsNull<T>) {
                fail(member->valueNotFound("a value"));
                return std::nullopt;
            }
        }
        auto result = JsonDecoding<T>::decode(*member);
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
    [[nodiscard]] std::optional<JsonReader> find(std::string_view key) const noexcept;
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
        if (!reader.isArray()) {
            return std::unexpected(reader.typeMismatch("an array"));
        }
        std::vector<T> result;
        result.reserve(reader.size());
        for (const auto element : reader.children()) {
            if constexpr (!detail::acceptsNull<T>) {
                if (element.isNull()) {
                    return std::unexpected(element.valueNotFound("a value"));
                }
            }
            auto item = JsonDecoding<T>::decode(element);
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
        if (!reader.isObject()) {
            return std::unexpected(reader.typeMismatch("an object"));
        }
        // In key order, the later of two members with one key counting, as the failures name them.
        std::map<std::string_view, JsonReader> members;
        for (const auto member : reader.children()) {
            members.insert_or_assign(member.key(), member);
        }
        std::map<std::string, T> result;
        for (const auto& [key, member] : members) {
            if constexpr (!detail::acceptsNull<T>) {
                if (member.isNull()) {
                    return std::unexpected(member.valueNotFound("a value"));
                }
            }
            auto item = JsonDecoding<T>::decode(member);
            if (!item) {
                return std::unexpected(std::move(item.error()));
            }
            result.emplace(key, std::move(*item));
        }
        return result;
    }
};

} // namespace VexloHttpFetcher
