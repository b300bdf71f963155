/*
 * Turns ride events into trainer commands and connection banners. Block targets pass through only
 * under AUTO, while gear changes go straight to the trainer as ERG watts or basic resistance,
 * depending on what it supports at that moment. Separately, reconnection reports are reduced to
 * real changes, and each change may show a banner that a timer on the main queue clears.
 */
#include "Workout/InGameDeviceController.h"

#include <string>
#include <utility>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "Workout/VirtualGears.h"

namespace VexloWorkout {

InGameDeviceController::InGameDeviceController(Dispatch::Scheduler& main, std::shared_ptr<TrainerControl> trainer)
    : m_main(main), m_trainer(std::move(trainer))
{}

InGameDeviceController::~InGameDeviceController()
{
    stop();
    LogCentral::Logger::debug("Deinit InGameDeviceController", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

bool InGameDeviceController::supportsERG() const
{
    return m_trainer->powerSource().has_value() && m_trainer->supportsTargetPower();
}

bool InGameDeviceController::supportsResistance() const
{
    const auto source = m_trainer->powerSource();
    // A trainer as power source is enough by itself; another source also needs basic resistance
    // support, and no source gives false.
    return source && (*source == TrainerControl::PowerSource::trainer || m_trainer->supportsBasicResistance());
}

bool InGameDeviceController::isControllable() const
{
    return m_trainer->powerSource().has_value() && m_trainer->isControllable();
}

bool InGameDeviceController::isManualGearEnabled() const
{
    // Gears stay usable with AUTO on if the trainer lacks ERG, since AUTO could not steer it.
    return isControllable() && (!isAUTOActivated.get() || !supportsERG());
}

void InGameDeviceController::enableAutoIfERG()
{
    if (!isAUTOActivated.get()) {
        isAUTOActivated = supportsERG();
    }
}

void InGameDeviceController::setAUTOActivated(bool activated)
{
    isAUTOActivated = activated;
    if (!activated) {
        currentGear = currentGear.get();
    }
}

void InGameDeviceController::setTargetPower(float watts)
{
    // Stricter than `supportsERG`: the power source must be the trainer itself, and an empty
    // source compares unequal. A target refused here is not remembered, so switching AUTO on later
    // sends nothing until the next call.
    if (m_trainer->powerSource() == TrainerControl::PowerSource::trainer && isAUTOActivated.get()) {
        m_trainer->setTargetPower(watts);
    }
}

void InGameDeviceController::changeGear(int gear, float ftp)
{
    if (supportsERG()) {
        ergManualGear = VirtualGears::targetPowerForGear(gear, ftp);
        m_trainer->setTargetPower(ergManualGear.get());
    } else {
        basicResistance = VirtualGears::resistanceForGear(gear, ftp, VirtualGears::resistanceMaximumWatts);
        m_trainer->setBasicResistance(basicResistance.get());
    }
}

void InGameDeviceController::reconnectingChanged(bool anyReconnecting)
{
    // The state at the start, and repeats, show nothing.
    const bool first = !m_lastReconnecting.has_value();
    // Compared before the stored value is overwritten. The reports false, true, true, false show
    // nothing, disconnected, nothing, reconnected.
    const bool repeated = m_lastReconnecting == anyReconnecting;
    m_lastReconnecting = anyReconnecting;
    if (first || repeated) {
        return;
    }
    showConnectionStatus(anyReconnecting ? InGameStatusConnection::disconnected : InGameStatusConnection::reconnected);
}

void InGameDeviceController::subscribeReconnections(
    const Reactive::AnyPublisher<bool, Reactive::Never>& anyReconnecting)
{
    m_reconnections = anyReconnecting.receiveOn(m_main).sink(
        Reactive::whileAlive(weak_from_this(), &InGameDeviceController::reconnectingChanged));
}

void InGameDeviceController::showConnectionStatus(InGameStatusConnection status)
{
    // `m_lastShow` outlives the banner: once disconnected has been shown and cleared, only
    // reconnected can appear next.
    if (showMessageOfDeviceConnection.get() == status || m_lastShow == status) {
        return;
    }
    showMessageOfDeviceConnection = status;
    m_lastShow = status;
    // Without this, a banner replaced after 3 s would be cleared by the old timer 2 s later
    // instead of lasting its full 5 s.
    if (m_bannerTimer) {
        m_bannerTimer->cancel();
    }
    m_bannerTimer =
        m_main.schedule(bannerDuration, Reactive::whileAlive(weak_from_this(), [](InGameDeviceController& self) {
                            self.showMessageOfDeviceConnection = InGameStatusConnection::none;
                            self.m_bannerTimer.reset();
                        }));
}

void InGameDeviceController::stop()
{
    // The destructor calls this too, so it has to accept a timer and a subscription that are
    // already gone.
    if (m_bannerTimer) {
        m_bannerTimer->cancel();
        m_bannerTimer.reset();
    }
    m_reconnections.reset();
}

} // namespace VexloWorkout
