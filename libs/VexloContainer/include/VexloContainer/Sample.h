#pragma once

#include <cstdint>
#include <memory>

#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class Activity;
class ObjectContext;

/// One recorded second of an activity. A sample must belong to an activity when it is saved,
/// and goes with it when the activity is deleted. Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT Sample final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::Sample;
    enum class Key : int { heartRate, cadence, timeMiliseconds, power, speed, activity };

    /// A new sample with nothing set, inserted (unsaved) into `context` when one is given.
    static std::shared_ptr<Sample> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    Sample(ConstructionToken token) : ManagedObject(token, entityKind) {}

    [[nodiscard]] std::int64_t heartRate() const { return integerValue(k(Key::heartRate)); }
    void setHeartRate(std::int64_t value) { setInteger(k(Key::heartRate), value); }
    [[nodiscard]] std::int64_t cadence() const { return integerValue(k(Key::cadence)); }
    void setCadence(std::int64_t value) { setInteger(k(Key::cadence), value); }
    /// Milliseconds from the start of the workout.
    [[nodiscard]] std::int64_t timeMiliseconds() const { return integerValue(k(Key::timeMiliseconds)); }
    void setTimeMiliseconds(std::int64_t value) { setInteger(k(Key::timeMiliseconds), value); }
    [[nodiscard]] std::int64_t power() const { return integerValue(k(Key::power)); }
    void setPower(std::int64_t value) { setInteger(k(Key::power), value); }
    [[nodiscard]] double speed() const { return realValue(k(Key::speed)); }
    void setSpeed(double value) { setReal(k(Key::speed), value); }

    /// `timeMiliseconds` / 1000, truncated toward zero (1999 gives 1, -1500 gives -1).
    [[nodiscard]] std::int64_t timeSeconds() const { return timeMiliseconds() / 1000; }

    [[nodiscard]] std::shared_ptr<Activity> activity() const;
    void setActivity(const std::shared_ptr<Activity>& value);

private:
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
