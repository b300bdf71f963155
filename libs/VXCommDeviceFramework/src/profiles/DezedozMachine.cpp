/*
 * Drives a trainer over the Bluetooth machine-control service and turns its measurements into
 * sensor values. init asks for control; once control is granted and the feature characteristic has
 * been read, in either order, commandsPossible schedules sending the mode in force. The setters
 * scale the rider's settings to wire units and clamp them before sending. A refused request is
 * retried after growing delays, and certain status messages start the handshake again. Timer
 * callbacks reach the profile through the shared Scheduled record, which the destructor clears.
 */
#include "profiles/DezedozMachine.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numbers>

#include "ANTDevice.h"
#include "BTLEMsg.h"
#include "CommsLog.h"
#include "CommsLogger.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgFM.h"

namespace VXCommDeviceFramework {

/// What work on the library clock (a retry, the mode in force) needs; the profile marks it dead
/// before it goes away, so work that is already running never touches a destroyed profile (the
/// device outlives the profile).
struct DezedozMachine::Scheduled {
    // Held by a callback while it works and by the destructor while it clears the pointers, so
    // destruction waits for a callback that is already running.
    std::mutex mutex;
    ANTDevice* device = nullptr;
    DezedozMachine* profile = nullptr;
};

namespace {

const std::map<int, std::string>& statusNames()
{
    static const std::map<int, std::string> names{{1, "Success"},
                                                  {2, "Op code not supported"},
                                                  {3, "Invalid parameter"},
                                                  {4, "Operation failed"},
                                                  {5, "Control not permitted"}};
    return names;
}

constexpr int kSuccess = 1;

bool bit(std::uint32_t value, int index)
{
    // The index must stay below 32, as a larger shift of a 32-bit value is undefined.
    return ((value >> index) & 1U) != 0;
}

// Takes only the device, so the retry callback can send the request without touching the profile.
void sendRequestControl(ANTDevice& device)
{
    BTLEMsgFM command(BTLEMsgFM::kRequestControl, 0, 0, 0, 0);
    device.sendBTLEMsg(command);
}

} // namespace

DezedozMachine::DezedozMachine(ANTDevice* device) : device(device), m_scheduled(std::make_shared<Scheduled>())
{
    // The timer callbacks hold only weak references to this record, so a pending timer does not
    // keep it alive.
    m_scheduled->device = device;
    m_scheduled->profile = this;
}

DezedozMachine::~DezedozMachine()
{
    // Cancelling covers the retry timer alone. The zero-delay timer of commandsPossible has no
    // kept handle, so clearing the pointers below is what stops it from reaching this object.
    resetControlRetry();
    std::lock_guard guard(m_scheduled->mutex);
    m_scheduled->device = nullptr;
    m_scheduled->profile = nullptr;
}

std::string DezedozMachine::statusName(int result)
{
    const auto found = statusNames().find(result);
    // An unlisted code is still readable in the log: 9 gives "Status: 9".
    return found != statusNames().end() ? found->second : "Status: " + std::to_string(result);
}

void DezedozMachine::send(int opCode, int a, int b, int c, int d)
{
    BTLEMsgFM command(opCode, a, b, c, d);
    device->sendBTLEMsg(command);
}

void DezedozMachine::requestControl()
{
    // A new handshake starts with no refusals counted and no retry pending. The grant is withdrawn
    // before the request goes out, so that a quick answer is not overwritten by the false.
    resetControlRetry();
    m_controlGranted.store(false);
    send(BTLEMsgFM::kRequestControl);
}

void DezedozMachine::resetControlRetry()
{
    std::lock_guard guard(m_controlMutex);
    m_refusals = 0;
    cancelControlRetryLocked();
}

// The caller must hold m_controlMutex. Clearing the handle keeps the same timer from being
// cancelled twice.
void DezedozMachine::cancelControlRetryLocked()
{
    if (m_retryTimer) {
        device->cancelTimer(*m_retryTimer);
        m_retryTimer.reset();
    }
}

void DezedozMachine::controlRefused()
{
    // Refusals arrive on the Bluetooth thread while init or a status may restart the handshake
    // from another thread: the count and the pending timer change together, under the lock.
    std::lock_guard guard(m_controlMutex);
    // A further refusal replaces the pending retry, so at most one is waiting at a time.
    cancelControlRetryLocked();
    ++m_refusals;
    // Past the limit no timer is set; the count starts again only through resetControlRetry, on a
    // new handshake or a grant.
    if (m_refusals > kMaxControlRetries) {
        logWarning("Device {:04x} refused control {} times; waiting for a reset", device->deviceId(), m_refusals - 1);
        return;
    }
    // Refusals 1 to 5 multiply the first delay by 1, 2, 4, 8 and 16. Later ones stay at 16, and
    // kLongestRetryDelay caps the result in any case.
    const int doublings = std::min(m_refusals - 1, 4);
    const auto delay = std::min(kFirstRetryDelay * (1 << doublings), kLongestRetryDelay);
    std::weak_ptr<Scheduled> state = m_scheduled;
    m_retryTimer = device->addTimer(delay, [state] {
        if (auto retry = state.lock()) {
            std::lock_guard retryGuard(retry->mutex);
            if (retry->device != nullptr) {
                sendRequestControl(*retry->device);
            }
        }
    });
}

void DezedozMachine::commandsPossible()
{
    // Called after the feature read and after the grant; whichever comes second gets past this
    // check.
    if (!m_featuresKnown.load() || !m_controlGranted.load()) {
        return;
    }
    // Through the device's path for a changed item, so the trainer gets what a change would send
    // it (and the power average restarts with a target), on the timer thread where those changes
    // are sent: a target the rider changes meanwhile is read after this one, never overwritten by it.
    std::weak_ptr<Scheduled> state = m_scheduled;
    device->addTimer(std::chrono::milliseconds{0}, [state] {
        if (auto scheduled = state.lock()) {
            std::lock_guard guard(scheduled->mutex);
            if (scheduled->profile != nullptr) {
                scheduled->device->sendModeInForce(*scheduled->profile);
            }
        }
    });
}

void DezedozMachine::init()
{
    logTraceHere("DezedozMachine::init() {:04x}", device->deviceId());
    requestControl();
}

void DezedozMachine::setTargetPower(UserConfig* config)
{
    send(BTLEMsgFM::kSetTargetPower,
         PayloadHelper::clampRound(config->getConfigValue(CONFIG_TARGET_POWER), static_cast<float>(minPower.load()),
                                   static_cast<float>(maxPower.load())));
}

void DezedozMachine::setBasicResistance(UserConfig* config)
{
    send(BTLEMsgFM::kSetTargetResistance,
         PayloadHelper::clampRound(config->getConfigValue(CONFIG_BASIC_RESISTANCE) * 10.0F,
                                   static_cast<float>(minResistance.load()) * 10.0F,
                                   static_cast<float>(maxResistance.load()) * 10.0F));
}

void DezedozMachine::setSimulationParameter(UserConfig* config)
{
    // Wind goes out in thousandths, so 2.5 becomes 2500; the limits are those of a signed 16-bit
    // field.
    const int wind =
        PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_SPEED) * 1000.0F, -32768.0F, 32767.0F);
    // The grade field is 16 bits; a grade beyond it is held at its end rather than wrapped.
    const int grade = PayloadHelper::clampRound(config->getConfigValue(CONFIG_SLOPE) * 100.0F, -32768.0F, 32767.0F);
    // Rolling resistance goes out in ten-thousandths, so 0.004 becomes 40; the one-byte limit of
    // 255 is reached at 0.0255.
    const int rolling =
        PayloadHelper::clampRound(config->getConfigValue(CONFIG_TRACK_RESISTANCE) * 10000.0F, 0.0F, 255.0F);
    const int coefficient =
        PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_COEFFICIENT) * 100.0F, 0.0F, 255.0F);
    send(BTLEMsgFM::kSetSimulation, wind, grade, rolling, coefficient);
}

void DezedozMachine::setSlope(UserConfig* config)
{
    setSimulationParameter(config);
    // A trainer with an inclination target gets the grade a second time, in tenths: a slope of 4.5
    // is 450 in the simulation command and 45 here, if the reported range allows it.
    if (inclinationTargetSupported) {
        send(BTLEMsgFM::kSetTargetInclination, PayloadHelper::clampRound(config->getConfigValue(CONFIG_SLOPE) * 10.0F,
                                                                         static_cast<float>(minInclination.load()),
                                                                         static_cast<float>(maxInclination.load())));
    }
}

void DezedozMachine::setWheelDiameter(UserConfig* config)
{
    // Converts a diameter in metres to a circumference in tenths of a millimetre: 0.7 gives about
    // 21991. The clamp below keeps the value within 16 unsigned bits.
    const double circumference =
        static_cast<double>(config->getConfigValue(CONFIG_WHEEL_DIAMETER)) * std::numbers::pi * 10000.0;
    const int value = PayloadHelper::round(std::clamp(circumference, 0.0, 65535.0));
    logTraceHere("Wheel circumference: {}", value);
    send(BTLEMsgFM::kSetWheelCircumference, value);
}

bool DezedozMachine::canBtleControlConfig(CommsConfigType config) const
{
    switch (config) {
    case CONFIG_TARGET_POWER:
        return powerTargetSupported;
    case CONFIG_BASIC_RESISTANCE:
        return resistanceTargetSupported;
    // The wind, slope and track settings share one answer because they all depend on the
    // simulation feature.
    case CONFIG_WIND_COEFFICIENT:
    case CONFIG_WIND_SPEED:
    case CONFIG_WIND_DRAFTING:
    case CONFIG_SLOPE:
    case CONFIG_TRACK_RESISTANCE:
        return simulationSupported;
    case CONFIG_WHEEL_DIAMETER:
        return wheelCircumferenceSupported;
    default:
        return false;
    }
}

void DezedozMachine::applySpecificCapabilities()
{
    // Replaces what the trainer advertised with the device's custom parameters. It has to run
    // after the feature bits are stored and before the capabilities are published.
    if (!device->hasCustomParameters()) {
        return;
    }
    // Each flag is overridden only when its own parameter is present; otherwise the advertised
    // value stays.
    if (device->hasSimulationSupportedParam()) {
        simulationSupported = device->isSimulationSupported();
    }
    if (device->hasERGSupportedParam()) {
        powerTargetSupported = device->isERGSupported();
    }
}

void DezedozMachine::incomingBtleMsg(const BTLEMsg& msg)
{
    // The level is tested first so that the message text is not built for every notification when
    // it would not be logged.
    if (CommsLogger::logLevel() <= 1) {
        logDebug("FM {:04x} rx: {}", device->deviceId(), msg.toString());
    }
    switch (msg.characteristicType()) {
    case CHAR_INDOOR_BIKE_DATA:
        incomingIndoorBikeData(msg);
        break;
    case CHAR_DEZEDOZ_MACHINE_FEATURE:
        incomingFeature(msg);
        break;
    case CHAR_INCLINATION_RANGE:
    case CHAR_RESISTANCE_RANGE:
    case CHAR_POWER_RANGE: {
        const auto low = msg.s16(0);
        const auto high = msg.s16(2);
        // Both ends must be present before either is stored, so a short message leaves the former
        // range whole.
        if (!low || !high) {
            logWarning("Short range characteristic dropped: {}", msg.toString());
            return;
        }
        const auto type = msg.characteristicType();
        std::atomic<std::int32_t>& min = type == CHAR_INCLINATION_RANGE  ? minInclination
                                         : type == CHAR_RESISTANCE_RANGE ? minResistance
                                                                         : minPower;
        std::atomic<std::int32_t>& max = type == CHAR_INCLINATION_RANGE  ? maxInclination
                                         : type == CHAR_RESISTANCE_RANGE ? maxResistance
                                                                         : maxPower;
        const char* what = type == CHAR_INCLINATION_RANGE  ? "inclination"
                           : type == CHAR_RESISTANCE_RANGE ? "resistance"
                                                           : "power";
        min.store(*low);
        // A maximum of 0 or less is ignored and the former one stays, while the minimum is taken
        // as sent.
        if (*high > 0) {
            max.store(*high);
        }
        logDebug("FTMS min {} increment {}, max {} {}", what, min.load(), what, max.load());
        break;
    }
    case CHAR_DEZEDOZ_MACHINE_CONTROL_POINT:
        incomingControlPoint(msg);
        break;
    case CHAR_DEZEDOZ_MACHINE_STATUS:
        incomingStatus(msg);
        break;
    default:
        logWarning("Unhandled BTLE msg received in FM: {}",
                   BTLEServices::gattCharacteristicName(msg.characteristicType()));
        break;
    }
}

void DezedozMachine::incomingIndoorBikeData(const BTLEMsg& msg)
{
    const auto flagsField = msg.u16(0);
    if (!flagsField) {
        return;
    }
    const std::uint32_t flags = *flagsField;
    const auto flag = [flags](int index) { return static_cast<std::size_t>(bit(flags, index) ? 1 : 0); };
    // The fields are packed, so each offset adds up the sizes of the fields before it. Bit 0 works
    // the other way round: speed is present when it is clear. Flags 0x0044 mean speed, cadence and
    // power, which puts cadence at 4, power at 6 and the end of power at 8.
    const std::size_t cadenceAt = 2 + 2 * (1 - flag(0)) + 2 * flag(1);
    // The 3 is the width of total distance; the 5 two lines down is that of the expended energy
    // fields.
    const std::size_t resistanceAt = cadenceAt + 2 * flag(2) + 2 * flag(3) + 3 * flag(4);
    const std::size_t powerAt = resistanceAt + 2 * flag(5);
    const std::size_t hrAt = powerAt + 2 * flag(6) + 2 * flag(7) + 5 * flag(8);

    if (!bit(flags, 0)) {
        if (const auto speed = msg.u16(2)) {
            // Converts hundredths of km/h to m/s: 3600 is 36 km/h and gives 10.
            device->setSensorValue(SENSOR_SPEED, static_cast<float>(*speed) / 360.0F);
        }
    }
    if (bit(flags, 2)) {
        if (const auto cadence = msg.u16(cadenceAt)) {
            // Cadence comes in half turns per minute, so 180 is 90 rpm.
            device->setSensorValue(SENSOR_CADENCE, static_cast<float>(*cadence) * 0.5F);
        }
    }
    // Instantaneous power is a signed field: a trainer braking below zero sends negative watts.
    if (bit(flags, 6)) {
        if (const auto power = msg.s16(powerAt)) {
            device->setSensorValue(SENSOR_POWER, static_cast<int>(*power));
        }
    }
    if (bit(flags, 9)) {
        if (const auto hr = msg.u8(hrAt)) {
            device->setSensorValue(SENSOR_HR, static_cast<int>(*hr));
        }
    }
    if (bit(flags, 5)) {
        if (const auto resistance = msg.u16(resistanceAt)) {
            logDebug("Resistance level: {}", *resistance);
        }
    }
}

void DezedozMachine::incomingFeature(const BTLEMsg& msg)
{
    const auto features = msg.u32(0);
    const auto targets = msg.u32(4);
    // A short message changes no flag and does not mark the features as known, so it cannot set
    // off any commands.
    if (!features || !targets) {
        logWarning("Short feature characteristic dropped: {}", msg.toString());
        return;
    }
    // These bits come from the second word, which lists the targets that can be set; the first
    // word lists what the trainer measures.
    resistanceTargetSupported = bit(*targets, 2);
    powerTargetSupported = bit(*targets, 3);
    simulationSupported = bit(*targets, 13);
    wheelCircumferenceSupported = bit(*targets, 14);
    // Each of these three measurements is set to 0 only if its feature bit is set; the others stay
    // untouched until bike data carries them.
    if (bit(*features, 1)) {
        device->setSensorValue(SENSOR_CADENCE, 0);
    }
    if (bit(*features, 0)) {
        device->setSensorValue(SENSOR_SPEED, 0);
    }
    if (bit(*features, 14)) {
        device->setSensorValue(SENSOR_POWER, 0);
    }
    // setSlope reads this to decide whether to add the inclination command.
    inclinationTargetSupported = bit(*targets, 1);
    applySpecificCapabilities();
    // Set only after the flags have their final values, because commandsPossible may run on the
    // strength of it.
    m_featuresKnown.store(true);
    device->updateCapabilities(CONFIG_BASIC_RESISTANCE, resistanceTargetSupported);
    device->updateCapabilities(CONFIG_TARGET_POWER, powerTargetSupported);
    device->updateCapabilities(CONFIG_TRACK_RESISTANCE, simulationSupported);
    device->updateCapabilities(CONFIG_SLOPE, simulationSupported);
    device->updateCapabilities(CONFIG_WIND_SPEED, simulationSupported);
    device->updateCapabilities(CONFIG_WIND_DRAFTING, simulationSupported);
    device->updateCapabilities(CONFIG_WHEEL_DIAMETER, wheelCircumferenceSupported);
    logInfo("FM features: simulation({}) target resistance({}) target power({}) cadence({}) speed({}) power({}) "
            "inclination({}) wheel size({})",
            simulationSupported.load(), resistanceTargetSupported.load(), powerTargetSupported.load(),
            bit(*features, 1), bit(*features, 0), bit(*features, 14), bit(*targets, 1), bit(*targets, 14));
    commandsPossible();
}

void DezedozMachine::incomingControlPoint(const BTLEMsg& msg)
{
    const auto op = msg.u8(1);
    const auto resultByte = msg.u8(2);
    // An empty message is dropped here too, since an absent byte 0 never equals the response code.
    if (!op || !resultByte || msg.u8(0) != BTLEMsgFM::kResponseCode) {
        logWarning("Control point message that is no response dropped: {}", msg.toString());
        return;
    }
    // The top bit is masked off, so 0x81 counts as 1, a success.
    const int result = *resultByte & 0x7F;
    switch (*op) {
    case BTLEMsgFM::kSetWheelCircumference:
        logDebug("Device {:04x} set Wheel circumference {}", device->deviceId(), statusName(result));
        // Start follows the answer to the wheel size whether it was accepted or not, so a trainer
        // that rejects the size is still started.
        send(BTLEMsgFM::kStartOrResume);
        break;
    case BTLEMsgFM::kRequestControl:
        logDebug("Device {:04x} Request-Control {}", device->deviceId(), statusName(result));
        if (result == kSuccess) {
            // Any pending retry is dropped before the grant is recorded, so no further request
            // follows a success.
            resetControlRetry();
            m_controlGranted.store(true);
            UserConfig* config = device->getConfig();
            // With a wheel size to send, the start command waits for the answer to it, handled in
            // the case above; otherwise it goes out at once.
            if (wheelCircumferenceSupported.load() && config != nullptr) {
                setWheelDiameter(config);
            } else {
                send(BTLEMsgFM::kStartOrResume);
            }
            commandsPossible();
        } else {
            controlRefused();
        }
        break;
    default:
        if (result != kSuccess) {
            logDebug("Device {:04x} command {:#x} failed. {}", device->deviceId(), *op, statusName(result));
        }
        break;
    }
}

void DezedozMachine::incomingStatus(const BTLEMsg& msg)
{
    const auto status = msg.u8(0);
    if (!status) {
        return;
    }
    switch (*status) {
    // Both codes mean that control is gone, through a reset or a withdrawn permission, so the
    // whole handshake starts again.
    case 0x01:
    case 0xFF:
        requestControl();
        break;
    case 0x08:
        logDebug("Target power changed: {}", msg.toString());
        break;
    case 0x13:
        logTraceHere("Wheel circumference changed: {}", msg.toString());
        break;
    default:
        logTraceHere("Dezedoz machine status {:#x}, msg {}", *status, msg.toString());
        break;
    }
}

} // namespace VXCommDeviceFramework
