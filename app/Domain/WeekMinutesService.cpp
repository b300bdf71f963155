/*
 * Counts training minutes per ISO week and publishes the total. Reading the count or adding a
 * workout first compares the stored week key with the calendar's and zeroes the count when they
 * differ. A new total is stored at once but published later through the scheduler.
 */
#include "Domain/WeekMinutesService.h"

#include <algorithm>

#include "Dispatch/Scheduler.h"
#include "Foundation/UserDefaults.h"
#include "Reactive/WhileAlive.h"

namespace VexloDomain {

WeekMinutesService::WeekMinutesService(VexloContainer::Uuid uuid, std::unique_ptr<CalendarProtocol> calendar,
                                       std::shared_ptr<Foundation::UserDefaults> storage, Dispatch::Scheduler& main)
    : m_uuid(uuid), m_calendar(std::move(calendar)), m_storage(std::move(storage)), m_main(main)
{
    goalValue = static_cast<double>(minutesThisWeek());
    checkWeek(m_calendar->currentWeekOfYear());
}

double WeekMinutesService::goalMinutes(std::int64_t hoursTraining)
{
    switch (hoursTraining) {
    case 2:
        return 240;
    case 3:
        return 390;
    case 4:
        return 540;
    default:
        return 120;
    }
}

std::string WeekMinutesService::keyWeekMinutes() const
{
    return "WeekMinutes." + m_uuid.uuidString();
}

std::string WeekMinutesService::keyCurrentWeek() const
{
    return "CurrentWeek." + m_uuid.uuidString();
}

void WeekMinutesService::checkWeek(const IsoWeek& week)
{
    if (!m_storage) {
        return;
    }
    // A missing key reads as 0, which differs from a real key such as 202652, so a first run also
    // writes a zero count.
    const auto stored = m_storage->integer(keyCurrentWeek()).value_or(0);
    if (stored != week.key()) {
        (void)m_storage->set(keyWeekMinutes(), std::int64_t{0});
    }
    (void)m_storage->set(keyCurrentWeek(), static_cast<std::int64_t>(week.key()));
    (void)m_storage->synchronize();
}

std::int64_t WeekMinutesService::minutesThisWeek()
{
    checkWeek(m_calendar->currentWeekOfYear());
    const auto minutes = m_storage ? m_storage->integer(keyWeekMinutes()).value_or(0) : 0;
    return std::max<std::int64_t>(minutes, 0);
}

void WeekMinutesService::addWorkout(std::int64_t seconds)
{
    // Whole minutes only: 1859 seconds count as 30, while 299 give 4 and are ignored, as are
    // negative lengths.
    const auto minutes = seconds / 60;
    if (minutes < 5) {
        return;
    }
    checkWeek(m_calendar->currentWeekOfYear());
    const auto total = minutesThisWeek() + minutes;
    if (m_storage) {
        (void)m_storage->set(keyWeekMinutes(), total);
        (void)m_storage->synchronize();
    }
    // The total is captured by value. Without storage it is this workout's minutes alone, since
    // minutesThisWeek then gives 0.
    m_main.schedule(Reactive::whileAlive(weak_from_this(), [total](WeekMinutesService& self) {
        self.goalValue = static_cast<double>(total);
        self.objectWillChange.send();
    }));
}

} // namespace VexloDomain
