/*
 * Adds the points of two fields, cadence and intensity, into one ride total. The intensity field
 * is fixed at construction as power or heart rate. start subscribes to the points of both,
 * subscribeTime passes workout seconds on to them, and their scoring comes back through the point
 * subscriptions into recomputeTotal. stop ends that loop by clearing the shared subscription set.
 */
#include "Workout/ComplianceController.h"

#include <cmath>
#include <string>
#include <utility>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"

namespace VexloWorkout {

ComplianceController::ComplianceController(Dispatch::Scheduler& main,
                                           std::shared_ptr<CadenceDataField> cadenceDataField,
                                           std::shared_ptr<PowerDataField> powerDataField,
                                           std::shared_ptr<HeartRateDataField> heartRateDataField, bool powerConnected,
                                           bool heartRateConnected)
    : m_main(main), m_cadenceDataField(std::move(cadenceDataField)), m_powerDataField(std::move(powerDataField)),
      m_heartRateDataField(std::move(heartRateDataField)),
      m_isPowerTraining(decidePowerTraining(powerConnected, heartRateConnected))
{}

ComplianceController::~ComplianceController()
{
    LogCentral::Logger::debug("Deinit ComplianceController", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

bool ComplianceController::decidePowerTraining(bool powerConnected, bool heartRateConnected)
{
    return powerConnected || !heartRateConnected;
}

bool ComplianceController::showsPointsAnimation(float total)
{
    constexpr float every = 50.0f;
    // A total of 100.6 leaves 0.6 and shows; 101.2 leaves 1.2 and does not. The first test keeps
    // out totals from 0 up to 1, whose remainder is below 1 as well.
    return total >= every && std::fmod(total, every) < 1.0f;
}

std::shared_ptr<DataField> ComplianceController::intensityDataField() const
{
    if (m_isPowerTraining) {
        return m_powerDataField;
    }
    return m_heartRateDataField;
}

void ComplianceController::start()
{
    m_cadenceDataField->start();
    const auto intensity = intensityDataField();
    intensity->start();
    // The subscriptions live in this object, so a strong pointer in their handlers would keep the
    // controller alive through itself. weak_from_this needs an existing shared_ptr owner, so this
    // cannot move into the constructor.
    const std::weak_ptr<ComplianceController> weak = weak_from_this();
    m_subscribers.insert(intensity->compliance().points.publisher().sink(
        Reactive::whileAlive(weak, [](ComplianceController& self, const float& value) {
            self.intensityPoints = value;
            self.recomputeTotal();
        })));
    m_subscribers.insert(m_cadenceDataField->compliance().points.publisher().sink(
        Reactive::whileAlive(weak, [](ComplianceController& self, const float& value) {
            self.cadencePoints = value;
            self.recomputeTotal();
        })));
}

void ComplianceController::subscribeTime(const Reactive::AnyPublisher<std::int64_t, Reactive::Never>& seconds)
{
    m_subscribers.insert(seconds.receiveOn(m_main).sink(
        Reactive::whileAlive(weak_from_this(), [](ComplianceController& self, const std::int64_t& second) {
            // This assignment scores nothing by itself: the field's own subscription does that on
            // a later turn, so the field must have been started.
            self.m_cadenceDataField->currentTime = second;
            self.intensityDataField()->currentTime = second;
        })));
}

void ComplianceController::newBlock(const InfoBlockValue& block)
{
    intensityDataField()->newBlock(block);
    m_cadenceDataField->newBlock(block);
    // Needed in a power class, where the intensity call above went to the power field.
    m_heartRateDataField->newBlock(block);
}

void ComplianceController::stop()
{
    m_powerDataField->stop();
    m_cadenceDataField->stop();
    m_heartRateDataField->stop();
    m_subscribers.removeAll();
}

void ComplianceController::recomputeTotal()
{
    const float total = intensityDataField()->compliance().points.get() + m_cadenceDataField->compliance().points.get();
    // Both published values are assigned on change alone, so an unchanged total makes no
    // announcement.
    if (points.get() != total) {
        points = total;
        if (const bool show = showsPointsAnimation(total); show != presentationPointsAnimation.get()) {
            presentationPointsAnimation = show;
        }
    }
}

} // namespace VexloWorkout
