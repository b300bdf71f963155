/*
 * Ties a metric's published value and time to its scoring. After start, a new value updates the
 * in-range flag at once, while a new second goes through the main scheduler to updateCompliance,
 * which a subclass can override to call scoreWith with its own scale. Both paths end when the
 * subscription set is cleared. The text, colour and gauge methods are derived from the current
 * state on request.
 */
#include "Workout/DataField.h"

#include <cmath>
#include <utility>

#include "Domain/NumberFormatting.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "Workout/WholeNumbers.h"

namespace VexloWorkout {
namespace {

std::string fieldText(float value)
{
    return VexloDomain::NumberFormatting::formatNumber(value, 2, 2, 3, 0, 0);
}

} // namespace

DataField::DataField(Dispatch::Scheduler& main, float min, float max, float goal, float currentValue,
                     std::string iconName)
    : goal(objectWillChange, goal), min(objectWillChange, min), max(objectWillChange, max),
      currentValue(objectWillChange, currentValue), m_main(main), m_iconName(std::move(iconName))
{
    // Inside the constructor min and max are the float parameters, which hide the published
    // members. Equal ends mean a single target, scored linearly.
    m_isLinearCompliance = min == max;
}

DataField::~DataField()
{
    LogCentral::Logger::debug([] { return std::string("Deinit DataField"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

void DataField::start()
{
    const std::weak_ptr<DataField> weak = weak_from_this();
    m_subscribers.insert(
        currentValue.publisher().sink(Reactive::whileAlive(weak, [](DataField& self, const float& value) {
            // Uses the value handed in, because a published property announces before it stores
            // and currentValue may still hold the previous reading.
            self.isValid = self.min.get() <= value && value <= self.max.get();
        })));
    m_subscribers.insert(currentTime.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](DataField& self, const std::int64_t&) {
            self.updateCompliance();
            const std::int64_t points = WholeNumbers::rounded(self.compliance().points.get());
            // Rounded points of 50 give true, while 25 and 51 give false. The flag is assigned
            // again with the next scored second, so it drops once the points move on.
            self.presentAnimation = points > 25 && points % 25 < 1;
        })));
}

void DataField::stop()
{
    m_subscribers.removeAll();
}

void DataField::updateCompliance()
{
    scoreWith(1);
}

void DataField::scoreWith(std::int64_t scale)
{
    m_compliance->update(static_cast<int>(scale), m_isLinearCompliance, min.get(), max.get(), currentValue.get());
}

void DataField::setConnected(bool connected)
{
    m_isConnected = connected;
}

void DataField::newBlock(const InfoBlockValue&) {}

std::string DataField::formattedValue() const
{
    return fieldText(currentValue.get());
}

std::string DataField::formattedMin() const
{
    return fieldText(min.get());
}

std::string DataField::formattedMax() const
{
    return fieldText(max.get());
}

std::string DataField::formattedGoal() const
{
    return fieldText(goal.get());
}

DataField::ValueColor DataField::valueColor() const
{
    const float value = currentValue.get();
    // A NaN value fails the comparison and gets the error colour.
    return min.get() <= value && value <= max.get() ? ValueColor::success : ValueColor::error;
}

float DataField::gaugePosition(double length) const
{
    return VexloDomain::NumberFormatting::scaledPosition(currentValue.get(), min.get(), max.get(),
                                                         static_cast<float>(length));
}

} // namespace VexloWorkout
