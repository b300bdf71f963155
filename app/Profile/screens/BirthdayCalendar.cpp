/*
 * Builds calendar pickers over a screen's birth date, one at construction and another at each
 * opening. A pick goes from the picker through a millisecond binding to the date's owner, whose
 * change announcements are handed to the picker. The current picker and the one it replaced are
 * both held, so a pointer the view took stays good across one opening.
 */
#include "BirthdayCalendar.h"

#include <chrono>
#include <utility>

#include <QQmlEngine>

#include "Calendar/CustomCalendar.h"

namespace VexloProfile {

namespace {

/// The picker's dates are whole milliseconds, as the store keeps a birth date; floor keeps a date
/// before 1970 on its own day.
VexloComponents::Binding<VexloCalendar::Date> inMilliseconds(const VexloComponents::Binding<Foundation::Date>& date)
{
    // Half a millisecond before 1970 floors to -1 ms; a cut toward zero would give 0, which is
    // already 1970.
    return {[get = date.get] { return std::chrono::floor<std::chrono::milliseconds>(get()); },
            [set = date.set](const VexloCalendar::Date& picked) { set(Foundation::Date{picked}); }};
}

} // namespace

BirthdayCalendar::BirthdayCalendar(VexloComponents::Binding<Foundation::Date> birthday,
                                   Reactive::AnyPublisher<Reactive::Void, Reactive::Never> dateChanges,
                                   Dispatch::Scheduler& main, VexloCalendar::Calendar calendar)
    : m_birthday(std::move(birthday)), m_dateChanges(std::move(dateChanges)), m_main(main),
      m_calendar(std::move(calendar)), m_model(make())
{}

BirthdayCalendar::~BirthdayCalendar() = default;

void BirthdayCalendar::open()
{
    // make() runs before the exchange, and only then does the assignment destroy the picker from
    // two openings ago.
    m_previous = std::exchange(m_model, make());
}

std::unique_ptr<VexloCalendar::CustomCalendarModel> BirthdayCalendar::make() const
{
    auto model = std::make_unique<VexloCalendar::CustomCalendarModel>(
        std::make_shared<VexloCalendar::CustomCalendar>(inMilliseconds(m_birthday), m_calendar), m_main,
        std::vector{m_dateChanges});
    // QML only borrows it.
    QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    return model;
}

} // namespace VexloProfile
