/*
 * Checks and prints property values by walking the variant they hold. Both isAccepted() and
 * describe() call themselves for the items of lists and dictionaries, so nesting of any depth is
 * covered. The two list helpers at the end wrap plain vectors as values.
 */
#include "Analytics/AnalyticsValue.h"

#include <algorithm>
#include <type_traits>

namespace VexloAnalytics {

bool AnalyticsValue::isAccepted() const
{
    if (std::holds_alternative<OpaqueValue>(m_storage)) {
        return false;
    }
    if (const auto* list = as<AnalyticsList>()) {
        // One opaque item at any depth makes the whole value unacceptable; an empty list or
        // dictionary is accepted.
        return std::ranges::all_of(*list, [](const AnalyticsValue& value) { return value.isAccepted(); });
    }
    if (const auto* dictionary = as<AnalyticsProperties>()) {
        return std::ranges::all_of(*dictionary, [](const auto& entry) { return entry.second.isAccepted(); });
    }
    return true;
}

std::string describe(const AnalyticsValue& value)
{
    // The order of the branches matters: bool and float are arithmetic too, so they must be tested
    // before the general number branch, or true would print as "1" and a float would lose its "f".
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return held ? "true" : "false";
            } else if constexpr (std::is_same_v<T, float>) {
                // The suffix tells single from double precision: 0.5F prints as "0.500000f", the
                // double as "0.500000".
                return std::to_string(held) + "f";
            } else if constexpr (std::is_arithmetic_v<T>) {
                return std::to_string(held);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Quotes inside the text are not escaped.
                return "\"" + held + "\"";
            } else if constexpr (std::is_same_v<T, Foundation::Date>) {
                // The raw tick count since the epoch, in the date type's own unit.
                return "date " + std::to_string(held.time_since_epoch().count());
            } else if constexpr (std::is_same_v<T, Foundation::Url>) {
                return held.absoluteString();
            } else if constexpr (std::is_same_v<T, AnalyticsList>) {
                std::string text = "[";
                for (const auto& item : held) {
                    // A length above 1 means an item already follows the bracket, so the first
                    // gets no comma: 1 and 2 give "[1, 2]".
                    text += (text.size() > 1 ? ", " : "") + describe(item);
                }
                return text + "]";
            } else if constexpr (std::is_same_v<T, AnalyticsProperties>) {
                std::string text = "{";
                // The map iterates in key order, so equal dictionaries print alike.
                for (const auto& [key, item] : held) {
                    text += (text.size() > 1 ? ", " : "") + key + ": " + describe(item);
                }
                return text + "}";
            } else {
                // Only OpaqueValue reaches this branch; its type name is all there is to show.
                return "<" + held.typeName + ">";
            }
        },
        value.storage());
}

AnalyticsValue textList(const std::vector<std::string>& texts)
{
    // The range constructor converts each text to a value of its own; an empty vector gives an
    // empty list, not null.
    return AnalyticsList(texts.begin(), texts.end());
}

AnalyticsValue integerList(const std::vector<std::int64_t>& numbers)
{
    return AnalyticsList(numbers.begin(), numbers.end());
}

} // namespace VexloAnalytics
