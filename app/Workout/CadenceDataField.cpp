/*
 * Turns a workout block's cadence targets into the field's range, goal and pedalling tempo, both
 * at construction and at each new block.
 */
#include "Workout/CadenceDataField.h"

#include "LogCentral/Logger.h"
#include "Workout/InfoBlockFigures.h"

namespace VexloWorkout {

CadenceDataField::CadenceDataField(Dispatch::Scheduler& main, const InfoBlockValue& block)
    : DataField(main, block.cadenceMin(), block.cadenceMax(), InfoBlockFigures::targetCadence(block), 0.0f,
                "icon-cadence")
{
    // Replaces the raw limits passed to the base with the block's target range and sets the first
    // `rpm`.
    newBlock(block);
}

CadenceDataField::~CadenceDataField()
{
    LogCentral::Logger::debug([] { return std::string("Deinit CadenceDataField"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

void CadenceDataField::setConnected(bool connected)
{
    setField(connected ? "" : "GOAL");
    DataField::setConnected(connected);
}

void CadenceDataField::newBlock(const InfoBlockValue& block)
{
    min = InfoBlockFigures::cadenceMinTarget(block);
    max = InfoBlockFigures::cadenceMaxTarget(block);
    // Compares the block's own limits, because `min` and `max` are already widened: a single
    // target of 80 becomes 72 to 88.
    setLinearCompliance(block.cadenceMin() == block.cadenceMax());
    goal = InfoBlockFigures::midpoint(min.get(), max.get());
    // A goal of 80 gives 60 / 80 / 2 = 0.375 seconds.
    const double revolution = 60.0 / static_cast<double>(goal.get()) / 2.0;
    if (revolution != rpm.get()) {
        rpm = revolution;
    }
}

} // namespace VexloWorkout
