#include "profiles/WahooTrainer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/ANTMsgWahoo.h"
#include "profiles/BTLEMsgWahoo.h"
#include "profiles/VendorSimulationValues.h"

namespace VXCommDeviceFramework {

namespace {

bool overAnt(const ANTDevice* device)
{
    return device->hasProtocol(PROTOCOL_ANT);
}
bool overBtle(const ANTDevice* device)
{
    return device->hasProtocol(PROTOCOL_BTLE);
}

} // namespace

void WahooTrainer::incomingAntMsg(const ANTMsg& msg)
{
    const int page = msg.pageIdByte();
    switch (page) {
    case 0x11:
        wheelTorquePage(msg);
        return;
    case 0x12:
        logTraceHere("Crank torque page received from Wahoo trainer {:04x} on channel {}", m_device->deviceId(),
                     msg.channel());
        return;
    case 0x13:
        logTraceHere("TE & PS page received from Wahoo trainer {:04x} on channel {}", m_device->deviceId(),
                     msg.channel());
        return;
    case 0x50: {
        const int maker = msg.manufacturerTrainer();
        const int model = msg.modelTrainer();
        logTraceHere("Manufacturer received from Wahoo trainer {:04x} on channel {}: {} {}", m_device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(maker, 0),
                     ANTManufacturer::modelName(maker, model, CATEGORY_TRAINER));
        m_device->updateManufacturer(maker, model);
        return;
    }
    case 0xF0: {
        const ANTMsgWahoo response(msg);
        logTraceHere("Response page received from Wahoo trainer {:04x} on channel {}, cmd: {:02x}, status: {:02x}",
                     m_device->deviceId(), msg.channel(), response.command(), response.status());
        return;
    }
    default:
        break;
    }
    if (page < 0xF0) {
        ANTPlusTrainer::incomingAntMsg(msg);
    } else {
        logWarning("Unhandled Page ID {:x} in Wahoo trainer profile", page & 0x7F);
    }
}

void WahooTrainer::wheelTorquePage(const ANTMsg& msg)
{
    const ANTMsgWahoo page(msg);
    const int events = page.wheelRevolutions();
    const int period = page.speedTime();
    float rate = 0.0F;
    if (!m_haveWheelSample) {
        m_haveWheelSample = true;
    } else {
        rate = 2.0F * PayloadHelper::getFloatRateMin(events, m_lastWheelEvents, period, m_lastWheelPeriod, 8);
        if (period != m_lastWheelPeriod && events != m_lastWheelEvents) {
            m_device->setSensorValue(SENSOR_WHEEL_RATE, rate);
        }
    }
    logTraceHere("Wheel torque page received from Wahoo trainer {:04x} on channel {}: speed {:.2f} rpm",
                 m_device->deviceId(), msg.channel(), rate);
    m_lastWheelEvents = events;
    m_lastWheelPeriod = static_cast<std::uint16_t>(period);
}

void WahooTrainer::setTargetPower(UserConfig* config)
{
    const float watts = config->getConfigValue(CONFIG_TARGET_POWER);
    if (overAnt(m_device)) {
        ANTPlusTrainer::setTargetPower(config); // the page clamps on its own
    }
    if (overBtle(m_device)) {
        sendCommand(BTLEMsgWahoo::kTargetPower, PayloadHelper::clampRound(watts, 0, 1000));
    }
    m_ergActive = true;
}

void WahooTrainer::setSimulationInfo(UserConfig* config)
{
    m_ergActive = false;
    if (!overBtle(m_device)) {
        return;
    }
    const auto values = VendorSimulationValues::from(*config);
    sendCommand(BTLEMsgWahoo::kSimulation, values.totalMass, values.rolling, values.wind);
}

void WahooTrainer::setAerodynamicCoefficent(UserConfig* config)
{
    antPageOrSimulation(config, [this, config] { ANTPlusTrainer::setAerodynamicCoefficent(config); });
}

void WahooTrainer::setRollingCoefficent(UserConfig* config)
{
    antPageOrSimulation(config, [this, config] { ANTPlusTrainer::setRollingCoefficent(config); });
}

void WahooTrainer::setUserWeight(UserConfig* config)
{
    antPageOrSimulation(config, [this, config] { ANTPlusTrainer::setUserWeight(config); });
}

void WahooTrainer::setBikeWeigth(UserConfig* config)
{
    antPageOrSimulation(config, [this, config] { ANTPlusTrainer::setBikeWeigth(config); });
}

void WahooTrainer::antPageOrSimulation(UserConfig* config, const std::function<void()>& antPage)
{
    if (overAnt(m_device)) {
        antPage();
    }
    if (overBtle(m_device)) {
        setSimulationInfo(config);
    }
}

void WahooTrainer::setDraftingFactor(UserConfig* config)
{
    setSimulationInfo(config);
}

void WahooTrainer::setSlope(UserConfig* config)
{
    if (m_ergActive) {
        setSimulationInfo(config);
    }
    const double grade = PayloadHelper::clamp(config->getConfigValue(CONFIG_SLOPE), -100, 100);
    if (overAnt(m_device)) {
        ANTPlusTrainer::setSlope(config);
    }
    if (overBtle(m_device)) {
        const double raw = std::trunc((grade / 100.0 + 1.0) * 32768.0);
        sendCommand(BTLEMsgWahoo::kGrade, static_cast<int>(std::min(raw, 65535.0)));
    }
}

void WahooTrainer::setWindSpeed(UserConfig* config)
{
    if (overAnt(m_device)) {
        ANTPlusTrainer::setWindSpeed(config);
    }
    if (overBtle(m_device)) {
        if (m_ergActive) {
            setSimulationInfo(config);
        }
        sendCommand(BTLEMsgWahoo::kWindSpeed,
                    PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_SPEED) * 1000 + 32768, 0, 65535));
    }
}

void WahooTrainer::setWheelDiameter(UserConfig* config)
{
    if (overAnt(m_device)) {
        ANTPlusTrainer::setWheelDiameter(config);
    }
    if (overBtle(m_device)) {
        if (m_ergActive) {
            setSimulationInfo(config);
        }
        const double circumference =
            static_cast<double>(config->getConfigValue(CONFIG_WHEEL_DIAMETER)) * std::numbers::pi * 10000.0;
        sendCommand(BTLEMsgWahoo::kWheelCircumference, PayloadHelper::round(std::clamp(circumference, 0.0, 65535.0)));
    }
}

void WahooTrainer::setBasicResistance(UserConfig* /*config*/)
{
    logInfo("Basic resistance not supported by Wahoo trainer");
}

void WahooTrainer::setGearRatio(UserConfig* /*config*/)
{
    logInfo("Gear ratio not supported by Wahoo trainer");
}

void WahooTrainer::setGearNumber(UserConfig* /*config*/)
{
    logInfo("Gear number not supported yet by Wahoo trainer");
}

bool WahooTrainer::canBtleControlConfig(CommsConfigType config) const
{
    return config != CONFIG_BASIC_RESISTANCE;
}

void WahooTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    const BTLEMsgWahoo response(msg);
    if (response.status() != 0) {
        logInfo("Failed to send command {:x} to Wahoo trainer, error: {:x}", response.responseCommand(),
                response.status());
    }
}

void WahooTrainer::sendCommand(int opcode, int a, int b, int c)
{
    BTLEMsgWahoo command(SERVICE_CYCLING_POWER, CHAR_SARIS_POWER, opcode, a, b, c);
    m_device->sendBTLEMsg(command);
}

} // namespace VXCommDeviceFramework
