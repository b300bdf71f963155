#include "profiles/KineticTrainer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <fmt/ostream.h>

#include "ANTDevice.h"
#include "CommsLog.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgKinetic.h"

namespace VXCommDeviceFramework {

namespace {

/// Truncated toward zero, then held in its 16-bit field (NaN gives 0).
int truncated16(double value, double low = 0.0, double high = 65535.0)
{
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(value), low, high));
}

/// The same in a signed 16-bit field.
int truncatedSigned16(double value)
{
    return truncated16(value, -32768.0, 32767.0);
}

std::uint8_t freshSeed()
{
    thread_local std::minstd_rand generator{std::random_device{}()};
    return static_cast<std::uint8_t>(generator() & 0xFF);
}

} // namespace

void KineticTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    const auto cipher = BTLEMsgKinetic::Cipher::from(m_device->makerSecrets());
    if (!cipher) {
        reportUnavailable("notifications not read");
        return;
    }
    const BTLEMsgKinetic plain(msg, *cipher);
    // Streamed: the text is only made when debug lines are written.
    logDebug("Unciphered Kinetic: {}", fmt::streamed(plain));
    logDebug("Resistance: {}, power: {}, speed: {}, cadence: {}", plain.targetResistance(), plain.power(),
             plain.speed(), plain.cadence());
    m_device->setSensorValue(SENSOR_POWER, plain.power());
    m_device->setSensorValue(SENSOR_CADENCE, plain.cadence());
    m_device->setSensorValue(SENSOR_SPEED, plain.speed());
}

void KineticTrainer::setTargetPower(UserConfig* config)
{
    send(BTLEMsgKinetic::kTargetPower, {truncated16(config->getConfigValue(CONFIG_TARGET_POWER))});
}

void KineticTrainer::setBasicResistance(UserConfig* config)
{
    send(BTLEMsgKinetic::kBasicResistance,
         {truncated16(static_cast<double>(config->getConfigValue(CONFIG_BASIC_RESISTANCE)) * 655.35)});
}

void KineticTrainer::setSimulationMode(const UserConfig& config) const
{
    // Each value goes in its own unit, truncated: the trainer takes them unscaled.
    const float mass = config.getConfigValue(CONFIG_USER_WEIGHT) + config.getConfigValue(CONFIG_BIKE_WEIGHT);
    send(BTLEMsgKinetic::kSimulation, {truncated16(mass), truncated16(config.getConfigValue(CONFIG_TRACK_RESISTANCE)),
                                       truncated16(config.getConfigValue(CONFIG_WIND_COEFFICIENT)),
                                       truncatedSigned16(config.getConfigValue(CONFIG_SLOPE)),
                                       truncatedSigned16(config.getConfigValue(CONFIG_WIND_SPEED))});
}

bool KineticTrainer::canBtleControlConfig(CommsConfigType config) const
{
    return config != CONFIG_WHEEL_DIAMETER && config != CONFIG_GEAR_RATIO;
}

void KineticTrainer::send(int type, std::initializer_list<int> values) const
{
    const auto cipher = BTLEMsgKinetic::Cipher::from(m_device->makerSecrets());
    if (!cipher) {
        reportUnavailable("commands not sent");
        return;
    }
    const std::vector<int> fields(values);
    BTLEMsgKinetic command(type, fields, freshSeed(), *cipher);
    m_device->sendBTLEMsg(command);
}

void KineticTrainer::reportUnavailable(const char* what) const
{
    if (!m_reportedUnavailable.exchange(true)) {
        logWarning("Kinetic trainer {:04x} unavailable, its cipher is not configured: {}", m_device->deviceId(), what);
    }
}

} // namespace VXCommDeviceFramework
