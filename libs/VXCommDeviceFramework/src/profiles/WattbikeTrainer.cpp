#include "profiles/WattbikeTrainer.h"

#include "ANTDevice.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgWattbike.h"

namespace VXCommDeviceFramework {

namespace {
constexpr float kButtonStep = 5.0F;
} // namespace

void WattbikeTrainer::init()
{
    logDebug("Wattbike init");
    BTLEMsgWattbike command(nextSequence(), CMD_INIT, 0);
    m_device->sendBTLEMsg(command);
    m_device->setGearsNumber(kGears);
}

void WattbikeTrainer::setTargetPower(UserConfig* config)
{
    // The watts field is 16 bits wide: a larger target is held at its top, never wrapped.
    const int watts = PayloadHelper::clampRound(config->getConfigValue(CONFIG_TARGET_POWER), 0, 65535);
    logDebug("Wattbike set target power {}", watts);
    BTLEMsgWattbike command(nextSequence(), CMD_SET_ERG, watts);
    m_device->sendBTLEMsg(command);
}

void WattbikeTrainer::setGearNumber(UserConfig* config)
{
    BTLEMsgWattbike command(nextSequence(), CMD_SET_GEAR,
                            PayloadHelper::clampRound(config->getConfigValue(CONFIG_REAR_GEAR), 0, 255));
    m_device->sendBTLEMsg(command);
}

void WattbikeTrainer::setUserWeight(UserConfig* config)
{
    const float weight = config->getConfigValue(CONFIG_USER_WEIGHT);
    [[maybe_unused]] const BTLEMsgWattbike command(nextSequence(), CMD_SET_USER_WEIGHT, weight);
    logDebug("Wattbike set user weight {}", weight);
}

void WattbikeTrainer::setSlope(UserConfig* config)
{
    [[maybe_unused]] const BTLEMsgWattbike command(nextSequence(), CMD_SET_SLOPE, config->getConfigValue(CONFIG_SLOPE));
}

bool WattbikeTrainer::canBtleControlConfig(CommsConfigType config) const
{
    return config == CONFIG_TARGET_POWER || config == CONFIG_REAR_GEAR;
}

void WattbikeTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    const BTLEMsgWattbike reply(msg);
    const auto code = reply.wattbikeCommand();
    if (!code) {
        return;
    }
    const std::string text = logEnabled(LOG_LEVEL_DEBUG) ? msg.toString() : std::string{};
    switch (*code) {
    case CMD_INIT:
        logDebug("Wattbike initialized, msg: {}", text);
        if (UserConfig* config = m_device->getConfig()) {
            setUserWeight(config);
        }
        break;
    case CMD_SET_GEAR:
    case CMD_GEAR_CHANGED: {
        const auto gear = reply.gear();
        const auto inTrainer = reply.gearChangedInTrainer();
        if (!gear || !inTrainer) {
            logDebug("Wattbike gear reply too short, msg: {}", text);
            break;
        }
        logDebug("Wattbike gear {} (changed in trainer {}), msg: {}", *gear, *inTrainer, text);
        if (*inTrainer) {
            m_device->setSensorValue(SENSOR_REAR_GEAR, *gear);
        }
        break;
    }
    case CMD_SET_SLOPE:
    case CMD_SLOPE_CHANGED:
        logDebug("Wattbike slope {}, msg: {}", reply.slope().value_or(0.0F), text);
        m_device->setSensorValue(SENSOR_ERG_MODE, 0);
        break;
    case CMD_SET_ERG:
        logDebug("Wattbike CMD_SET_ERG command received, msg: {}", text);
        break;
    case CMD_TARGET_POWER: {
        const auto watts = reply.targetPower();
        const auto inTrainer = reply.ergChangedInTrainer();
        if (!watts || !inTrainer) {
            logDebug("Wattbike target power reply too short, msg: {}", text);
            break;
        }
        logDebug("Wattbike target power: {} (changed in trainer {}), msg: {}", *watts, *inTrainer, text);
        if (*inTrainer) {
            m_device->setSensorValue(SENSOR_TARGET_POWER, static_cast<float>(*watts));
        }
        break;
    }
    case CMD_SET_USER_WEIGHT:
    case CMD_USER_WEIGHT_CHANGED:
        logDebug("Wattbike user weight response: {}, msg: {}", reply.userWeight().value_or(0.0F), text);
        break;
    case CMD_LEFT_BUTTON:
        logDebug("Wattbike left button {} pressed, msg: {}",
                 static_cast<int>(reply.button().value_or(WATTBIKE_BUTTON_NONE)), text);
        break;
    case CMD_RIGHT_BUTTON:
        logDebug("Wattbike right button {} pressed, msg: {}",
                 static_cast<int>(reply.button().value_or(WATTBIKE_BUTTON_NONE)), text);
        rightButton(reply);
        break;
    default:
        break;
    }
}

void WattbikeTrainer::rightButton(const BTLEMsgWattbike& reply)
{
    const auto code = reply.u8(3);
    UserConfig* config = m_device->getConfig();
    if (!code || config == nullptr) {
        return;
    }
    const bool erg = config->mode() == CONTROL_MODE_ERG;
    if (*code == 1) {
        m_device->setSensorValue(SENSOR_ERG_MODE, erg ? 0 : 1);
        return;
    }
    if (erg) {
        const float step = *code == 2 ? kButtonStep : -kButtonStep;
        m_device->setSensorValue(SENSOR_TARGET_POWER, config->getConfigValue(CONFIG_TARGET_POWER) + step);
    }
}

} // namespace VXCommDeviceFramework
