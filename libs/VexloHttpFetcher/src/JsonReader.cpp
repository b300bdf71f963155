#include "VexloHttpFetcher/JsonReader.h"

#include <chrono>

namespace VexloHttpFetcher {

namespace {

std::string kindName(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a Boolean";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

std::string quotedKey(std::string_view key)
{
    std::string text = "\"";
    text.append(key).append("\"");
    return text;
}

// The path with room for one more component: a plain copy has none, so appending would allocate
// twice. Every member and element read makes one.
std::vector<std::string> extended(const std::vector<std::string>& path)
{
    std::vector<std::string> result;
    result.reserve(path.size() + 1);
    result.insert(result.end(), path.begin(), path.end());
    return result;
}

} // namespace

JsonReader JsonReader::member(const nlohmann::json& value, std::string_view key) const
{
    auto path = extended(m_codingPath);
    path.emplace_back(key);
    return JsonReader(value, std::move(path));
}

JsonReader JsonReader::element(const nlohmann::json& value, std::size_t index) const
{
    auto path = extended(m_codingPath);
    path.push_back(detail::indexComponent(index));
    return JsonReader(value, std::move(path));
}

DecodingError JsonReader::typeMismatch(std::string_view expected) const
{
    std::string text = "Expected ";
    text.append(expected).append(" but found ").append(kindName(*m_value)).append(" instead.");
    return {DecodingError::Kind::typeMismatch, m_codingPath, std::move(text)};
}

DecodingError JsonReader::dataCorrupted(std::string description) const
{
    return {DecodingError::Kind::dataCorrupted, m_codingPath, std::move(description)};
}

DecodingError JsonReader::valueNotFound(std::string_view expected) const
{
    std::string text = "Expected ";
    text.append(expected).append(" but found null instead.");
    return {DecodingError::Kind::valueNotFound, m_codingPath, std::move(text)};
}

KeyedReader::KeyedReader(const JsonReader& object) : m_object(object)
{
    if (!object.json().is_object()) {
        m_error = object.isNull() ? object.valueNotFound("an object") : object.typeMismatch("an object");
    }
}

void KeyedReader::fail(DecodingError error)
{
    if (!m_error) {
        m_error = std::move(error);
    }
}

const nlohmann::json* KeyedReader::find(std::string_view key) const
{
    const auto& json = m_object.json();
    if (!json.is_object()) {
        return nullptr;
    }
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

bool KeyedReader::contains(std::string_view key) const
{
    return find(key) != nullptr;
}

std::optional<JsonReader> KeyedReader::memberReader(std::string_view key) const
{
    const auto* member = find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    return m_object.member(*member, key);
}

DecodingError KeyedReader::keyNotFound(std::string_view key) const
{
    auto path = m_object.codingPath();
    path.emplace_back(key);
    return {DecodingError::Kind::keyNotFound, std::move(path), "No value associated with key " + quotedKey(key) + "."};
}

namespace detail {

std::string indexComponent(std::size_t index)
{
    std::string text;
    text.reserve(22);
    text.push_back('[');
    text.append(std::to_string(index));
    text.push_back(']');
    return text;
}

namespace {

std::string doesNotFit(const nlohmann::json& json)
{
    return "Parsed JSON number <" + json.dump() + "> does not fit.";
}

} // namespace

std::expected<std::int64_t, DecodingError> readSigned(const JsonReader& reader, std::int64_t min, std::int64_t max)
{
    const auto& json = reader.json();
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(max)) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < min || value > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        return value;
    }
    if (json.is_number_float()) {
        const auto value = json.get<double>();
        // -2^63 and 2^63 are exact doubles; every whole double between them converts exactly.
        if (!std::isfinite(value) || std::trunc(value) != value || value < -9223372036854775808.0 ||
            value >= 9223372036854775808.0) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        const auto whole = static_cast<std::int64_t>(value);
        if (whole < min || whole > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        return whole;
    }
    return std::unexpected(reader.typeMismatch("a number"));
}

std::expected<std::uint64_t, DecodingError> readUnsigned(const JsonReader& reader, std::uint64_t max)
{
    const auto& json = reader.json();
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        return value;
    }
    if (json.is_number_integer()) { // a negative number
        return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
    }
    if (json.is_number_float()) {
        const auto value = json.get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value || value < 0.0 || value >= 18446744073709551616.0) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        const auto whole = static_cast<std::uint64_t>(value);
        if (whole > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
        }
        return whole;
    }
    return std::unexpected(reader.typeMismatch("a number"));
}

std::expected<double, DecodingError> readDouble(const JsonReader& reader)
{
    const auto& json = reader.json();
    if (!json.is_number()) {
        return std::unexpected(reader.typeMismatch("a number"));
    }
    const auto value = json.get<double>();
    if (!std::isfinite(value)) {
        return std::unexpected(reader.dataCorrupted(doesNotFit(json)));
    }
    return value;
}

std::expected<float, DecodingError> readFloat(const JsonReader& reader)
{
    auto value = readDouble(reader);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    if (std::fabs(*value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::unexpected(reader.dataCorrupted(doesNotFit(reader.json())));
    }
    return static_cast<float>(*value);
}

} // namespace detail

std::expected<bool, DecodingError> JsonDecoding<bool>::decode(const JsonReader& reader)
{
    if (!reader.json().is_boolean()) {
        return std::unexpected(reader.typeMismatch("a Boolean"));
    }
    return reader.json().get<bool>();
}

std::expected<std::string, DecodingError> JsonDecoding<std::string>::decode(const JsonReader& reader)
{
    if (!reader.json().is_string()) {
        return std::unexpected(reader.typeMismatch("a text"));
    }
    return reader.json().get_ref<const std::string&>();
}

std::expected<Date, DecodingError> JsonDecoding<Date>::decode(const JsonReader& reader)
{
    auto milliseconds = detail::readDouble(reader);
    if (!milliseconds) {
        return std::unexpected(std::move(milliseconds.error()));
    }
    auto date = Foundation::dateFromMillisecondsSince1970(*milliseconds);
    if (!date) {
        return std::unexpected(reader.dataCorrupted("Date out of range: " + reader.json().dump() + " ms."));
    }
    return *date;
}

std::expected<Foundation::Uuid, DecodingError> JsonDecoding<Foundation::Uuid>::decode(const JsonReader& reader)
{
    if (!reader.json().is_string()) {
        return std::unexpected(reader.typeMismatch("a UUID text"));
    }
    const auto& text = reader.json().get_ref<const std::string&>();
    auto uuid = Foundation::Uuid::parse(text);
    if (!uuid) {
        return std::unexpected(reader.dataCorrupted("Attempted to decode UUID from invalid UUID string."));
    }
    return *uuid;
}

std::expected<Foundation::Url, DecodingError> JsonDecoding<Foundation::Url>::decode(const JsonReader& reader)
{
    if (!reader.json().is_string()) {
        return std::unexpected(reader.typeMismatch("a URL text"));
    }
    auto url = Foundation::Url::parse(reader.json().get_ref<const std::string&>());
    if (!url) {
        return std::unexpected(reader.dataCorrupted("Invalid URL string."));
    }
    return std::move(*url);
}

} // namespace VexloHttpFetcher
