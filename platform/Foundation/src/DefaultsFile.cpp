/*
 * Translates a suite of settings to JSON text and back, and provides an exclusive file lock.
 * Writing walks the values recursively through toJson; reading parses the text and rebuilds them
 * through fromJson and dictionaryFromJson, which call each other for nested data. Kinds that plain
 * JSON would lose are wrapped in one-key objects, and isTagged decides on both sides what counts
 * as a wrapper, so the two directions must change together. The first bad value fails the whole
 * read, so no partial suite comes out.
 */
#include "DefaultsFile.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Base64.h"

namespace Foundation::detail {

namespace {

using Json = nlohmann::json;

constexpr const char* kDataTag = "$data";
constexpr const char* kDoubleTag = "$double";
constexpr const char* kDictionaryTag = "$dictionary";

// The size test matters: an object with "$data" and a second key is an ordinary dictionary and
// needs no wrapper.
bool isTagged(const Json& object)
{
    if (!object.is_object() || object.size() != 1) {
        return false;
    }
    const std::string& key = object.begin().key();
    return key == kDataTag || key == kDoubleTag || key == kDictionaryTag;
}

Json toJson(const DefaultsValue& value)
{
    switch (value.kind()) {
    case DefaultsValue::Kind::text:
        return *value.asText();
    case DefaultsValue::Kind::integer:
        return *value.asInteger();
    case DefaultsValue::Kind::real: {
        const double real = *value.asReal();
        // The JSON library would write a number that is not finite as null, which fromJson
        // refuses, so one such value would make the whole file unreadable. The double braces build
        // an object with one key.
        if (std::isnan(real)) {
            return Json{{kDoubleTag, "nan"}};
        }
        if (std::isinf(real)) {
            return Json{{kDoubleTag, real > 0 ? "inf" : "-inf"}};
        }
        // A whole double is written with its fraction, 3.0 and not 3, so it comes back as a double
        // rather than an integer.
        return real;
    }
    case DefaultsValue::Kind::boolean:
        return *value.asBoolean();
    case DefaultsValue::Kind::data:
        return Json{{kDataTag, base64Encode(*value.asData())}};
    case DefaultsValue::Kind::array: {
        Json array = Json::array();
        for (const auto& element : *value.asArray()) {
            array.push_back(toJson(element));
        }
        return array;
    }
    case DefaultsValue::Kind::dictionary: {
        Json object = Json::object();
        for (const auto& [key, element] : *value.asDictionary()) {
            object[key] = toJson(element);
        }
        // A user's dictionary {"$data": "x"} would be read back as bytes, so it is stored as
        // {"$dictionary": {"$data": "x"}}.
        return isTagged(object) ? Json{{kDictionaryTag, object}} : object;
    }
    }
    return nullptr;
}

std::expected<DefaultsValue, std::string> fromJson(const Json& json, int depth);

// Elements are read one level deeper than the depth passed in, and the first failure ends the walk
// with its reason.
std::expected<DefaultsValue::Dictionary, std::string> dictionaryFromJson(const Json& json, int depth)
{
    DefaultsValue::Dictionary dictionary;
    for (const auto& [key, element] : json.items()) {
        auto value = fromJson(element, depth + 1);
        if (!value) {
            return std::unexpected(value.error());
        }
        dictionary.emplace(key, std::move(*value));
    }
    return dictionary;
}

std::expected<DefaultsValue, std::string> fromJson(const Json& json, int depth)
{
    // Bounds the recursion, so that a deeply nested file gives an error instead of exhausting the
    // stack. The suite itself is depth 0 and its values start at depth 1.
    if (depth > 64) {
        return std::unexpected("values nested too deeply");
    }
    switch (json.type()) {
    case Json::value_t::string:
        return DefaultsValue(json.get<std::string>());
    case Json::value_t::boolean:
        return DefaultsValue(json.get<bool>());
    case Json::value_t::number_integer:
        return DefaultsValue(json.get<std::int64_t>());
    // The parser gives non-negative integers this type, so ordinary positive numbers arrive here.
    // One above INT64_MAX, such as 9223372036854775808, becomes a double, which may round it.
    case Json::value_t::number_unsigned: {
        const auto number = json.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) {
            return DefaultsValue(static_cast<double>(number));
        }
        return DefaultsValue(static_cast<std::int64_t>(number));
    }
    case Json::value_t::number_float:
        return DefaultsValue(json.get<double>());
    case Json::value_t::array: {
        DefaultsValue::Array array;
        for (const auto& element : json) {
            auto value = fromJson(element, depth + 1);
            if (!value) {
                return value;
            }
            array.push_back(std::move(*value));
        }
        return DefaultsValue(std::move(array));
    }
    case Json::value_t::object: {
        // The tags must be tried before the plain dictionary, or wrapped values would come back as
        // dictionaries.
        if (isTagged(json)) {
            const std::string& tag = json.begin().key();
            const Json& inner = json.begin().value();
            if (tag == kDataTag) {
                auto bytes = inner.is_string() ? base64Decode(inner.get<std::string>()) : std::nullopt;
                if (!bytes) {
                    return std::unexpected("bad base64 data");
                }
                return DefaultsValue(std::move(*bytes));
            }
            if (tag == kDoubleTag) {
                // An inner value that is not text becomes an empty string, which matches none of
                // the names below and so ends in the error.
                const std::string text = inner.is_string() ? inner.get<std::string>() : std::string();
                if (text == "nan") {
                    return DefaultsValue(std::nan(""));
                }
                if (text == "inf" || text == "-inf") {
                    return DefaultsValue(text == "inf" ? HUGE_VAL : -HUGE_VAL);
                }
                return std::unexpected("bad tagged double");
            }
            if (!inner.is_object()) {
                return std::unexpected("bad tagged dictionary");
            }
            // The same depth is passed on, so the wrapper does not count as a level of nesting.
            // The inner object is read as a plain dictionary without another tag test, which
            // undoes exactly one wrapping.
            auto dictionary = dictionaryFromJson(inner, depth);
            if (!dictionary) {
                return std::unexpected(dictionary.error());
            }
            return DefaultsValue(std::move(*dictionary));
        }
        auto dictionary = dictionaryFromJson(json, depth);
        if (!dictionary) {
            return std::unexpected(dictionary.error());
        }
        return DefaultsValue(std::move(*dictionary));
    }
    // JSON null ends here too, so a single null anywhere makes the document corrupt.
    default:
        return std::unexpected("a value that is not text, number, Boolean, array or object");
    }
}

} // namespace

// The root is written without the tag test, so a suite whose single key is "$data" stays a plain
// object; decodeDefaults relies on this.
std::string encodeDefaults(const DefaultsValue::Dictionary& values)
{
    Json root = Json::object();
    for (const auto& [key, value] : values) {
        root[key] = toJson(value);
    }
    // Invalid UTF-8 in keys or texts is replaced rather than making the file unwritable.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::expected<DefaultsValue::Dictionary, Error> decodeDefaults(const std::string& text)
{
    // The false turns off exceptions: a syntax error comes back as a discarded value, tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return std::unexpected(Error(ErrorCode::corruptData, "not JSON"));
    }
    if (!root.is_object()) {
        return std::unexpected(Error(ErrorCode::corruptData, "not a JSON object"));
    }
    // The top level is a plain dictionary of keys, never tagged.
    auto values = dictionaryFromJson(root, 0);
    if (!values) {
        return std::unexpected(Error(ErrorCode::corruptData, values.error()));
    }
    return std::move(*values);
}

// The descriptor is closed on exec, so a program started meanwhile does not inherit the lock. The
// lock belongs to this one opening of the file, so two FileLock objects in the same process
// exclude each other as well.
FileLock::FileLock(const std::filesystem::path& lockFile)
    : m_descriptor(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    if (m_descriptor >= 0) {
        // Blocks until the lock is free; a signal that interrupts the wait only starts it again,
        // while another error ends the loop.
        while (::flock(m_descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

FileLock::~FileLock()
{
    // A negative descriptor means that the open failed, so there is nothing to unlock or close.
    if (m_descriptor >= 0) {
        ::flock(m_descriptor, LOCK_UN);
        ::close(m_descriptor);
    }
}

} // namespace Foundation::detail
