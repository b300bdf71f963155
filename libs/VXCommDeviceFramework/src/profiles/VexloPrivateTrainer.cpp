#include "profiles/VexloPrivateTrainer.h"

#include <algorithm>
#include <cmath>

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "BTLEMsg.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/ANTMsgVexlo.h"
#include "profiles/BTLEMsgVexlo.h"

namespace VXCommDeviceFramework {

namespace {
constexpr int kPageBytes = 8;
constexpr int kLastFecPage = 239;
constexpr int kModeSimulation = 1;
constexpr int kModeErg = 2;
constexpr int kModeResistance = 3;
} // namespace

VexloPrivateTrainer::VexloPrivateTrainer(ANTDevice* device) : ANTPlusTrainer(device)
{
    m_manufacturerId = kManufacturer;
    m_device->setGearsNumber(_gears_number);
}

// ---- incoming

void VexloPrivateTrainer::incomingAntMsg(const ANTMsg& msg)
{
    const int page = msg.pageIdByte();
    switch (page) {
    case 0xF1:
    case 0xF2:
    case 0xF3:
    case 0xF7:
    case 0xFA:
        logTraceHere("Vexlo page {:02x} received in Vexlo trainer profile", page);
        return;
    case 0xF6: {
        const ANTMsgVexlo address(msg);
        logTraceHere("Vexlo address page received in Vexlo trainer profile: {}", address.serialNumber());
        m_device->setSerialNumber(address.serialNumber());
        return;
    }
    case 0xF8: {
        const ANTMsgVexlo test(msg);
        logTraceHere("Vexlo TestInfo page received, opto error: {}, operation mode: {:02x}", test.optoError(),
                     test.operationMode());
        m_device->setOptoError(test.optoError());
        m_device->setOperationMode(test.operationMode());
        return;
    }
    case 80:
    case 208:
        manufacturerPage(msg);
        return;
    default:
        break;
    }
    if (page <= kLastFecPage) {
        ANTPlusTrainer::incomingAntMsg(msg);
    } else {
        logWarning("Unhandled Page ID {:x} in Vexlo trainer profile", page);
    }
}

void VexloPrivateTrainer::manufacturerPage(const ANTMsg& msg)
{
    m_modelNumber = msg.modelTrainer();
    m_manufacturerId = msg.manufacturerTrainer();
    logTraceHere("Manufacturer received for Vexlo trainer device {:04x} on channel {}: {} {}", m_device->deviceId(),
                 msg.channel(), ANTManufacturer::manufacturerName(m_manufacturerId),
                 ANTManufacturer::modelName(m_manufacturerId, m_modelNumber, CATEGORY_TRAINER));
    m_device->updateManufacturer(m_manufacturerId, m_modelNumber);
}

void VexloPrivateTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    const BTLEMsgVexlo value(msg);
    switch (msg.characteristicType()) {
    case CHAR_VEXLO_COMMAND: {
        if (logEnabled(LOG_LEVEL_TRACE)) {
            logTraceHere("Vexlo command received: {}", msg.toString());
        }
        const ANTMsg page = value.getAntMsg();
        // The page's fields lie at fixed offsets up to byte 7: a shorter value is not read,
        // except the private pages that carry only their number (and a command code).
        if (msg.length() < kPageBytes && (msg.length() < 1 || page.pageIdByte() <= kLastFecPage ||
                                          page.pageIdByte() == 0xF6 || page.pageIdByte() == 0xF8)) {
            logDebug("Vexlo command value of {} bytes dropped", msg.length());
            return;
        }
        incomingAntMsg(page);
        return;
    }
    case CHAR_VEXLO_STATUS:
        if (value.needUserWeigth()) {
            logInfo("Trainer {:04x} needs user weight", m_device->deviceId());
            m_device->sendInfo(CONFIG_USER_WEIGHT);
        }
        return;
    case CHAR_VEXLO_MAGNITUDE: {
        const auto power = value.power();
        const auto speed = value.speed();
        const auto cadence = value.cadence();
        if (!power || !speed || !cadence) {
            logDebug("Vexlo magnitude value of {} bytes dropped", msg.length());
            return;
        }
        if (logEnabled(LOG_LEVEL_TRACE)) {
            logTraceHere("{} power: {} W, speed: {:.2f} m/s, cadence: {} rpm",
                         BTLEServices::gattCharacteristicName(CHAR_VEXLO_MAGNITUDE), *power, *speed / 1000.0, *cadence);
        }
        m_device->setSensorValue(SENSOR_POWER, *power);
        m_device->setSensorValue(SENSOR_SPEED, static_cast<float>(*speed) / 1000.0F);
        if (*cadence != BTLEMsgVexlo::kNoCadence) {
            m_device->setSensorValue(SENSOR_CADENCE, *cadence);
        }
        return;
    }
    default:
        logDebug("VexloTrainer::incomingBtleMsgVexlo() unhandled characteristic rx: {}", msg.characteristic());
        return;
    }
}

// ---- sending

BTLEMsg VexloPrivateTrainer::createBtleMsg(const std::uint8_t* bytes, int length) const
{
    return {SERVICE_VEXLO, CHAR_VEXLO_COMMAND, bytes, length,
            m_device->characteristicWriteAck(SERVICE_VEXLO, CHAR_VEXLO_COMMAND)};
}

void VexloPrivateTrainer::dualSend(ANTMsg& page)
{
    if (m_device->hasProtocol(PROTOCOL_ANT)) {
        m_device->sendANTMsg(page);
    }
    if (m_device->hasProtocol(PROTOCOL_BTLE)) {
        BTLEMsg write = createBtleMsg(page.payload(), std::clamp(page.length(), 0, kPageBytes));
        m_device->sendBTLEMsg(write);
    }
}

void VexloPrivateTrainer::dualSend(const std::optional<ANTMsg>& page)
{
    if (page) {
        ANTMsg copy = *page;
        dualSend(copy);
    }
}

std::optional<ANTMsg> VexloPrivateTrainer::controlPage(int page, std::array<int, 6> tail, int mode) const
{
    const auto secret = m_device->secretByte();
    if (!secret) {
        logWarning("Trainer {:04x}: control page {:02x} unavailable, the trainer's control byte is not configured",
                   m_device->deviceId(), page);
        return std::nullopt;
    }
    std::array<std::uint8_t, kPageBytes> bytes{};
    bytes[0] = static_cast<std::uint8_t>(page);
    bytes[1] = static_cast<std::uint8_t>(*secret & 0xFF);
    for (std::size_t i = 0; i < tail.size(); ++i) {
        bytes[2 + i] = static_cast<std::uint8_t>(tail[i] & 0xFF);
    }
    ANTMsg message(bytes.data(), kPageBytes);
    message.setPriority(1);
    message.setMode(mode);
    return message;
}

void VexloPrivateTrainer::setTargetPower(float watts)
{
    const int raw = PayloadHelper::clampRound(watts * 4.0F, 0.0F, 4000.0F);
    logDebug("Setting target power {:.1f} -> {}", watts, raw);
    dualSend(controlPage(0x31, {0xFF, 0xFF, 0xFF, 0xFF, raw & 0xFF, raw >> 8}, kModeErg));
}

void VexloPrivateTrainer::setBasicResistance(float percent)
{
    const int raw = PayloadHelper::clampRound(percent * 2.0F, 0.0F, 200.0F);
    dualSend(controlPage(0x30, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, raw}, kModeResistance));
}

void VexloPrivateTrainer::setWindResistance(float coefficient, float windSpeed, float drafting)
{
    // 0.01 kg/m steps, truncated; held at 0..2.54 (0xFF means "not set"), never wrapped.
    const double steps = coefficient * 100.0F;
    const int c = std::isnan(steps) ? 0 : static_cast<int>(std::trunc(std::clamp(steps, 0.0, 254.0)));
    const int w = PayloadHelper::clampRound(windSpeed * 3.6F, -127.0F, 127.0F) + 127;
    const int d = PayloadHelper::clampRound(drafting * 100.0F, 0.0F, 100.0F);
    dualSend(controlPage(0x32, {0xFF, 0xFF, 0xFF, c, w, d}, kModeSimulation));
}

void VexloPrivateTrainer::setTrackResistance(float slope, float rolling)
{
    const int g = PayloadHelper::clampRound(slope * 100.0F, -20000.0F, 20000.0F) + 20000;
    const int r = PayloadHelper::clampRound(rolling * 20000.0F, 0.0F, 254.0F);
    dualSend(controlPage(0x33, {0xFF, 0xFF, 0xFF, g & 0xFF, g >> 8, r}, kModeSimulation));
}

void VexloPrivateTrainer::setTargetPower(UserConfig* config)
{
    setTargetPower(config->getConfigValue(CONFIG_TARGET_POWER));
}

void VexloPrivateTrainer::setBasicResistance(UserConfig* config)
{
    setBasicResistance(config->getConfigValue(CONFIG_BASIC_RESISTANCE));
}

void VexloPrivateTrainer::setAerodynamicCoefficent(UserConfig* config)
{
    setWindResistance(config->getConfigValue(CONFIG_WIND_COEFFICIENT), config->getConfigValue(CONFIG_WIND_SPEED),
                      config->getConfigValue(CONFIG_WIND_DRAFTING));
}

void VexloPrivateTrainer::setWindSpeed(UserConfig* config)
{
    setAerodynamicCoefficent(config);
}

void VexloPrivateTrainer::setDraftingFactor(UserConfig* config)
{
    setAerodynamicCoefficent(config);
}

void VexloPrivateTrainer::setRollingCoefficent(UserConfig* config)
{
    setTrackResistance(config->getConfigValue(CONFIG_SLOPE), config->getConfigValue(CONFIG_TRACK_RESISTANCE));
}

void VexloPrivateTrainer::setSlope(UserConfig* config)
{
    setRollingCoefficent(config);
}

void VexloPrivateTrainer::setUserConfig(UserConfig* config)
{
    dualSend(userConfigMsg(config->getConfigValue(CONFIG_USER_WEIGHT), config->getConfigValue(CONFIG_BIKE_WEIGHT),
                           config->getConfigValue(CONFIG_WHEEL_DIAMETER), config->getConfigValue(CONFIG_REAR_GEAR)));
}

void VexloPrivateTrainer::setUserWeight(UserConfig* config)
{
    setUserConfig(config);
}
void VexloPrivateTrainer::setBikeWeigth(UserConfig* config)
{
    setUserConfig(config);
}
void VexloPrivateTrainer::setWheelDiameter(UserConfig* config)
{
    setUserConfig(config);
}
void VexloPrivateTrainer::setGearRatio(UserConfig* config)
{
    setUserConfig(config);
}
void VexloPrivateTrainer::setGearNumber(UserConfig* config)
{
    setUserConfig(config);
}

void VexloPrivateTrainer::sendVexloCommand(VexloCommand command)
{
    ANTMsgVexlo::Guard guard{};
    if (command == ANTMsgVexlo::kGuardedCommand) {
        const auto configured = m_device->makerSecrets().commandGuard;
        if (!configured) {
            logWarning("Trainer {:04x}: command {} unavailable, its guard is not configured", m_device->deviceId(),
                       command);
            return;
        }
        guard = *configured;
    }
    if (m_device->hasProtocol(PROTOCOL_ANT)) {
        ANTMsgVexlo page(command, PROTOCOL_ANT, guard);
        m_device->sendANTMsg(page);
    }
    if (m_device->hasProtocol(PROTOCOL_BTLE)) {
        const ANTMsgVexlo page(command, PROTOCOL_BTLE, guard);
        BTLEMsg write = createBtleMsg(page.payload(), page.length());
        m_device->sendBTLEMsg(write);
    }
}

void VexloPrivateTrainer::setMaxPowerConfig(float power, int divisions)
{
    ANTMsgVexlo page(power, divisions);
    dualSend(page);
}

} // namespace VXCommDeviceFramework
