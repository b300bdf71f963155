/*
 * Turns rider and track settings into vendor trainer commands and picks the trainer's identity out
 * of ANT page 80. Setters read the UserConfig at the moment of the call and keep no copy, so a
 * command reflects the config as it stands then. Weight, drag and drafting changes all run through
 * setUserConfig, and commands leave through sendCommand. Notifications coming back from the
 * trainer are only logged.
 */
#include "profiles/SarisTrainer.h"

#include <algorithm>
#include <numbers>

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgSaris.h"
#include "profiles/VendorSimulationValues.h"

namespace VXCommDeviceFramework {

void SarisTrainer::incomingAntMsg(const ANTMsg& msg)
{
    // Page 80 is consumed here and does not reach ANTPlusTrainer; other pages go on to it
    // unchanged.
    if (msg.pageId() != 80) {
        ANTPlusTrainer::incomingAntMsg(msg);
        return;
    }
    const int maker = msg.manufacturerTrainer();
    const int model = msg.modelTrainer();
    logTraceHere("Manufacturer received for Saris trainer device {:04x} on channel {}: {} {}", m_device->deviceId(),
                 msg.channel(), ANTManufacturer::manufacturerName(maker, 0),
                 ANTManufacturer::modelName(maker, model, CATEGORY_TRAINER));
    m_device->updateManufacturer(maker, model);
}

void SarisTrainer::setTargetPower(UserConfig* config)
{
    // Clamped to its 16-bit field rather than wrapped.
    sendCommand(BTLEMsgSaris::kTargetPower,
                PayloadHelper::clampRound(config->getConfigValue(CONFIG_TARGET_POWER), 0, 65535));
}

// One command carries total mass, rolling and wind values together, so a change to one input
// resends the whole set. The aerodynamic, drafting and weight setters therefore all end here.
void SarisTrainer::setUserConfig(UserConfig* config)
{
    const auto values = VendorSimulationValues::from(*config);
    sendCommand(BTLEMsgSaris::kUserConfig, values.totalMass, values.rolling, values.wind);
}

// Scaled by 10000 before rounding: a coefficient of 0.004 is sent as 40.
void SarisTrainer::setRollingCoefficent(UserConfig* config)
{
    // Clamped to its 16-bit field rather than wrapped.
    sendCommand(BTLEMsgSaris::kRolling,
                PayloadHelper::clampRound(config->getConfigValue(CONFIG_TRACK_RESISTANCE) * 10000, 0, 65535));
}

void SarisTrainer::setSlope(UserConfig* config)
{
    // Level ground sits in the middle of the 16-bit range: a slope of 0 gives 32768, and 5 gives
    // 1.05 * 32768, rounded to 34406. At 100 the product is 65536, one more than the field holds,
    // hence the min.
    const double grade = PayloadHelper::clamp(config->getConfigValue(CONFIG_SLOPE), -100, 100);
    sendCommand(BTLEMsgSaris::kGrade, std::min(PayloadHelper::round((grade / 100.0 + 1.0) * 32768.0), 65535));
}

void SarisTrainer::setWheelDiameter(UserConfig* config)
{
    // A diameter of 0.7 is sent as 21991. The clamp works on the double, before rounding, so a
    // huge value cannot overflow the int.
    const double circumference =
        static_cast<double>(config->getConfigValue(CONFIG_WHEEL_DIAMETER)) * std::numbers::pi * 10000.0;
    sendCommand(BTLEMsgSaris::kWheelCircumference, PayloadHelper::round(std::clamp(circumference, 0.0, 65535.0)));
}

void SarisTrainer::setWindSpeed(UserConfig* config)
{
    // The trainer takes no wind speed: the command is worked out and not sent.
    const int raw = PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_SPEED) * 1000 + 32768, 0, 65535);
    logDebug("Wind speed {} not sent to Saris trainer", raw);
}

void SarisTrainer::setAerodynamicCoefficent(UserConfig* config)
{
    setUserConfig(config);
}
void SarisTrainer::setDraftingFactor(UserConfig* config)
{
    setUserConfig(config);
}
void SarisTrainer::setUserWeight(UserConfig* config)
{
    setUserConfig(config);
}
void SarisTrainer::setBikeWeigth(UserConfig* config)
{
    setUserConfig(config);
}

bool SarisTrainer::canBtleControlConfig(CommsConfigType config) const
{
    // A Wahoo trainer shows this characteristic in its own service too; its profile needs the
    // simulation parameters before a grade, which this one would skip.
    if (m_device->hasCharacteristic(SERVICE_WAHOO, CHAR_SARIS_POWER)) {
        return false;
    }
    return config != CONFIG_WIND_SPEED;
}

void SarisTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    const BTLEMsgSaris response(msg);
    if (response.status() != BTLEMsgSaris::kNeedsSetting) {
        return;
    }
    if (response.id() == BTLEMsgSaris::kWheelCircumference) {
        logDebug("Device {:04x} needs wheel diameter", m_device->deviceId());
    } else if (response.id() == BTLEMsgSaris::kUserConfig) {
        logDebug("Device {:04x} needs user config", m_device->deviceId());
    }
}

void SarisTrainer::sendCommand(int opcode, int a, int b, int c)
{
    BTLEMsgSaris command(opcode, a, b, c);
    m_device->sendBTLEMsg(command);
}

} // namespace VXCommDeviceFramework
