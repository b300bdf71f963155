#include "VexloDezedozUI/FormatAttributes.h"

#include "IcuText.h"

namespace VexloDezedozUI {
namespace {

struct Entry {
    std::string_view tag;
    std::string_view pattern;
};

// The third title level opens with "<h3>", distinct from its closing "</h3>".
constexpr std::array<Entry, 24> kEntries{{
    {"<b>", "<b>"},
    {"</b>", "</b>"},
    {"<color=#XXXXXX>", "<color=#[0-9A-Fa-f]{6}>"},
    {"</color>", "</color>"},
    {"<h1>", "<h1>"},
    {"</h1>", "</h1>"},
    {"<h2>", "<h2>"},
    {"</h2>", "</h2>"},
    {"<h3>", "<h3>"},
    {"</h3>", "</h3>"},
    {"<body>", "<body>"},
    {"</body>", "</body>"},
    {"<headline>", "<headline>"},
    {"</headline>", "</headline>"},
    {"<subhead>", "<subhead>"},
    {"</subhead>", "</subhead>"},
    {"<footnote>", "<footnote>"},
    {"</footnote>", "</footnote>"},
    {"<caption1>", "<caption1>"},
    {"</caption1>", "</caption1>"},
    {"<caption2>", "<caption2>"},
    {"</caption2>", "</caption2>"},
    {"<callout>", "<callout>"},
    {"</callout>", "</callout>"},
}};

const Entry& entry(FormatAttributes attribute)
{
    return kEntries.at(static_cast<std::size_t>(attribute));
}

// The piece of `text` that starts at character `index` and is `count` characters long, or none
// when fewer characters remain.
std::optional<icu::UnicodeString> piece(const icu::UnicodeString& text, const std::vector<std::int32_t>& boundaries,
                                        std::size_t index, std::size_t count)
{
    const std::size_t characters = boundaries.size() - 1;
    if (index > characters || count > characters - index) {
        return std::nullopt;
    }
    const std::int32_t start = boundaries[index];
    const std::int32_t end = boundaries[index + count];
    return icu::UnicodeString(text, start, end - start);
}

} // namespace

const std::array<FormatAttributes, 24>& allFormatAttributes()
{
    static const std::array<FormatAttributes, 24> all = [] {
        std::array<FormatAttributes, 24> result{};
        for (std::size_t i = 0; i < result.size(); ++i) {
            result[i] = static_cast<FormatAttributes>(i);
        }
        return result;
    }();
    return all;
}

std::string_view tag(FormatAttributes attribute)
{
    return entry(attribute).tag;
}

std::string_view regExFindMatchString(FormatAttributes attribute)
{
    return entry(attribute).pattern;
}

std::size_t indexJump(FormatAttributes attribute)
{
    return tag(attribute).size();
} // tags are ASCII

bool comesTag(FormatAttributes attribute, std::string_view text, std::size_t index)
{
    const auto unicode = detail::fromUtf8(text);
    const auto boundaries = detail::graphemeBoundaries(unicode);
    const auto candidate = piece(unicode, boundaries, index, indexJump(attribute));
    return candidate && detail::findFirst(regExFindMatchString(attribute), *candidate).has_value();
}

std::string getColor(FormatAttributes attribute, std::string_view text, std::size_t index)
{
    const auto unicode = detail::fromUtf8(text);
    const auto boundaries = detail::graphemeBoundaries(unicode);
    const std::size_t characters = boundaries.size() - 1;
    if (index > characters || indexJump(attribute) > characters - index || characters - index < 14) {
        return {};
    }
    const auto digits = piece(unicode, boundaries, index + 7, 7);
    if (!digits || !detail::findFirst("#[0-9A-Fa-f]{6}", *digits)) {
        return {};
    }
    return detail::toUtf8(*digits);
}

} // namespace VexloDezedozUI
