/*
 * Builds the event's properties on each call: one flag picks both the inherited set and the
 * context value, which is added even when that set is empty.
 */
#include "Analytics/ActivityAnalyticsDelete.h"

#include "Domain/CollectionHelpers.h"

namespace VexloAnalytics {

std::optional<AnalyticsProperties> ActivityAnalyticsDelete::properties() const
{
    using Keys = ActivityAnalyticsConstants;
    auto properties = m_fromHistoryView ? basicProperties() : fullProperties();
    const AnalyticsProperties context{{Keys::context, m_fromHistoryView ? Keys::history : Keys::details}};
    return VexloDomain::CollectionHelpers::append(properties, context);
}

} // namespace VexloAnalytics
