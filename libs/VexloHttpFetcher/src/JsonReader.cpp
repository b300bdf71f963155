/*
 * Reads values out of a parsed JSON document kept as a flat run of nodes, and turns them into C++
 * values or into errors that say where in the document they arose. A JsonReader is a document
 * pointer plus a node index, so moving to a member just makes another reader. The decoders check
 * the kind first, then read the value, and report failures through the reader, which finds its
 * path by following parent links up to node 0. KeyedReader sits on top for objects and keeps the
 * first error it is given.
 */
#include "VexloHttpFetcher/JsonReader.h"

#include <bit>
#include <chrono>

namespace VexloHttpFetcher {

namespace {

std::string kindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::null:
        return "null";
    case JsonKind::boolean:
        return "a Boolean";
    case JsonKind::text:
        return "a text";
    case JsonKind::array:
        return "an array";
    case JsonKind::object:
        return "an object";
    case JsonKind::integer:
    case JsonKind::unsignedInteger:
    case JsonKind::real:
        return "a number";
    }
    return "an unsupported value";
}

std::string quotedKey(std::string_view key)
{
    std::string text = "\"";
    text.append(key).append("\"");
    return text;
}

} // namespace

// A text node packs two 32-bit numbers into its bits, and the document looks the text up from the
// low half and the high half. Any other kind gives an empty view, so a caller that must tell an
// empty text from a wrong kind has to check the kind first.
std::string_view JsonReader::text() const noexcept
{
    const auto& self = node();
    if (self.kind != JsonKind::text) {
        return {};
    }
    return m_document->text(static_cast<std::uint32_t>(self.bits), static_cast<std::uint32_t>(self.bits >> 32));
}

// All number kinds share the same 64 bits, so a negative value is recovered by reinterpreting
// them, not by converting. A number stored as another kind gives 0 here; detail::readSigned is the
// one that accepts all three.
std::int64_t JsonReader::integer() const noexcept
{
    return kind() == JsonKind::integer ? std::bit_cast<std::int64_t>(node().bits) : 0;
}

std::uint64_t JsonReader::unsignedInteger() const noexcept
{
    return kind() == JsonKind::unsignedInteger ? node().bits : 0;
}

double JsonReader::real() const noexcept
{
    return kind() == JsonKind::real ? std::bit_cast<double>(node().bits) : 0.0;
}

std::size_t JsonReader::size() const noexcept
{
    // The low 32 bits hold the child count. The cast must drop the high half, which for an object
    // is the index of its last member.
    return isArray() || isObject() ? static_cast<std::uint32_t>(node().bits) : 0;
}

std::string_view JsonReader::key() const noexcept
{
    // Node 0 is the root and has no parent to ask, so it is tested first. Array elements give an
    // empty view as well, because their label is a position and not a place in the text.
    if (m_index == 0 || m_document->node(node().parent).kind != JsonKind::object) {
        return {};
    }
    return m_document->text(node().label, node().labelSize);
}

std::optional<JsonReader> JsonReader::member(std::string_view key) const noexcept
{
    const auto& self = node();
    // An empty object has all bits zero and must leave here: the walk below ends only on a match
    // or at the first member, and would otherwise start from node 0.
    if (self.kind != JsonKind::object || self.bits == 0) {
        return std::nullopt;
    }
    // From the last member back, so the later of two with one key is found first.
    for (auto index = static_cast<std::uint32_t>(self.bits >> 32);; index = m_document->node(index).previous) {
        const auto& candidate = m_document->node(index);
        if (candidate.labelSize == key.size() && m_document->text(candidate.label, candidate.labelSize) == key) {
            return JsonReader(m_document, index);
        }
        // The first member directly follows its object in the node run, so reaching it without a
        // match ends the search. For an object at node 4 that is node 5.
        if (index == m_index + 1) {
            return std::nullopt;
        }
    }
}

nlohmann::json JsonReader::json() const
{
    switch (kind()) {
    case JsonKind::null:
        return nullptr;
    case JsonKind::boolean:
        return boolean();
    case JsonKind::text:
        return std::string(text());
    case JsonKind::integer:
        return integer();
    case JsonKind::unsignedInteger:
        return unsignedInteger();
    case JsonKind::real:
        return real();
    case JsonKind::array: {
        auto array = nlohmann::json::array();
        for (const auto element : children()) {
            array.push_back(element.json());
        }
        return array;
    }
    case JsonKind::object: {
        auto object = nlohmann::json::object();
        for (const auto member : children()) {
            // Assignment lets a repeated key overwrite the entry already there, so the member
            // visited last is the one kept.
            object[std::string(member.key())] = member.json();
        }
        return object;
    }
    }
    return nullptr;
}

std::vector<std::string> JsonReader::codingPath() const
{
    std::vector<std::string> path;
    // Components are gathered from the value upwards, so the return reverses them. For the element
    // labelled 1 in the member "items", the loop collects "[1]" then "items" and the result is
    // "items", "[1]". The root itself gives an empty path.
    for (auto index = m_index; index != 0; index = m_document->node(index).parent) {
        const auto& value = m_document->node(index);
        if (m_document->node(value.parent).kind == JsonKind::object) {
            path.emplace_back(m_document->text(value.label, value.labelSize));
        } else {
            path.push_back(detail::indexComponent(value.label));
        }
    }
    return {path.rbegin(), path.rend()};
}

DecodingError JsonReader::typeMismatch(std::string_view expected) const
{
    std::string text = "Expected ";
    text.append(expected).append(" but found ").append(kindName(kind())).append(" instead.");
    return {DecodingError::Kind::typeMismatch, codingPath(), std::move(text)};
}

DecodingError JsonReader::dataCorrupted(std::string description) const
{
    return {DecodingError::Kind::dataCorrupted, codingPath(), std::move(description)};
}

DecodingError JsonReader::valueNotFound(std::string_view expected) const
{
    std::string text = "Expected ";
    text.append(expected).append(" but found null instead.");
    return {DecodingError::Kind::valueNotFound, codingPath(), std::move(text)};
}

KeyedReader::KeyedReader(const JsonReader& object) : m_object(object)
{
    if (!object.isObject()) {
        // Null is reported as a missing value and other kinds as a wrong type, so callers can tell
        // the two apart. Nothing is thrown: the error waits in m_error, and lookups on a
        // non-object simply find nothing.
        m_error = object.isNull() ? object.valueNotFound("an object") : object.typeMismatch("an object");
    }
}

// Later errors are dropped, so one that merely follows from the first, such as a failed lookup in
// a non-object, cannot hide the cause.
void KeyedReader::fail(DecodingError error)
{
    if (!m_error) {
        m_error = std::move(error);
    }
}

std::optional<JsonReader> KeyedReader::find(std::string_view key) const noexcept
{
    return m_object.member(key);
}

bool KeyedReader::contains(std::string_view key) const
{
    return find(key).has_value();
}

std::optional<JsonReader> KeyedReader::memberReader(std::string_view key) const
{
    return find(key);
}

DecodingError KeyedReader::keyNotFound(std::string_view key) const
{
    // An absent member has no node to walk up from, so its key is added to the path of the object
    // by hand.
    auto path = m_object.codingPath();
    path.emplace_back(key);
    return {DecodingError::Kind::keyNotFound, std::move(path), "No value associated with key " + quotedKey(key) + "."};
}

namespace detail {

std::string indexComponent(std::size_t index)
{
    std::string text;
    // Room for the longest 64-bit index, 20 digits, and the two brackets.
    text.reserve(22);
    text.push_back('[');
    text.append(std::to_string(index));
    text.push_back(']');
    return text;
}

namespace {

// The number as the JSON library writes it back ("1e+19", "2.5", "-3").
std::string doesNotFit(const JsonReader& reader)
{
    return "Parsed JSON number <" + reader.json().dump() + "> does not fit.";
}

} // namespace

// Each number kind needs its own bounds test before it becomes an int64_t. A whole real is
// accepted, so 1e3 reads as 1000 while 2.5 is refused. With a range of -128 to 127, 200 fails in
// the first case and -129 in the second.
std::expected<std::int64_t, DecodingError> readSigned(const JsonReader& reader, std::int64_t min, std::int64_t max)
{
    switch (reader.kind()) {
    case JsonKind::unsignedInteger: {
        const auto value = reader.unsignedInteger();
        // Compared as unsigned, because casting first would turn 2^63 into a negative number that
        // passes a test against max.
        if (value > static_cast<std::uint64_t>(max)) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        return static_cast<std::int64_t>(value);
    }
    case JsonKind::integer: {
        const auto value = reader.integer();
        if (value < min || value > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        return value;
    }
    case JsonKind::real: {
        const auto value = reader.real();
        // -2^63 and 2^63 are exact doubles; every whole double between them converts exactly.
        if (!std::isfinite(value) || std::trunc(value) != value || value < -9223372036854775808.0 ||
            value >= 9223372036854775808.0) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        // The cast is defined only for values that passed the test above; a NaN or a double beyond
        // the int64_t range would be undefined behaviour. The caller's narrower range can then be
        // checked exactly on the integer.
        const auto whole = static_cast<std::int64_t>(value);
        if (whole < min || whole > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        return whole;
    }
    default:
        return std::unexpected(reader.typeMismatch("a number"));
    }
}

std::expected<std::uint64_t, DecodingError> readUnsigned(const JsonReader& reader, std::uint64_t max)
{
    switch (reader.kind()) {
    case JsonKind::unsignedInteger: {
        const auto value = reader.unsignedInteger();
        if (value > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        return value;
    }
    case JsonKind::integer: // written with a minus sign
        return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
    case JsonKind::real: {
        const auto value = reader.real();
        // The upper bound is 2^64, an exact double, and is itself excluded because the largest
        // uint64_t is one less. Negative zero is not below 0.0, so it passes and becomes 0.
        if (!std::isfinite(value) || std::trunc(value) != value || value < 0.0 || value >= 18446744073709551616.0) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        const auto whole = static_cast<std::uint64_t>(value);
        if (whole > max) {
            return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
        }
        return whole;
    }
    default:
        return std::unexpected(reader.typeMismatch("a number"));
    }
}

// Integers are accepted even where a double cannot hold them exactly: 9007199254740993 (2^53 + 1)
// becomes 9007199254740992.
std::expected<double, DecodingError> readDouble(const JsonReader& reader)
{
    double value = 0;
    switch (reader.kind()) {
    case JsonKind::unsignedInteger:
        value = static_cast<double>(reader.unsignedInteger());
        break;
    case JsonKind::integer:
        value = static_cast<double>(reader.integer());
        break;
    case JsonKind::real:
        value = reader.real();
        break;
    default:
        return std::unexpected(reader.typeMismatch("a number"));
    }
    if (!std::isfinite(value)) {
        return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
    }
    return value;
}

std::expected<float, DecodingError> readFloat(const JsonReader& reader)
{
    auto value = readDouble(reader);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    // Tested as a double before narrowing, since converting a value beyond the range of float is
    // undefined; 1e39 is refused here. A value in range may still lose digits.
    if (std::fabs(*value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::unexpected(reader.dataCorrupted(doesNotFit(reader)));
    }
    return static_cast<float>(*value);
}

} // namespace detail

std::expected<bool, DecodingError> JsonDecoding<bool>::decode(const JsonReader& reader)
{
    if (!reader.isBoolean()) {
        return std::unexpected(reader.typeMismatch("a Boolean"));
    }
    return reader.boolean();
}

std::expected<std::string, DecodingError> JsonDecoding<std::string>::decode(const JsonReader& reader)
{
    if (!reader.isText()) {
        return std::unexpected(reader.typeMismatch("a text"));
    }
    return std::string(reader.text());
}

// The value is a count of milliseconds since 1970, fractions allowed, so a date given as text is
// refused by readDouble as a type mismatch. A number the conversion rejects is reported as
// corrupted data instead.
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

// The two failures stay distinct: a value that is not text is a type mismatch, while a text that
// does not parse is corrupted data. The URL decoder below follows the same split.
std::expected<Foundation::Uuid, DecodingError> JsonDecoding<Foundation::Uuid>::decode(const JsonReader& reader)
{
    if (!reader.isText()) {
        return std::unexpected(reader.typeMismatch("a UUID text"));
    }
    auto uuid = Foundation::Uuid::parse(reader.text());
    if (!uuid) {
        return std::unexpected(reader.dataCorrupted("Attempted to decode UUID from invalid UUID string."));
    }
    return *uuid;
}

std::expected<Foundation::Url, DecodingError> JsonDecoding<Foundation::Url>::decode(const JsonReader& reader)
{
    if (!reader.isText()) {
        return std::unexpected(reader.typeMismatch("a URL text"));
    }
    auto url = Foundation::Url::parse(reader.text());
    if (!url) {
        return std::unexpected(reader.dataCorrupted("Invalid URL string."));
    }
    return std::move(*url);
}

} // namespace VexloHttpFetcher
