/*
 * Splits a date into calendar parts for the plain editor's pickers and works out the date that
 * results when one part changes. The held date is the only state that moves: setDate() replaces it
 * and announces, and the parts are computed from it at each read. The with-methods are const and
 * only return a candidate, so a caller must write it back through `date` for it to count.
 */
#include "BirthdayParts.h"

#include <chrono>

namespace VexloProfile {

BirthdayParts::BirthdayParts(QObject* parent)
    : QObject(parent), m_years(m_field.years(std::chrono::system_clock::now())), m_date(fromDate(Foundation::Date{}))
{}

Foundation::Date BirthdayParts::toDate(const QDateTime& date)
{
    return Foundation::Date{std::chrono::milliseconds(date.toMSecsSinceEpoch())};
}

QDateTime BirthdayParts::fromDate(Foundation::Date date)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

void BirthdayParts::setDate(const QDateTime& date)
{
    // An equal date announces nothing, which ends a binding that writes back what it has just
    // read.
    if (date == m_date) {
        return;
    }
    m_date = date;
    emit dateChanged();
}

int BirthdayParts::year() const
{
    return m_field.parts(toDate(m_date)).year;
}

int BirthdayParts::month() const
{
    return m_field.parts(toDate(m_date)).month;
}

int BirthdayParts::day() const
{
    return m_field.parts(toDate(m_date)).day;
}

int BirthdayParts::daysInMonth() const
{
    return m_field.daysInMonth(toDate(m_date));
}

QDateTime BirthdayParts::orSame(const std::optional<Foundation::Date>& date) const
{
    // When the field gives no date for a part, the held date comes back unchanged.
    return date ? fromDate(*date) : m_date;
}

QDateTime BirthdayParts::withYear(int year) const
{
    return orSame(m_field.withYear(toDate(m_date), year));
}

QDateTime BirthdayParts::withMonth(int month) const
{
    return orSame(m_field.withMonth(toDate(m_date), month));
}

QDateTime BirthdayParts::withDay(int day) const
{
    return orSame(m_field.withDay(toDate(m_date), day));
}

} // namespace VexloProfile
