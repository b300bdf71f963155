#include "Analytics/AnalyticsValue.h"

#include <algorithm>

namespace VexloAnalytics {

bool AnalyticsValue::isAccepted() const
{
    if (std::holds_alternative<OpaqueValue>(m_storage)) {
        return false;
    }
    if (const auto* list = as<AnalyticsList>()) {
        return std::ranges::all_of(*list, [](const AnalyticsValue& value) { return value.isAccepted(); });
    }
    if (const auto* dictionary = as<AnalyticsProperties>()) {
        return std::ranges::all_of(*dictionary, [](const auto& entry) { return entry.second.isAccepted(); });
    }
    return true;
}

AnalyticsValue textList(const std::vector<std::string>& texts)
{
    return AnalyticsList(texts.begin(), texts.end());
}

AnalyticsValue integerList(const std::vector<std::int64_t>& numbers)
{
    return AnalyticsList(numbers.begin(), numbers.end());
}

} // namespace VexloAnalytics
