/*
 * Loads translations from a flat JSON object, looks them up by key and fills printf-like
 * placeholders in them. A file is read whole and handed to the JSON parser, whose entries end up
 * in m_entries; merging lays one table over another. A formatted lookup first finds the
 * translation and then passes it to formatLocalized, which parses each placeholder into a
 * Conversion, picks its argument and has it rendered and padded. Load problems come back as error
 * values, while a missing key or argument leaves readable text in the result.
 */
#include "VexloDezedozUI/StringTable.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace VexloDezedozUI {

std::expected<StringTable, StringTableError> StringTable::fromJson(std::string_view json)
{
    // The last argument turns parse exceptions off; bad input then yields a discarded value, which
    // has to be tested before any other use of the document.
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        return std::unexpected(StringTableError::malformedJson);
    }
    if (!document.is_object()) {
        return std::unexpected(StringTableError::notAnObject);
    }
    StringTable table;
    for (const auto& [key, value] : document.items()) {
        // One value that is not a string, such as a nested object or a number, rejects the whole
        // document, with the same error as a top level that is not an object. An empty object
        // gives an empty table.
        if (!value.is_string()) {
            return std::unexpected(StringTableError::notAnObject);
        }
        table.insert(key, value.get<std::string>());
    }
    return table;
}

std::expected<StringTable, StringTableError> StringTable::fromFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::unexpected(StringTableError::unreadableFile);
    }
    std::ostringstream contents;
    // An empty file adds nothing here, so the parser gets an empty string and the caller sees
    // malformedJson, not unreadableFile.
    contents << file.rdbuf();
    if (file.bad()) {
        return std::unexpected(StringTableError::unreadableFile);
    }
    return fromJson(contents.str());
}

void StringTable::merge(const StringTable& other)
{
    // On a shared key the translation from other wins, so the order of merges decides which text
    // stays.
    for (const auto& [key, translation] : other.m_entries) {
        m_entries.insert_or_assign(key, translation);
    }
}

void StringTable::insert(std::string key, std::string translation)
{
    m_entries.insert_or_assign(std::move(key), std::move(translation));
}

bool StringTable::contains(std::string_view key) const
{
    return m_entries.find(key) != m_entries.end();
}

std::string StringTable::localized(std::string_view key) const
{
    // A missing key comes back as its own text, so callers that must tell the two apart need
    // contains().
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? std::string(key) : found->second;
}

std::string StringTable::localizedWith(std::string_view key, const std::vector<FormatArgument>& arguments) const
{
    // With a missing key the key itself becomes the format, and any placeholders in it are filled
    // too.
    return formatLocalized(localized(key), arguments);
}

namespace {

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    // -1 means that no precision was written; "%.f" has a dot without digits and gives 0.
    int precision = -1;
    char type = 0;
};

// Fills text up to the width, counted in UTF-8 bytes, and never shortens it. Left alignment is
// tested first and so wins over zero padding, and text conversions ignore the zero flag.
std::string pad(std::string text, const Conversion& conversion)
{
    if (static_cast<int>(text.size()) >= conversion.width) {
        return text;
    }
    const auto missing = static_cast<std::size_t>(conversion.width) - text.size();
    if (conversion.leftAlign) {
        return text + std::string(missing, ' ');
    }
    if (conversion.zeroPad && conversion.type != '@' && conversion.type != 's') {
        // The sign has to stay in front of the zeros: "-5" at width 5 lacks 3 characters and
        // becomes "-0005".
        const bool negative = !text.empty() && text.front() == '-';
        // Appended in place: GCC 12 takes "-" + std::string for an overlapping copy (-Wrestrict).
        std::string padded(negative ? "-" : "");
        padded.append(missing, '0');
        padded.append(text, negative ? 1 : 0);
        return padded;
    }
    return std::string(missing, ' ') + text;
}

// Converts the argument to what the placeholder asks for, so the two need not agree: 2.9 under
// "%d" gives "2", and 3 under "%f" gives "3.000000". A string under a numeric type is returned as
// it is, without padding.
std::string render(const FormatArgument& argument, const Conversion& conversion)
{
    char buffer[64];
    switch (conversion.type) {
    case 'd':
    case 'i':
    case 'u': {
        long long value = 0;
        if (const auto* integer = std::get_if<std::int64_t>(&argument)) {
            value = *integer;
        } else if (const auto* real = std::get_if<double>(&argument)) {
            value = static_cast<long long>(*real);
        } else {
            return std::get<std::string>(argument);
        }
        std::snprintf(buffer, sizeof buffer, "%lld", value);
        return pad(buffer, conversion);
    }
    case 'f': {
        double value = 0;
        if (const auto* integer = std::get_if<std::int64_t>(&argument)) {
            value = static_cast<double>(*integer);
        } else if (const auto* real = std::get_if<double>(&argument)) {
            value = *real;
        } else {
            return std::get<std::string>(argument);
        }
        // Without a written precision 6 decimals are used, as in printf; larger requests are cut
        // to 20.
        const int precision = conversion.precision < 0 ? 6 : std::min(conversion.precision, 20);
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
        return pad(buffer, conversion);
    }
    default: { // '@' and 's': the argument's text form
        if (const auto* text = std::get_if<std::string>(&argument)) {
            return pad(*text, conversion);
        }
        if (const auto* integer = std::get_if<std::int64_t>(&argument)) {
            return pad(std::to_string(*integer), conversion);
        }
        std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(argument));
        return pad(buffer, conversion);
    }
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Copies plain text, turns "%%" into "%" and replaces placeholders. Each pass of the loop moves i
// past what it consumed, so arguments are not scanned for placeholders themselves.
std::string formatLocalized(std::string_view format, const std::vector<FormatArgument>& arguments)
{
    std::string result;
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            result.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            result.push_back('%');
            i += 2;
            continue;
        }
        // Parse %[n$][flags][width][.precision][length]type; anything else is copied as written.
        std::size_t j = i + 1;
        // Looks ahead for an explicit position without moving j until the "$" is found. In "%2$@"
        // the number 2 becomes index 1. In "%05d" no "$" follows the digits, so they are read
        // again below as the zero flag and width 5.
        std::optional<std::size_t> position;
        {
            std::size_t k = j;
            std::size_t number = 0;
            while (k < format.size() && isDigit(format[k]) && number < 1000) {
                number = number * 10 + static_cast<std::size_t>(format[k] - '0');
                ++k;
            }
            if (k > j && k < format.size() && format[k] == '$' && number > 0) {
                position = number - 1;
                j = k + 1;
            }
        }
        Conversion conversion;
        while (j < format.size() && (format[j] == '-' || format[j] == '0')) {
            (format[j] == '-' ? conversion.leftAlign : conversion.zeroPad) = true;
            ++j;
        }
        // The limit is tested before each digit, so a width stops growing at four digits and
        // cannot overflow; the precision below works the same way.
        while (j < format.size() && isDigit(format[j]) && conversion.width < 1000) {
            conversion.width = conversion.width * 10 + (format[j] - '0');
            ++j;
        }
        if (j < format.size() && format[j] == '.') {
            ++j;
            conversion.precision = 0;
            while (j < format.size() && isDigit(format[j]) && conversion.precision < 1000) {
                conversion.precision = conversion.precision * 10 + (format[j] - '0');
                ++j;
            }
        }
        // Length modifiers are skipped because the argument carries its own type: "%lld" acts like
        // "%d".
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'q')) {
            ++j;
        }
        const bool known = j < format.size() && std::string_view("@sdiuf").find(format[j]) != std::string_view::npos;
        const std::size_t index = position.value_or(nextArgument);
        if (!known || index >= arguments.size()) {
            // A known type without an argument is copied whole, so "%d" stays visible. With an
            // unknown type the copy stops before that character, which the next pass handles:
            // "%5x" gives "%5" and then "x".
            const std::size_t end = known ? j + 1 : j;
            result.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        conversion.type = format[j];
        result += render(arguments[index], conversion);
        // Only placeholders without a position use up an argument, so in "%2$@ %@" the second one
        // takes argument 0.
        if (!position) {
            ++nextArgument;
        }
        i = j + 1;
    }
    return result;
}

} // namespace VexloDezedozUI
