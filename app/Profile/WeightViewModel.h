#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Foundation/Measurement.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloProfile {

/// The weight selector's working copy while its popup is up: the unit picker's selection (0
/// kilograms, anything else pounds) and the weight picker's (a whole number of that unit). Two
/// chains keep them in step, each on a later turn of the main queue: a unit picked converts the
/// selection into the new unit (the half added in the old unit before the conversion, so 70 kg
/// and 155 lb map onto each other), and every selection becomes `weight` in the unit of that
/// moment. The caller writes `weightInGrams()` and `unitMass` back when the popup goes.
/// Thread contract: main thread; hold it by shared_ptr (the chains hold it weakly).
class WeightViewModel final : public std::enable_shared_from_this<WeightViewModel> {
public:
    /// The picker's range in a unit, both ends offered.
    struct Range {
        std::int64_t lower = 0;
        std::int64_t upper = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    [[nodiscard]] static std::shared_ptr<WeightViewModel>
    make(const Foundation::Measurement& weight, const Foundation::Unit& unitMass, Dispatch::Scheduler& main);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::int64_t> selectionWeight{objectWillChange, 0};
    Reactive::Published<std::int64_t> selectionUnit{objectWillChange, 0};
    Reactive::Published<Foundation::Measurement> weight{objectWillChange, {0, Foundation::Units::grams()}};
    Reactive::Published<Foundation::Unit> unitMass{objectWillChange, Foundation::Units::kilograms()};

    /// The unit of a unit picker's selection.
    [[nodiscard]] static Foundation::Unit unit(std::int64_t selection);
    /// Converts the selection into `unit` (while `unitMass` still holds the old one).
    void convertSelection(const Foundation::Unit& unit);
    /// 40 to 120 in kilograms; 88 to 265 in pounds (each end rounded halves away from zero).
    [[nodiscard]] Range weightRange() const;
    [[nodiscard]] static Range convertedRange(Range kilograms, const Foundation::Unit& unit);
    /// What the popup writes back: the working weight in grams.
    [[nodiscard]] Foundation::Measurement weightInGrams() const;

    WeightViewModel(const WeightViewModel&) = delete;
    WeightViewModel& operator=(const WeightViewModel&) = delete;

private:
    WeightViewModel(const Foundation::Measurement& weight, const Foundation::Unit& unitMass, Dispatch::Scheduler& main);
    void setupSubscribers();

    Dispatch::Scheduler& m_main;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloProfile
