#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VexloCalendar {

/// An instant, to the millisecond (the store keeps a birth date so).
using Date = std::chrono::sys_time<std::chrono::milliseconds>;

/// The year, month (1 to 12), day of the month and weekday (1 Sunday to 7 Saturday) of an instant
/// in a calendar's time zone.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

/// The Gregorian calendar of a locale and a time zone (ICU): the first weekday, the weekday and
/// month names and midnight all follow them. Every date computation of the calendar views goes
/// through one, and the helpers the views use (the weekday header, the day, month and year tests)
/// are its members; the month helpers are in DateCalendar.h.
/// A value: copies are independent. Thread contract: any thread, one call at a time per object.
class Calendar {
public:
    /// `localeId` as ICU names it ("en_US", "de_DE", "ja_JP"), `timeZoneId` an IANA zone
    /// ("Europe/Madrid"); an unknown zone is UTC.
    Calendar(std::string_view localeId, std::string_view timeZoneId);
    /// The rider's: the process's default locale and time zone, read now.
    [[nodiscard]] static Calendar current();

    [[nodiscard]] const std::string& localeId() const { return m_localeId; }
    [[nodiscard]] const std::string& timeZoneId() const { return m_timeZoneId; }

    /// The first day of the week, 1 (Sunday) to 7.
    [[nodiscard]] int firstWeekday() const;
    /// The seven short weekday names, Sunday first.
    [[nodiscard]] std::vector<std::string> shortWeekdaySymbols() const;
    /// The twelve full month names, January first, as the locale writes them.
    [[nodiscard]] std::vector<std::string> monthSymbols() const;

    [[nodiscard]] DateComponents components(Date date) const;
    /// The week of the year of `date` as the locale numbers weeks (1 to 53).
    [[nodiscard]] int weekOfYear(Date date) const;
    /// Midnight of that day; a day or month beyond its range carries into the next, as the
    /// platform's calendars do. None outside the calendar's range.
    [[nodiscard]] std::optional<Date> date(int year, int month, int day) const;
    /// Midnight of the day of `date`.
    [[nodiscard]] Date startOfDay(Date date) const;
    /// `days` later (earlier when negative), by calendar days: a day lost or gained by a change of
    /// summer time does not shift the time of day. None outside the calendar's range.
    [[nodiscard]] std::optional<Date> addingDays(int days, Date date) const;
    /// `years` later (earlier when negative); 29 February becomes 28 February in a common year.
    [[nodiscard]] std::optional<Date> addingYears(int years, Date date) const;
    /// The number of days of that month (28 to 31).
    [[nodiscard]] int daysInMonth(int year, int month) const;

    /// The short weekday names beginning with the first weekday.
    [[nodiscard]] std::vector<std::string> orderedShortWeekdaySymbols() const;
    /// Same day of the month and same month; the year is not compared.
    [[nodiscard]] bool isSameDayAndMonth(Date lhs, Date rhs) const;
    [[nodiscard]] bool isYear(int year, Date date) const;
    /// `monthName` is one of monthSymbols(), compared exactly; false for any other text.
    [[nodiscard]] bool isMonth(std::string_view monthName, Date date) const;

    /// Each word with its first letter upper case and the rest lower case, by the locale's rules
    /// (a month name written in lower case shows with a capital).
    [[nodiscard]] std::string capitalized(std::string_view text) const;

private:
    struct Impl;
    /// `amount` of the ICU calendar field `field` added to `date`.
    [[nodiscard]] std::optional<Date> adding(int field, int amount, Date date) const;

    std::string m_localeId;
    std::string m_timeZoneId;
    std::shared_ptr<const Impl> m_impl;
};

} // namespace VexloCalendar
