#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/JsonDocument.h"
#include "VexloHttpFetcher/JsonReader.h"

/// The strict reader's rules as the JSON library states them, to hold `JsonDocument::parse` to:
/// the library's strict parse (which also ends the input at a NUL byte and skips a leading
/// byte-order mark), nesting deeper than the reader accepts refused, and which refusal a text
/// gets by its brackets.
namespace VexloHttpFetcher::testing {

/// The deepest nesting of brackets outside texts, counted on the raw bytes (valid JSON or not).
inline int bracketDepth(std::string_view data)
{
    int depth = 0;
    int deepest = 0;
    bool inText = false;
    bool escaped = false;
    for (const char c : data) {
        if (inText) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

struct ReferenceReading {
    std::optional<nlohmann::json> value;
    /// The refusal's text when there is no value.
    std::string failure;
};

inline ReferenceReading referenceReading(std::string_view data)
{
    const auto read = data.substr(0, data.find('\0'));
    if (nlohmann::json::accept(data) && bracketDepth(read) <= JsonDocument::maxDepth) {
        return {nlohmann::json::parse(data), {}};
    }
    if (bracketDepth(data) > JsonDocument::maxDepth) {
        return {std::nullopt, "The given data nests deeper than the decoder accepts."};
    }
    return {std::nullopt, "The given data was not valid JSON."};
}

/// Empty when `reader` holds `expected`, the kind of each number included; else where not.
inline std::string differenceFrom(const JsonReader& reader, const nlohmann::json& expected)
{
    const auto here = [&](const std::string& what) {
        std::string path;
        for (const auto& component : reader.codingPath()) {
            path.append("/").append(component);
        }
        return what + " at '" + path + "'";
    };
    using Type = nlohmann::json::value_t;
    switch (expected.type()) {
    case Type::null:
        return reader.isNull() ? "" : here("not null");
    case Type::boolean:
        return reader.isBoolean() && reader.boolean() == expected.get<bool>() ? "" : here("another Boolean");
    case Type::string:
        return reader.isText() && reader.text() == expected.get_ref<const std::string&>() ? "" : here("another text");
    case Type::number_integer:
        return reader.kind() == JsonKind::integer && reader.integer() == expected.get<std::int64_t>()
                   ? ""
                   : here("another signed integer");
    case Type::number_unsigned:
        return reader.kind() == JsonKind::unsignedInteger && reader.unsignedInteger() == expected.get<std::uint64_t>()
                   ? ""
                   : here("another unsigned integer");
    case Type::number_float:
        return reader.kind() == JsonKind::real && std::bit_cast<std::uint64_t>(reader.real()) ==
                                                      std::bit_cast<std::uint64_t>(expected.get<double>())
                   ? ""
                   : here("another real number");
    case Type::array: {
        if (!reader.isArray() || reader.size() != expected.size()) {
            return here("another array");
        }
        std::size_t index = 0;
        for (const auto element : reader.children()) {
            if (auto difference = differenceFrom(element, expected[index++]); !difference.empty()) {
                return difference;
            }
        }
        return "";
    }
    case Type::object: {
        if (!reader.isObject()) {
            return here("not an object");
        }
        std::set<std::string_view> keys;
        for (const auto member : reader.children()) {
            keys.insert(member.key());
        }
        if (keys.size() != expected.size()) {
            return here("other keys");
        }
        for (const auto& [key, value] : expected.items()) {
            const auto member = reader.member(key);
            if (!member) {
                return here("no member '" + key + "'");
            }
            if (auto difference = differenceFrom(*member, value); !difference.empty()) {
                return difference;
            }
        }
        return "";
    }
    default:
        return here("a kind JSON text does not hold");
    }
}

/// Empty when `JsonDocument::parse` reads `data` as the reference does; else how it differs.
inline std::string disagreement(std::string_view data)
{
    const auto expected = referenceReading(data);
    const auto document = JsonDocument::parse(data);
    if (!expected.value) {
        if (document) {
            return "read a text the reference refuses (" + expected.failure + ")";
        }
        return document.error().debugDescription == expected.failure && document.error().codingPath.empty()
                   ? ""
                   : "refused with \"" + document.error().debugDescription + "\" instead of \"" + expected.failure +
                         "\"";
    }
    if (!document) {
        return "refused a text the reference reads: " + document.error().debugDescription;
    }
    return differenceFrom(document->root(), *expected.value);
}

} // namespace VexloHttpFetcher::testing
