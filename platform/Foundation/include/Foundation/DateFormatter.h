#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Dates.h"
#include "Foundation/FoundationExport.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace Foundation {

/// How much of a date or time a styled formatter writes (the locale decides the form).
enum class DateFormatterStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

/// Writes and reads dates as text through ICU: either a fixed pattern (`dateFormat`, ICU/Unicode
/// pattern letters, "dd/MM/yyyy") or the locale's styles (medium date: "Dec 16, 2026" in en_US,
/// "16.12.2026" in de_DE). Thread contract: a value type; a const instance may be shared.
class FOUNDATION_EXPORT DateFormatter {
public:
    Locale locale = Locale::current();
    TimeZone timeZone = TimeZone::current();
    DateFormatterStyle dateStyle = DateFormatterStyle::none;
    DateFormatterStyle timeStyle = DateFormatterStyle::none;
    /// When set, used instead of the styles.
    std::optional<std::string> dateFormat;

    /// The text of the date; empty when neither a pattern nor a style is set.
    std::string string(Date date) const;
    /// The date the whole text names; none when it does not parse.
    std::optional<Date> date(std::string_view text) const;
};

} // namespace Foundation
