/*
 * Chooses radio backends from environment variables and builds the protocol stacks that run on
 * them. The variables are read on each call, so a change affects the next adapter requested, not
 * those already made. A null adapter or stack means there is none for that request. The wrapper
 * hands its one clock to every adapter it makes.
 */
#include "PlatformOsWrapper.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "ANT.h"
#include "BTLE.h"
#include "BluezBTLEAdapter.h"
#include "IANTAdapter.h"
#include "IBTLEAdapter.h"
#include "SimulatedANTAdapter.h"
#include "SimulatedPeripherals.h"
#include "VexloTrainerPeripheral.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

PlatformOsWrapper::PlatformOsWrapper(std::shared_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : SteadyClock::shared())
{}

std::unique_ptr<IBTLEAdapter> PlatformOsWrapper::getBTLEAdapter()
{
    // VX_BLUETOOTH=simulated or =bluez forces a backend; otherwise BlueZ when it has an adapter,
    // else none (Bluetooth LE reports itself unavailable).
    const char* choice = std::getenv("VX_BLUETOOTH");
    // A string_view must not be built from a null pointer, hence the empty text for an unset
    // variable.
    const std::string_view setting = choice != nullptr ? choice : "";
    if (setting == "simulated") {
        return makeSimulatedBTLEAdapter(m_clock);
    }
    // "bluez" skips the adapter probe, so the backend is made even when no adapter is found. Any
    // other unknown value acts as if unset.
    if (setting == "bluez" || bluezHasAdapter()) {
        return makeBluezBTLEAdapter(m_clock);
    }
    return nullptr;
}

std::unique_ptr<IANTAdapter> PlatformOsWrapper::getANTAdapter()
{
    const char* ant = std::getenv("VX_ANT");
    const char* bluetooth = std::getenv("VX_BLUETOOTH");
    // VX_ANT wins whenever it is set, even to an empty text; VX_BLUETOOTH counts only when it is
    // unset.
    const std::string_view setting = ant != nullptr                                                       ? ant
                                     : bluetooth != nullptr && std::string_view{bluetooth} == "simulated" ? "simulated"
                                                                                                          : "";
    if (setting == "simulated") {
        return makeSimulatedANTAdapter(m_clock);
    }
    return nullptr;
}

MakerSecrets PlatformOsWrapper::fallbackMakerSecrets() const
{
    // Only VX_BLUETOOTH matters here: a simulated ANT radio alone does not bring in the test
    // values.
    const char* choice = std::getenv("VX_BLUETOOTH");
    if (choice != nullptr && std::string_view{choice} == "simulated") {
        return VexloTrainerPeripheral::testSecrets();
    }
    return {};
}

std::unique_ptr<IProtocol> makeProtocolStack(CommsProtocolId protocol, IOsWrapper& wrapper,
                                             IDeviceManager& deviceManager, const ProtocolStackSettings& settings)
{
    switch (protocol) {
    case PROTOCOL_BTLE:
        return std::make_unique<BTLE>(wrapper, deviceManager);
    case PROTOCOL_ANT:
        // This stack takes its clock from the settings, not from the wrapper, so the caller must
        // pass the same one to keep both on one time base.
        return std::make_unique<ANT>(wrapper, deviceManager, settings.clock ? settings.clock : SteadyClock::shared(),
                                     settings.antNetworkKeys);
    default:
        // ProtocolManager takes null as "no such stack" and leaves the protocol out.
        return nullptr;
    }
}

} // namespace VXCommDeviceFramework
