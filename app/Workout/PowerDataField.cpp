/*
 * Feeds a block's power range, midpoint and zone into the general data field, and turns the
 * percentage held there back into watts on request. The constructor ends by running `newBlock`, so
 * the first block follows the same range and scoring rules as later ones.
 */
#include "Workout/PowerDataField.h"

#include <cmath>

#include "LogCentral/Logger.h"
#include "Workout/InfoBlockFigures.h"
#include "Workout/PowerConversions.h"

namespace VexloWorkout {

PowerDataField::PowerDataField(Dispatch::Scheduler& main, const InfoBlockValue& block, float userFTP)
    : DataField(main, block.powerMin(), block.powerMax(), InfoBlockFigures::powerTargetPercent(block), 0.0f,
                "icon-power"),
      m_userFTP(userFTP)
{
    zone = block.zoneValue();
    colorZone = InfoBlockFigures::zoneColor(block);
    // Replaces the zone index stored above with the zone number (index 2 becomes 3) and widens a
    // single target, which the base constructor received as it stood.
    newBlock(block);
}

PowerDataField::~PowerDataField()
{
    LogCentral::Logger::debug([] { return std::string("Deinit PowerDataField"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

float PowerDataField::watts() const
{
    // With an FTP of 250 and a value of 83, 83 × 250 / 100 = 207.5, which rounds to 208.
    return std::round(PowerConversions::valueOfPercent(m_userFTP, currentValue.get()));
}

void PowerDataField::updateCompliance()
{
    scoreWith(zone.get());
}

void PowerDataField::setConnected(bool connected)
{
    setField("% FTP");
    DataField::setConnected(connected);
}

void PowerDataField::newBlock(const InfoBlockValue& block)
{
    zone = InfoBlockFigures::zone(block);
    colorZone = InfoBlockFigures::zoneColor(block);
    const float low = block.powerMin();
    const float high = block.powerMax();
    // Equal ends would leave a range of no width. A block of 80 to 80 gets about 72 to 88, while
    // its goal stays 80.
    if (low != high) {
        max = high;
        min = low;
    } else {
        max = high * 1.1f;
        min = high * 0.9f;
    }
    setLinearCompliance(low == high);
    goal = InfoBlockFigures::powerTargetPercent(block);
}

} // namespace VexloWorkout
