/*
 * Turns a catalogue page request into event properties: page number and size go in
 * unconditionally, a filter or sort value only when it is set.
 */
#include "Analytics/ListOfClassesAnalytics.h"

namespace VexloAnalytics {

std::optional<AnalyticsProperties> ListOfClassesAnalytics::properties() const
{
    AnalyticsProperties properties{{"PAGE_NUMBER", m_page.PAGE_NUMBER}, {"PAGE_SIZE", m_page.PAGE_SIZE}};
    // A list that is set but empty still gets its key.
    const auto addList = [&properties](const char* key, const std::optional<std::vector<std::string>>& list) {
        if (list) {
            properties.emplace(key, textList(*list));
        }
    };
    addList("DURATION_FILTER", m_page.DURATION_FILTER);
    addList("DIFFICULTY_FILTER", m_page.DIFFICULTY_FILTER);
    addList("LANGUAGE_FILTER", m_page.LANGUAGE_FILTER);
    addList("INSTRUCTOR_FILTER", m_page.INSTRUCTOR_FILTER);
    if (m_page.ORDER_NAME) {
        properties.emplace("ORDER_NAME", *m_page.ORDER_NAME);
    }
    // Tests presence, not the value, so an ORDER_ASC of false is sent too.
    if (m_page.ORDER_ASC) {
        properties.emplace("ORDER_ASC", *m_page.ORDER_ASC);
    }
    return properties;
}

} // namespace VexloAnalytics
