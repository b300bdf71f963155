#include "VexloContainer/Calendar.h"

namespace VexloContainer {

Date Calendar::filterDate(Date date)
{
    // Every time zone in use today is offset by whole seconds (minutes, in fact), so dropping
    // the fraction in UTC equals rebuilding the date from its local year...second components.
    return std::chrono::floor<std::chrono::seconds>(date);
}

std::optional<Date> Calendar::filterDate(std::optional<Date> date)
{
    return date ? std::optional<Date>(filterDate(*date)) : std::nullopt;
}

} // namespace VexloContainer
