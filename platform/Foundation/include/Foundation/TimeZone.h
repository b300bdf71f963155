#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"

namespace Foundation {

/// A time zone by its IANA name ("Europe/Madrid", "UTC"). Thread contract: a value type; any thread.
class FOUNDATION_EXPORT TimeZone {
public:
    /// The process's current time zone (ICU's default, from TZ or /etc/localtime).
    static TimeZone current();
    static TimeZone utc();
    /// `ErrorCode::invalidArgument` for a name ICU does not know.
    static std::expected<TimeZone, Error> named(std::string_view identifier);

    const std::string& identifier() const { return m_identifier; }

    friend bool operator==(const TimeZone&, const TimeZone&) = default;

private:
    explicit TimeZone(std::string identifier) : m_identifier(std::move(identifier)) {}
    std::string m_identifier;
};

} // namespace Foundation
