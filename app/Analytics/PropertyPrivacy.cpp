/*
 * Decides which analytics entries are private, by name or by content, and copies a property set
 * without them. `isPrivate` and `holdsEmailAddress` call each other, so the test reaches through
 * nested lists and dictionaries to any depth.
 */
#include "Analytics/PropertyPrivacy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace VexloAnalytics::PropertyPrivacy {

namespace {

std::string lowercased(std::string_view text)
{
    std::string result(text);
    // The `unsigned char` parameter matters: `std::tolower` is undefined for negative values,
    // which a plain `char` can give for non-ASCII bytes.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool holdsEmailAddress(const AnalyticsValue& value)
{
    if (const auto* text = value.as<std::string>()) {
        return looksLikeEmailAddress(*text);
    }
    if (const auto* list = value.as<AnalyticsList>()) {
        return std::ranges::any_of(*list, holdsEmailAddress);
    }
    if (const auto* dictionary = value.as<AnalyticsProperties>()) {
        // Nested entries are judged by key as well as by value, so one inner key such as
        // "Password" makes the whole outer entry private.
        return std::ranges::any_of(*dictionary, [](const auto& entry) { return isPrivate(entry.first, entry.second); });
    }
    return false;
}

} // namespace

bool looksLikeEmailAddress(std::string_view text)
{
    const auto at = text.find('@');
    // Exactly one '@' is allowed, and it may not come first.
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    if (std::ranges::any_of(text, [](unsigned char c) { return std::isspace(c) != 0; })) {
        return false;
    }
    const auto domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

bool isPrivate(std::string_view key, const AnalyticsValue& value)
{
    static constexpr std::array<std::string_view, 5> words{"email", "e-mail", "password", "token", "secret"};
    const auto name = lowercased(key);
    // Words match anywhere in the lowercased name, so "USER_TOKEN_COUNT" is private too. New words
    // must be added in lower case.
    if (std::ranges::any_of(words, [&name](std::string_view word) { return name.find(word) != std::string::npos; })) {
        return true;
    }
    return holdsEmailAddress(value);
}

AnalyticsProperties withoutPrivateEntries(const AnalyticsProperties& properties)
{
    AnalyticsProperties kept;
    for (const auto& [key, value] : properties) {
        if (!isPrivate(key, value)) {
            kept.emplace(key, value);
        }
    }
    return kept;
}

} // namespace VexloAnalytics::PropertyPrivacy
