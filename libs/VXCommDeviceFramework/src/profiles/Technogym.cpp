#include "profiles/Technogym.h"

#include "ANTDevice.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgTG.h"

namespace VXCommDeviceFramework {

namespace {
constexpr float kInchesPerMetre = 39.3701F;
} // namespace

int Technogym::getSlope(const UserConfig& config) const
{
    return PayloadHelper::clampRound(config.getConfigValue(CONFIG_SLOPE) * 10, -32768, 32767);
}

void Technogym::setTargetPower(UserConfig* config)
{
    BTLEMsgTG command(BTLEMsgTG::kTargetPower,
                      PayloadHelper::clampRound(config->getConfigValue(CONFIG_TARGET_POWER), 0, 65535), 0);
    send(command);
}

void Technogym::setSlope(UserConfig* config)
{
    BTLEMsgTG command(BTLEMsgTG::kSimulation, getSlope(*config), 0);
    send(command);
}

void Technogym::setUserWeight(UserConfig* config)
{
    const float mass = config->getConfigValue(CONFIG_USER_WEIGHT) + config->getConfigValue(CONFIG_BIKE_WEIGHT);
    BTLEMsgTG command(BTLEMsgTG::kSimulation, getSlope(*config), BTLEMsgTG::kMass,
                      PayloadHelper::clampRound(mass * 10, 0, 65535));
    send(command);
}

void Technogym::setBikeWeigth(UserConfig* config)
{
    setUserWeight(config);
}

void Technogym::setWheelDiameter(UserConfig* config)
{
    const float tenthsOfInch = config->getConfigValue(CONFIG_WHEEL_DIAMETER) * kInchesPerMetre * 10;
    BTLEMsgTG command(BTLEMsgTG::kSimulation, getSlope(*config), BTLEMsgTG::kWheel, std::nullopt,
                      PayloadHelper::clampRound(tenthsOfInch, 0, 65535));
    send(command);
}

void Technogym::setRollingCoefficent(UserConfig* config)
{
    BTLEMsgTG command(BTLEMsgTG::kSimulation, getSlope(*config), BTLEMsgTG::kRolling, std::nullopt, std::nullopt,
                      PayloadHelper::clampRound(config->getConfigValue(CONFIG_TRACK_RESISTANCE) * 1000, 0, 255));
    send(command);
}

void Technogym::setAerodynamicCoefficent(UserConfig* config)
{
    BTLEMsgTG command(BTLEMsgTG::kSimulation, getSlope(*config), BTLEMsgTG::kWindCoefficient, std::nullopt,
                      std::nullopt, std::nullopt,
                      PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_COEFFICIENT) * 100, 0, 255));
    send(command);
}

void Technogym::setWindSpeed(UserConfig* config)
{
    // A signed byte: tail wind stays negative, and neither direction wraps.
    BTLEMsgTG command(BTLEMsgTG::kSimulation, getSlope(*config), BTLEMsgTG::kWindSpeed, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt,
                      PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_SPEED) * 10, -128, 127));
    send(command);
}

bool Technogym::canBtleControlConfig(CommsConfigType config) const
{
    return config != CONFIG_BASIC_RESISTANCE && config != CONFIG_WIND_DRAFTING && config != CONFIG_GEAR_RATIO;
}

void Technogym::incomingBtleMsg(const BTLEMsg& msg)
{
    logWarning("Unhandled BTLE msg received in Technogym: {}", msg.toString());
}

void Technogym::send(BTLEMsgTG& message)
{
    m_device->sendBTLEMsg(message);
}

} // namespace VXCommDeviceFramework
