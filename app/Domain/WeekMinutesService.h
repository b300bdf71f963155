#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Domain/CalendarProtocol.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
}
namespace Foundation {
class UserDefaults;
}

namespace VexloDomain {

/// The minutes a rider trained this week, kept per rider in the application group's settings
/// suite and published as `goalValue`. A week is an ISO week stored with its year, so the same
/// week number a year later starts a new count.
/// Thread contract: main thread; held by shared_ptr (the deferred publication holds it weakly).
class WeekMinutesService : public std::enable_shared_from_this<WeekMinutesService> {
public:
    /// `storage` is the group's suite; null when it cannot be opened (nothing is then kept).
    WeekMinutesService(VexloContainer::Uuid uuid, std::unique_ptr<CalendarProtocol> calendar,
                       std::shared_ptr<Foundation::UserDefaults> storage, Dispatch::Scheduler& main);
    WeekMinutesService(const WeekMinutesService&) = delete;
    WeekMinutesService& operator=(const WeekMinutesService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The minutes trained in the current week, as last published.
    Reactive::Published<double> goalValue{objectWillChange, 0.0};

    /// The weekly goal in minutes for a weekly-training-hours band (0 to 4; others as 0).
    static double goalMinutes(std::int64_t hoursTraining);

    [[nodiscard]] std::string keyWeekMinutes() const;
    [[nodiscard]] std::string keyCurrentWeek() const;

    /// Adds a finished workout of at least 5 minutes; the new count is published a turn later.
    void addWorkout(std::int64_t seconds);
    [[nodiscard]] std::int64_t minutesThisWeek();
    /// Starts the count afresh when `week` is not the stored week.
    void checkWeek(const IsoWeek& week);
    void tearDown() {}

    friend bool operator==(const WeekMinutesService& lhs, const WeekMinutesService& rhs)
    {
        return lhs.m_uuid == rhs.m_uuid;
    }

private:
    VexloContainer::Uuid m_uuid;
    std::unique_ptr<CalendarProtocol> m_calendar;
    std::shared_ptr<Foundation::UserDefaults> m_storage;
    Dispatch::Scheduler& m_main;
};

} // namespace VexloDomain
