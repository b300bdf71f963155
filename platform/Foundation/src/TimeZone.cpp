/*
 * Makes time zones whose identifiers come from ICU or are checked against it. Only the identifier
 * is passed on; the ICU zone objects are freed within each call.
 */
#include "Foundation/TimeZone.h"

#include <memory>

#include <unicode/timezone.h>

#include "IcuText.h"

namespace Foundation {

TimeZone TimeZone::current()
{
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString identifier;
    zone->getID(identifier);
    const std::string text = detail::toUtf8(identifier);
    // ICU names a default it cannot determine "Etc/Unknown"; UTC takes its place.
    return TimeZone(text.empty() || text == "Etc/Unknown" ? std::string("UTC") : text);
}

TimeZone TimeZone::utc()
{
    return TimeZone("UTC");
}

std::expected<TimeZone, Error> TimeZone::named(std::string_view identifier)
{
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(detail::toUnicode(identifier)));
    // ICU answers an unrecognized identifier with its unknown zone, not with null.
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        return std::unexpected(
            Error(ErrorCode::invalidArgument, "unknown time zone \"" + std::string(identifier) + "\""));
    }
    return TimeZone(std::string(identifier));
}

} // namespace Foundation
