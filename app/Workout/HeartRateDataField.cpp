/*
 * Translates a training block's pulse percentages into a beats-per-minute range for one rider,
 * along with the zone that weights the score. The constructor and later block changes go through
 * the same newBlock.
 */
#include "Workout/HeartRateDataField.h"

#include "LogCentral/Logger.h"
#include "Workout/InfoBlockFigures.h"

namespace VexloWorkout {

HeartRateDataField::HeartRateDataField(Dispatch::Scheduler& main, const InfoBlockValue& block, float fcMax)
    : DataField(main, block.pulseMin() * fcMax / 100.0f, block.pulseMax() * fcMax / 100.0f,
                InfoBlockFigures::targetHeartRate(block, fcMax), 0.0f, "icon-heartrate"),
      m_fcMax(fcMax)
{
    // The base constructor got the plain range; this call widens a single target and sets the zone
    // and colour.
    newBlock(block);
}

HeartRateDataField::~HeartRateDataField()
{
    LogCentral::Logger::debug([] { return std::string("Deinit HeartRateDataField"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

void HeartRateDataField::updateCompliance()
{
    scoreWith(zone.get());
}

void HeartRateDataField::newBlock(const InfoBlockValue& block)
{
    zone = InfoBlockFigures::zone(block);
    colorZone = InfoBlockFigures::zoneColor(block);
    const float percent = onePercent();
    if (block.pulseMin() == block.pulseMax()) {
        // With a maximum of 200 and a single pulse of 80 the target is 160 and the range 144 to
        // 176, whose midpoint is the target again.
        const float target = block.pulseMin() * percent;
        max = target * 1.1f;
        min = target * 0.9f;
        setLinearCompliance(true);
    } else {
        max = block.pulseMax() * percent;
        min = block.pulseMin() * percent;
        setLinearCompliance(false);
    }
    goal = InfoBlockFigures::targetHeartRate(block, m_fcMax);
}

} // namespace VexloWorkout
