/*
 * Keeps a weight and its unit in step with two picker selections. Construction derives the
 * selections from the given weight; afterwards data flows the other way, from selections through
 * two subscriptions on the main scheduler into the unit and the weight. Grams are produced only on
 * request at the end.
 */
#include "Profile/WeightViewModel.h"

#include <cmath>

#include "Dispatch/Scheduler.h"
#include "Profile/WholeNumber.h"
#include "Reactive/WhileAlive.h"

namespace VexloProfile {

namespace {
constexpr WeightViewModel::Range kilogramRange{40, 120};
} // namespace

std::shared_ptr<WeightViewModel> WeightViewModel::make(const Foundation::Measurement& weight,
                                                       const Foundation::Unit& unitMass, Dispatch::Scheduler& main)
{
    // Subscribing waits until the shared_ptr owns the model, because weak_from_this yields an
    // empty pointer inside the constructor.
    std::shared_ptr<WeightViewModel> model(new WeightViewModel(weight, unitMass, main));
    model->setupSubscribers();
    return model;
}

WeightViewModel::WeightViewModel(const Foundation::Measurement& weight, const Foundation::Unit& unitMass,
                                 Dispatch::Scheduler& main)
    : m_main(main)
{
    this->weight = weight;
    this->unitMass = unitMass;
    selectionUnit = unitMass == Foundation::Units::kilograms() ? 0 : 1;
    selectionWeight = wholeNumber(weight.converted(unitMass).value);
}

Foundation::Unit WeightViewModel::unit(std::int64_t selection)
{
    return selection == 0 ? Foundation::Units::kilograms() : Foundation::Units::poundsMass();
}

void WeightViewModel::setupSubscribers()
{
    const std::weak_ptr<WeightViewModel> weak = weak_from_this();
    m_subscribers.insert(selectionUnit.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](WeightViewModel& self, std::int64_t selection) {
            const auto next = unit(selection);
            // Conversion comes first because it reads the old unit from unitMass. The selection it
            // writes is delivered on a later turn, when unitMass already holds the new unit, so
            // 155 is stored as pounds and not as kilograms.
            self.convertSelection(next);
            self.unitMass = next;
        })));
    m_subscribers.insert(selectionWeight.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](WeightViewModel& self, std::int64_t selection) {
            self.weight = Foundation::Measurement{static_cast<double>(selection), self.unitMass.get()};
        })));
}

void WeightViewModel::convertSelection(const Foundation::Unit& unit)
{
    // From 70 kg, 70.5 kg is about 155.4 lb, giving 155; back, 155.5 lb is about 70.5 kg, giving
    // 70. Without the half, 70 kg would give 154.
    const Foundation::Measurement old{static_cast<double>(selectionWeight.get()) + 0.5, unitMass.get()};
    selectionWeight = wholeNumber(old.converted(unit).value);
}

WeightViewModel::Range WeightViewModel::weightRange() const
{
    return selectionUnit.get() == 0 ? kilogramRange : convertedRange(kilogramRange, Foundation::Units::poundsMass());
}

WeightViewModel::Range WeightViewModel::convertedRange(Range kilograms, const Foundation::Unit& unit)
{
    // Rounding precedes the whole-number step so the upper end is not cut: 120 kg is about 264.55
    // lb and gives 265, while 40 kg is about 88.18 lb and gives 88.
    const auto convert = [&unit](std::int64_t value) {
        return wholeNumber(std::round(
            Foundation::Measurement{static_cast<double>(value), Foundation::Units::kilograms()}.converted(unit).value));
    };
    return {convert(kilograms.lower), convert(kilograms.upper)};
}

Foundation::Measurement WeightViewModel::weightInGrams() const
{
    // The working weight carries the unit it was picked in, so 155 lb comes back as about 70 307
    // g.
    return weight.get().converted(Foundation::Units::grams());
}

} // namespace VexloProfile
