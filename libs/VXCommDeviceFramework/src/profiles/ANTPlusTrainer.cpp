/*
 * Translates between FE-C trainer pages and the device's sensors, capabilities and settings.
 * Received pages enter at incomingAntMsg, which decodes them by page number and updates m_device;
 * the manufacturer page may also swap this profile for a maker's own. Values that arrive already
 * decoded come through incomingAntValue and otherValue instead. In the other direction, each
 * setter reads a UserConfig, a matching builder scales and clamps the values into a page, and send
 * passes it to deliver. Builders for pages 0x30 to 0x33 need the device's control byte and return
 * nothing without it.
 */
#include "profiles/ANTPlusTrainer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "DevProfileFactory.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/ANTMsgTrainer.h"

namespace VXCommDeviceFramework {

namespace {

constexpr int kFecDeviceType = 0x11;

// Makers whose trainers have a profile of their own.
bool hasMakerProfile(int manufacturer)
{
    switch (manufacturer) {
    case 32:
    case 67:
    case 86:
    case 89:
    case 130:
        return true;
    default:
        return false;
    }
}

// The wind coefficient field holds 0.01 kg/m steps up to 0xFE; 0xFF means "not set". A value out of
// range is held at its nearest end (never wrapped into a small coefficient); the fraction is truncated.
int windCoefficientByte(float coefficient)
{
    const double steps = coefficient * 100.0F;
    // NaN would pass through std::clamp unchanged, and converting it to int is undefined, so it is
    // caught first. For ordinary values, 0.255 gives 25.5 steps and is cut to 25, while 3.0 is
    // held at 254.
    if (std::isnan(steps)) {
        return 0;
    }
    return static_cast<int>(std::trunc(std::clamp(steps, 0.0, 254.0)));
}

} // namespace

// ---- incoming pages

void ANTPlusTrainer::incomingAntMsg(const ANTMsg& msg)
{
    const ANTMsgTrainer page(msg);
    const int id = m_device->deviceId();
    switch (msg.pageId()) {
    case 16: {
        const int speed = page.speed();
        const int hr = page.hr();
        logTraceHere("FE data page received from trainer {:04x} on channel {}, speed: {:.1f} m/s, HR: {} bpm", id,
                     msg.channel(), speed < 0 ? -1.0 : speed / 1000.0, hr);
        // A field the trainer marks as not available reads as -1 and is skipped, so the device
        // keeps its earlier value. The other pages that feed sensors follow the same rule. A raw
        // speed of 8500 is stored as 8.5 m/s.
        if (speed >= 0) {
            m_device->setSensorValue(SENSOR_SPEED, static_cast<float>(speed) / 1000.0F);
        }
        if (hr >= 0) {
            m_device->setSensorValue(SENSOR_HR, hr);
        }
        break;
    }
    case 17: {
        const int wheel = page.wheelCircumference();
        // Stored without a filter, so -1 here means that the trainer gave no circumference. The
        // resistance on this page is only logged; SENSOR_BASIC_RESISTANCE is fed from page 48.
        m_lastWheelCircumference = static_cast<float>(wheel);
        const int resistance = page.resistanceLevel();
        logTraceHere("Settings page received from trainer {:04x} on channel {}, wheel: {} cm, resistance: {:.1f}%", id,
                     msg.channel(), wheel, resistance * 0.5);
        break;
    }
    case 21: {
        const int cadence = page.bikeCadence();
        const int power = page.instantaneousPower();
        logTraceHere("Bike data page received from trainer {:04x} on channel {}: cadence {} rpm, power {} W", id,
                     msg.channel(), cadence, power);
        if (power >= 0) {
            m_device->setSensorValue(SENSOR_POWER, static_cast<float>(power));
        }
        if (cadence >= 0) {
            m_device->setSensorValue(SENSOR_CADENCE, static_cast<float>(cadence));
        }
        break;
    }
    case 25:
        trainerPage(msg);
        break;
    case 26:
        logTraceHere("Trainer torque page received from trainer {:04x} on channel {}", id, msg.channel());
        break;
    case 48:
        if (const int resistance = page.basicResistance(); resistance >= 0) {
            // The field counts half percents: 91 means 45.5 %.
            m_device->setSensorValue(SENSOR_BASIC_RESISTANCE, static_cast<float>(resistance) * 0.5F);
        }
        break;
    case 49:
        if (const int target = page.targetPower(); target >= 0) {
            // The field counts quarter watts: 800 means 200 W.
            m_device->setSensorValue(SENSOR_TARGET_POWER, static_cast<float>(target) * 0.25F);
        }
        break;
    case 54: {
        const bool basic = page.basicResistanceSupport();
        const bool power = page.targetPowerSupport();
        const bool simulation = page.simulationSupport();
        logDebug("Capabilities page received from trainer {:04x} on channel {}, basic resistance {}, target power {}, "
                 "simulation {}",
                 id, msg.channel(), basic, power, simulation);
        m_device->updateCapabilities(CONFIG_BASIC_RESISTANCE, basic);
        m_device->updateCapabilities(CONFIG_TARGET_POWER, power);
        // The page has a single simulation bit, so these seven settings become available or
        // unavailable together.
        for (const auto config : {CONFIG_USER_WEIGHT, CONFIG_BIKE_WEIGHT, CONFIG_TRACK_RESISTANCE, CONFIG_SLOPE,
                                  CONFIG_WIND_COEFFICIENT, CONFIG_WIND_SPEED, CONFIG_WIND_DRAFTING}) {
            m_device->updateCapabilities(config, simulation);
        }
        break;
    }
    case 55:
        if (const int ratio = page.gearRatio(); ratio >= 0) {
            // The trainer reports a ratio, not a gear, so the nearest fitting entry of the gear
            // table is looked up.
            m_device->setSensorValue(SENSOR_REAR_GEAR, gearForRatio(ratio));
        }
        break;
    case 70:
        logTraceHere("Request data page received from trainer {:04x} on channel {}", id, msg.channel());
        break;
    case 71:
        logTraceHere("Command status page received from trainer {:04x} on channel {}", id, msg.channel());
        break;
    case 80:
        manufacturerPage(msg);
        break;
    case 81: {
        std::string version = page.swVersion();
        std::string serial = page.productSerialText();
        logTraceHere("Product page received from trainer {:04x} on channel {}, sw version: {}, serial number: {}", id,
                     msg.channel(), version, serial);
        m_device->setFirmwareVersion(std::move(version));
        m_device->setSerialNumber(std::move(serial));
        break;
    }
    case 84:
        logTraceHere("Subfield page received from trainer {:04x} on channel {}", id, msg.channel());
        break;
    default:
        logWarning("Unhandled page ID {:02x} in ANT+ trainer profile ({:02x}-{:04x})", msg.pageIdByte(),
                   msg.deviceType(), id);
        break;
    }
}

void ANTPlusTrainer::trainerPage(const ANTMsg& msg)
{
    const ANTMsgTrainer page(msg);
    const int id = m_device->deviceId();
    const int cadence = page.trainerCadence();
    const int power = page.instantaneousPower();
    logTraceHere("Trainer data page received from trainer {:04x} on channel {}: cadence: {} rpm, power: {} W ({} W)",
                 id, msg.channel(), cadence, page.cumulatedPower(), power);
    if (power >= 0) {
        m_device->setSensorValue(SENSOR_POWER, static_cast<float>(power));
    }
    if (cadence >= 0) {
        m_device->setSensorValue(SENSOR_CADENCE, static_cast<float>(cadence));
    }
    // The bits are independent and several can be set at once: status 5 logs the power calibration
    // request and also handles the user weight. The two calibration bits are only logged; nothing
    // is started for them.
    const int status = page.trainerStatus();
    if ((status & 0x1) != 0) {
        logDebug("Trainer {:04x} needs power calibration", id);
    }
    if ((status & 0x2) != 0) {
        logDebug("Trainer {:04x} needs resistance calibration", id);
    }
    if ((status & 0x4) != 0) {
        logDebug("Trainer {:04x} needs user weight", id);
        // The trainer is asking for the weight, so it is sent at once instead of waiting for the
        // setting to change.
        m_device->sendInfo(CONFIG_USER_WEIGHT);
    }
}

// Decides whether this profile stays in charge. A maker from the list above, other than the one
// this profile already serves, leads to a replacement, and the new profile gets the same page to
// handle. Otherwise the maker and model are recorded on the device here.
void ANTPlusTrainer::manufacturerPage(const ANTMsg& msg)
{
    const int id = m_device->deviceId();
    const int maker = msg.manufacturerTrainer();
    const int model = msg.modelTrainer();
    m_trainerModel = model;
    logDebug("Manufacturer received from trainer {:04x} on channel {}: {} ({}) {} ({})", id, msg.channel(),
             ANTManufacturer::manufacturerName(maker), maker,
             ANTManufacturer::modelName(maker, model, CATEGORY_TRAINER), model);
    // A maker's profile that sees its own page (e.g. with the toggle bit set) never replaces itself.
    if (hasMakerProfile(maker) && maker != manufacturer()) {
        // If the factory has no profile to offer, the result is null and control falls through to
        // updateManufacturer, so the trainer goes on working with this profile.
        if (auto replacement = DevProfileFactory::standard().createAntProfile(kFecDeviceType, m_device, maker)) {
            logTraceHere("Device {:04x} detected as trainer but upgrading to {} trainer", id,
                         ANTManufacturer::manufacturerName(maker));
            // Hands this page to the new profile; this one stays alive until the handling returns.
            m_device->updateProfile(replacement.release(), msg);
            return;
        }
    }
    m_device->updateManufacturer(maker, model);
}

// ---- decoded values

void ANTPlusTrainer::modelReceived(int model)
{
    reportModel("trainer", CATEGORY_TRAINER, model);
}

// Collects values that arrive one at a time. The two halves of the firmware version may come in
// either order, and zero counts as not received yet: main 4 followed by supplemental 12 sets
// "4.12" on the second call, as does the reverse order.
void ANTPlusTrainer::otherValue(int valueType, int value)
{
    switch (valueType) {
    case ANT_VALUE_SW_MAIN:
        m_swVersionMain = value;
        if (m_swVersionSupplemental != 0) {
            setFirmwareFromValues();
        }
        break;
    case ANT_VALUE_SW_SUPPLEMENTAL:
        m_swVersionSupplemental = value;
        if (m_swVersionMain != 0) {
            setFirmwareFromValues();
        }
        break;
    case ANT_VALUE_SERIAL:
        // The cast keeps the bit pattern, so a serial number above 0x7FFFFFFF that arrives as a
        // negative int is restored.
        m_device->setSerialNumber(ANTMsg::serialText(static_cast<std::uint32_t>(value)));
        break;
    default:
        logWarning("ANTPlusTrainer::incomingAntValue() unknown value type received: {}", valueType);
        break;
    }
}

void ANTPlusTrainer::setFirmwareFromValues()
{
    m_device->setFirmwareVersion(fmt::format("{}.{}", m_swVersionMain, m_swVersionSupplemental));
}

void ANTPlusTrainer::incomingAntValue(CommsSensorType sensor, float value)
{
    logTraceHere("ANTPlusTrainer::incomingAntValue({}, {})", static_cast<int>(sensor), value);
    // Values here are passed on without scaling, unlike raw page fields, so they must already be
    // in the sensor's unit. Sensors not listed are logged and dropped.
    switch (sensor) {
    case SENSOR_POWER:
    case SENSOR_SPEED:
    case SENSOR_CADENCE:
    case SENSOR_HR:
    case SENSOR_SIGNAL_STRENGTH:
    case SENSOR_TARGET_POWER:
    case SENSOR_GEAR_RATIO:
    case SENSOR_BASIC_RESISTANCE:
        m_device->setSensorValue(sensor, value);
        break;
    default:
        logWarning("ANTPlusTrainer::incomingAntValue() unknown value type received: {}", static_cast<int>(sensor));
        break;
    }
}

// Returns the first gear, counted from 1, whose ratio is not below the received one. This relies
// on _gear_ratios rising. With a table starting 1.0, 1.5, 2.0, byte 40 means 1.2 and gives gear 2.
// The loop leaves out the last entry, so a ratio above the whole table gives the last gear and the
// result stays within 1 to _gears_number.
int ANTPlusTrainer::gearForRatio(int ratioByte)
{
    const float ratio = static_cast<float>(ratioByte) * 0.03F;
    int gear = 1;
    for (int index = 0; index < _gears_number - 1; ++index) {
        if (!(_gear_ratios[static_cast<std::size_t>(index)] < ratio)) {
            return gear;
        }
        ++gear;
    }
    return gear;
}

// ---- control

void ANTPlusTrainer::init()
{
    logTraceHere("ANTPlusTrainer::init() {:04x}", m_device->deviceId());
    // This count also bounds the lookups in _gear_ratios, so it must not exceed the number of
    // entries in that table.
    m_device->setGearsNumber(_gears_number);
}

void ANTPlusTrainer::setTargetPower(UserConfig* config)
{
    send(targetPowerMsg(config->getConfigValue(CONFIG_TARGET_POWER)));
}

void ANTPlusTrainer::setBasicResistance(UserConfig* config)
{
    send(basicResistanceMsg(config->getConfigValue(CONFIG_BASIC_RESISTANCE)));
}

void ANTPlusTrainer::setAerodynamicCoefficent(UserConfig* config)
{
    // Page 0x32 carries coefficient, wind speed and drafting together. A change to any one of them
    // therefore resends all three from the config, which is why the wind speed and drafting
    // setters end up here.
    send(windResistanceMsg(config->getConfigValue(CONFIG_WIND_COEFFICIENT), config->getConfigValue(CONFIG_WIND_SPEED),
                           config->getConfigValue(CONFIG_WIND_DRAFTING)));
}

void ANTPlusTrainer::setWindSpeed(UserConfig* config)
{
    setAerodynamicCoefficent(config);
}
void ANTPlusTrainer::setDraftingFactor(UserConfig* config)
{
    setAerodynamicCoefficent(config);
}

void ANTPlusTrainer::setRollingCoefficent(UserConfig* config)
{
    // Slope and rolling resistance share page 0x33, so setSlope also comes through here and both
    // values are sent each time.
    send(trackResistanceMsg(config->getConfigValue(CONFIG_SLOPE), config->getConfigValue(CONFIG_TRACK_RESISTANCE)));
}

void ANTPlusTrainer::setSlope(UserConfig* config)
{
    setRollingCoefficent(config);
}

void ANTPlusTrainer::setUserConfig(UserConfig* config)
{
    // Weights, wheel and gear share page 0x37. The five setters below all resend the complete
    // page, so the config must hold sensible values for the fields that did not change too.
    send(userConfigMsg(config->getConfigValue(CONFIG_USER_WEIGHT), config->getConfigValue(CONFIG_BIKE_WEIGHT),
                       config->getConfigValue(CONFIG_WHEEL_DIAMETER), config->getConfigValue(CONFIG_REAR_GEAR)));
}

void ANTPlusTrainer::setUserWeight(UserConfig* config)
{
    setUserConfig(config);
}
void ANTPlusTrainer::setBikeWeigth(UserConfig* config)
{
    setUserConfig(config);
}
void ANTPlusTrainer::setWheelDiameter(UserConfig* config)
{
    setUserConfig(config);
}
void ANTPlusTrainer::setGearRatio(UserConfig* config)
{
    // The ratio is not read from the config: userConfigMsg looks it up in the gear table from
    // CONFIG_REAR_GEAR.
    setUserConfig(config);
}
void ANTPlusTrainer::setGearNumber(UserConfig* config)
{
    setUserConfig(config);
}

bool ANTPlusTrainer::canBtleControlConfig(CommsConfigType /*config*/) const
{
    return false;
}

void ANTPlusTrainer::calibrate()
{
    // Needs no control byte and goes straight to the device, bypassing send and deliver.
    ANTMsg page(0x01, 0, 0, 0, 0, 0);
    m_device->sendANTMsg(page);
}

void ANTPlusTrainer::send(std::optional<ANTMsg> page)
{
    // An empty page means that the builder found no control byte; the request is then dropped, and
    // controlByte has already logged why.
    if (page) {
        deliver(*page);
    }
}

void ANTPlusTrainer::deliver(ANTMsg& page)
{
    m_device->sendANTMsg(page);
}

// The page number serves only the log text. The test is for presence, not value, so a configured 0
// is accepted.
std::optional<int> ANTPlusTrainer::controlByte(int page) const
{
    const auto secret = m_device->secretByte();
    if (!secret) {
        logWarning("Trainer {:04x}: control page {:02x} unavailable, the trainer's control byte is not configured",
                   m_device->deviceId(), page);
    }
    return secret;
}

std::optional<ANTMsg> ANTPlusTrainer::targetPowerMsg(float watts) const
{
    const auto secret = controlByte(0x31);
    if (!secret) {
        return std::nullopt;
    }
    // Quarter watts: 250 W becomes 1000, and 1500 W is held at 1000 W and becomes 4000. The log
    // line shows the requested watts before clamping.
    const int raw = PayloadHelper::round(PayloadHelper::clamp(watts, 0.0F, 1000.0F) * 4.0F);
    logDebug("Setting target power {:.1f} -> {}", watts, raw);
    return ANTMsg(0x31, *secret, raw, 0, 0, 0);
}

std::optional<ANTMsg> ANTPlusTrainer::basicResistanceMsg(float percent) const
{
    const auto secret = controlByte(0x30);
    if (!secret) {
        return std::nullopt;
    }
    // Half percents: 45.5 % becomes 91, and 100 % or more becomes 200.
    return ANTMsg(0x30, *secret, PayloadHelper::clampRound(percent * 2.0F, 0.0F, 200.0F), 0, 0, 0);
}

std::optional<ANTMsg> ANTPlusTrainer::windResistanceMsg(float coefficient, float windSpeed, float drafting) const
{
    const auto secret = controlByte(0x32);
    if (!secret) {
        return std::nullopt;
    }
    const int coefficientByte = windCoefficientByte(coefficient);
    // Converts m/s to km/h and adds 127 so that a negative wind speed fits an unsigned field. 5
    // m/s is 18 km/h and gives 145; -5 m/s gives 109. The clamp keeps the result within 0 to 254,
    // clear of 0xFF.
    const int windByte = PayloadHelper::round(PayloadHelper::clamp(windSpeed * 3.6F, -127.0F, 127.0F) + 127.0F);
    const int draftingByte = PayloadHelper::round(PayloadHelper::clamp(drafting, 0.0F, 1.0F) * 100.0F);
    return ANTMsg(0x32, *secret, coefficientByte, windByte, draftingByte, 0);
}

std::optional<ANTMsg> ANTPlusTrainer::trackResistanceMsg(float slope, float rolling) const
{
    const auto secret = controlByte(0x33);
    if (!secret) {
        return std::nullopt;
    }
    // Steps of 0.01 % with an offset of 200 %, so the field is never negative: a slope of 5 gives
    // 20500, -5 gives 19500 and level road gives 20000.
    const int grade = PayloadHelper::round(PayloadHelper::clamp(slope, -200.0F, 200.0F) * 100.0F + 20000.0F);
    // A rolling coefficient of 0.004 gives 80; the upper limit of 0.0127 gives 254, which still
    // fits one byte below 0xFF.
    const int rollingByte = PayloadHelper::round(PayloadHelper::clamp(rolling, 0.0F, 0.0127F) * 20000.0F);
    return ANTMsg(0x33, *secret, grade, rollingByte, 0, 0);
}

std::optional<ANTMsg> ANTPlusTrainer::userConfigMsg(float userWeight, float bikeWeight, float wheelDiameter,
                                                    float gear) const
{
    // Steps of 0.01 kg: 75 kg becomes 7500. The limit of 655.34 keeps the result at 65534, one
    // below the all-ones value of a 16-bit field.
    const int user = PayloadHelper::round(PayloadHelper::clamp(userWeight, 0.0F, 655.34F) * 100.0F);
    // Steps of 0.05 kg: 10 kg becomes 200.
    const int bike = PayloadHelper::round(PayloadHelper::clamp(bikeWeight, 0.0F, 50.0F) * 20.0F);
    // The diameter is taken in metres and sent in centimetres, so 0.7 becomes 70 and the limit
    // gives 254.
    const int wheel = PayloadHelper::round(PayloadHelper::clamp(wheelDiameter, 0.0F, 2.54F) * 100.0F);
    // Gears count from 1 but the table from 0. The clamp keeps the index valid when the config
    // holds 0 or a gear beyond the table.
    const int gearIndex = std::clamp(PayloadHelper::round(gear), 1, _gears_number);
    // Uses the same 0.03 step that gearForRatio multiplies by; a ratio of 1.5 is sent as 50.
    const int ratio = PayloadHelper::round(_gear_ratios[static_cast<std::size_t>(gearIndex - 1)] / 0.03F);
    logDebug("ANTPlusTrainer Setting user config {:.1f} kg -> {}, {:.1f} kg -> {}, {:.1f} m -> {}, {:.1f} -> {}",
             userWeight, user, bikeWeight, bike, wheelDiameter, wheel, gear, ratio);
    // This page carries 0 where the control pages carry the control byte, so it is built even when
    // none is configured.
    return ANTMsg(0x37, 0, user, bike, wheel, ratio);
}

} // namespace VXCommDeviceFramework
