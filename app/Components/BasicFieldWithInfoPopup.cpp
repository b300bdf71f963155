/*
 * Limits picks to the allowed range while the popup is up and gives the final number back when it
 * closes.
 */
#include "Components/BasicFieldWithInfoPopup.h"

#include <utility>

namespace VexloComponents {

void BasicFieldWithInfoPopup::pick(std::int64_t row)
{
    if (m_value && row >= m_min && row <= m_max) {
        m_value = row;
    }
}

std::int64_t BasicFieldWithInfoPopup::disappear(std::int64_t data)
{
    // Also clears the selection, so later picks are ignored until `appear` runs again.
    return std::exchange(m_value, std::nullopt).value_or(data);
}

} // namespace VexloComponents
