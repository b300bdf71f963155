#pragma once

#include <memory>

#include "Calendar/Calendar.h"
#include "Components/Binding.h"
#include "CustomCalendarModel.h"
#include "Foundation/Dates.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/Void.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloProfile {

/// The birth-date field's calendar picker over a screen's date (the profile's copy, the
/// questionnaire's answer). Each opening of the field gets a new picker, so it always opens on
/// the day grid; every pick is written through the binding at once. The picker it replaces stays
/// alive until the next opening: the view may still hold it in the turn it is replaced.
/// Mends kept: a pick never overflows into another month or year (the picker's own rule); a date
/// after today is refused by the screen's save, not here.
/// Thread contract: main thread; the date's owner outlives it.
class BirthdayCalendar {
public:
    /// `dateChanges`: the date owner's announcements, so a date changed elsewhere shows too.
    /// `calendar`: the rider's calendar unless a test gives another.
    BirthdayCalendar(VexloComponents::Binding<Foundation::Date> birthday,
                     Reactive::AnyPublisher<Reactive::Void, Reactive::Never> dateChanges, Dispatch::Scheduler& main,
                     VexloCalendar::Calendar calendar = VexloCalendar::Calendar::current());
    BirthdayCalendar(const BirthdayCalendar&) = delete;
    BirthdayCalendar& operator=(const BirthdayCalendar&) = delete;
    ~BirthdayCalendar();

    /// The picker on screen, or the one the next opening replaces; never null.
    [[nodiscard]] VexloCalendar::CustomCalendarModel* model() const { return m_model.get(); }
    /// The field opened: a new picker over the date.
    void open();

private:
    [[nodiscard]] std::unique_ptr<VexloCalendar::CustomCalendarModel> make() const;

    VexloComponents::Binding<Foundation::Date> m_birthday;
    Reactive::AnyPublisher<Reactive::Void, Reactive::Never> m_dateChanges;
    Dispatch::Scheduler& m_main;
    VexloCalendar::Calendar m_calendar;
    std::unique_ptr<VexloCalendar::CustomCalendarModel> m_previous;
    std::unique_ptr<VexloCalendar::CustomCalendarModel> m_model;
};

} // namespace VexloProfile
