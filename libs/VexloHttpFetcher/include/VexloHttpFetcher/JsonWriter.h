#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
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
#include "VexloHttpFetcher/JsonTextWriter.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

class KeyedWriter;

/// How a type is written as JSON: `static std::expected<void, EncodingError> write(JsonTextWriter&,
/// const T&)` appends its text. The primary template calls the type's own
/// `void encode(KeyedWriter&) const` (records become objects); specialise it for other types.
/// Texts, Booleans, integers, finite floating-point numbers, `Date` (milliseconds since 1970),
/// `Foundation::Uuid` (upper-case text), `Foundation::Url` (absolute text), `nlohmann::json`,
/// `std::optional` (null when absent), `std::vector` and `std::map` come with it.
///
/// A specialisation may instead build a JSON value:
/// `static std::expected<nlohmann::json, EncodingError> encode(const T&, const std::vector<std::string>& path)`
/// (`path`: where the value sits); the value is then written as the JSON library writes it.
template <class T>
struct JsonEncoding {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const T& value) requires
        requires(const T& record, KeyedWriter& writer)
    {
        record.encode(writer);
    };
};

namespace detail {

template <class T>
concept WritesJsonText = requires(JsonTextWriter& out, const T& value)
{
    {
        JsonEncoding<T>::write(out, value)
        } -> std::same_as<std::expected<void, EncodingError>>;
};

template <class T>
concept BuildsJsonValue = requires(const T& value, const std::vector<std::string>& path)
{
    {
        JsonEncoding<T>::encode(value, path)
        } -> std::same_as<std::expected<nlohmann::json, EncodingError>>;
};

} // namespace detail

template <class T>
concept Encodable = detail::WritesJsonText<T> || detail::BuildsJsonValue<T>;

namespace detail {

/// `value`'s text appended to `out`, by whichever form its `JsonEncoding` takes.
template <Encodable T>
std::expected<void, EncodingError> writeValue(JsonTextWriter& out, const T& value)
{
    if constexpr (WritesJsonText<T>) {
        return JsonEncoding<T>::write(out, value);
    } else {
        auto json = JsonEncoding<T>::encode(value, out.codingPath());
        if (!json) {
            return std::unexpected(std::move(json.error()));
        }
        out.writeJson(*json);
        return {};
    }
}

} // namespace detail

/// Writes the members of one JSON object into the text, keeping the first failure (later writes
/// do nothing). Members come out in key order (the order of the JSON library's objects; of two
/// with one key, the later counts): written in that order they are appended once, else the
/// object's members are put in order when it is finished. Thread contract: one thread.
class VEXLOHTTPFETCHER_EXPORT KeyedWriter {
public:
    /// Opens an object in `out`'s text.
    explicit KeyedWriter(JsonTextWriter& out);
    KeyedWriter(const KeyedWriter&) = delete;
    KeyedWriter& operator=(const KeyedWriter&) = delete;
    ~KeyedWriter();

    /// Member `key` = `value`; an absent optional is written as null.
    template <Encodable T>
    void write(std::string_view key, const T& value)
    {
        if (m_error) {
            return;
        }
        beginMember(key);
        auto written = detail::writeValue(m_out, value);
        endMember();
        if (!written) {
            m_error = std::move(written.error());
        }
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

    /// Closes the object, or gives the first failure.
    [[nodiscard]] std::expected<void, EncodingError> finish() &&;

private:
    void beginMember(std::string_view key);
    void endMember();
    void putMembersInOrder();

    JsonTextWriter& m_out;
    /// Where this object's members start in the writer's member list and its keys.
    std::size_t m_firstMember;
    std::size_t m_firstKey;
    /// Where the text after "{" starts.
    std::size_t m_start;
    bool m_inOrder = true;
    std::optional<EncodingError> m_error;
};

template <class T>
std::expected<void, EncodingError> JsonEncoding<T>::write(JsonTextWriter& out, const T& value) requires
    requires(const T& record, KeyedWriter& writer)
{
    record.encode(writer);
}
{
    KeyedWriter writer(out);
    value.encode(writer);
    return std::move(writer).finish();
}

namespace detail {
VEXLOHTTPFETCHER_EXPORT std::string indexComponent(std::size_t index);
/// `value` as a JSON number, or the failure at `path` for one that is not finite.
VEXLOHTTPFETCHER_EXPORT std::expected<nlohmann::json, EncodingError> encodeDouble(double value,
                                                                                  const std::vector<std::string>& path);
} // namespace detail

template <>
struct JsonEncoding<bool> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, bool value)
    {
        out.writeBoolean(value);
        return {};
    }
};

template <>
struct JsonEncoding<std::string> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const std::string& value)
    {
        out.writeText(value);
        return {};
    }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) struct JsonEncoding<T> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, T value)
    {
        if constexpr (std::is_signed_v<T>) {
            out.writeInteger(value);
        } else {
            out.writeUnsigned(value);
        }
        return {};
    }
};

template <std::floating_point T>
struct JsonEncoding<T> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, T value)
    {
        return out.writeReal(static_cast<double>(value));
    }
};

/// Milliseconds since 1970 (a whole number when the instant falls on a millisecond).
template <>
struct VEXLOHTTPFETCHER_EXPORT JsonEncoding<Date> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const Date& value);
};

template <>
struct JsonEncoding<Foundation::Uuid> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const Foundation::Uuid& value)
    {
        out.writeText(value.uuidString());
        return {};
    }
};

template <>
struct JsonEncoding<Foundation::Url> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const Foundation::Url& value)
    {
        out.writeText(value.absoluteString());
        return {};
    }
};

template <>
struct JsonEncoding<nlohmann::json> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const nlohmann::json& value)
    {
        out.writeJson(value);
        return {};
    }
};

template <Encodable T>
struct JsonEncoding<std::optional<T>> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const std::optional<T>& value)
    {
        if (!value) {
            out.writeNull();
            return {};
        }
        return detail::writeValue(out, *value);
    }
};

template <Encodable T>
struct JsonEncoding<std::vector<T>> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const std::vector<T>& values)
    {
        out.text().push_back('[');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i != 0) {
                out.text().push_back(',');
            }
            out.enterElement(i);
            auto written = detail::writeValue(out, values[i]);
            out.leave();
            if (!written) {
                return written;
            }
        }
        out.text().push_back(']');
        return {};
    }
};

template <Encodable T>
struct JsonEncoding<std::map<std::string, T>> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, const std::map<std::string, T>& values)
    {
        KeyedWriter writer(out);
        for (const auto& [key, value] : values) {
            writer.write(key, value);
        }
        return std::move(writer).finish();
    }
};

} // namespace VexloHttpFetcher
