/*
 * Queries the bike for its state, sends it the weights, and handles three kinds of notification:
 * buttons, analog triggers and configuration replies. init sends the queries, and the answers
 * return through incomingBtleMsg to configReply, which logs them or hands gear and firmware
 * replies to their own methods. Button states pass through acts, which uses m_pressed to let one
 * click act once. Target power and ERG changes are published as sensor values on the device; the
 * config itself is only read here.
 */
#include "profiles/StagesTrainer.h"

#include <array>
#include <utility>

#include "ANTDevice.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgStages.h"

namespace VXCommDeviceFramework {

namespace {

constexpr float kButtonStep = 5.0F;
constexpr float kMaxWeight = 655.35F;

struct Button {
    std::uint16_t mask;
    const char* name;
};
// buttons() walks this table in order, so when one message reports several buttons they are
// handled from L1 to D2. An entry needs its own mask bit, because the same mask tracks the press
// in m_pressed.
constexpr std::array<Button, 14> kButtons{{{STAGES_L1, "L1"},
                                           {STAGES_L2, "L2"},
                                           {STAGES_L3, "L3"},
                                           {STAGES_R1, "R1"},
                                           {STAGES_R2, "R2"},
                                           {STAGES_R3, "R3"},
                                           {STAGES_A1, "A1"},
                                           {STAGES_A2, "A2"},
                                           {STAGES_B1, "B1"},
                                           {STAGES_B2, "B2"},
                                           {STAGES_C1, "C1"},
                                           {STAGES_C2, "C2"},
                                           {STAGES_D1, "D1"},
                                           {STAGES_D2, "D2"}}};

void logButton(int state, const char* name)
{
    switch (state) {
    case STAGES_BUTTON_PRESSED:
        logDebug("StagesTrainer Bike {} button is pressed", name);
        break;
    case STAGES_BUTTON_HOLD:
        logDebug("StagesTrainer Bike {} button is hold", name);
        break;
    default:
        logDebug("StagesTrainer Bike {} button is released", name);
        break;
    }
}

} // namespace

void StagesTrainer::init()
{
    logTraceHere("StagesTrainer::init() {:04x}", m_device->deviceId());
    // Pairs of opcode and option. The battery is asked for twice, since option 0 is the power
    // meter and option 1 the heart rate sensor. A reply may carry another option than its request:
    // power events are requested with 0 and handled in configReply with 2.
    constexpr std::array<std::pair<int, int>, 7> requests{{{ZeroResetOfPowerMeter, 0},
                                                           {BatteryStatus, 0},
                                                           {BatteryStatus, 1},
                                                           {PowerEvents, 0},
                                                           {Gear, 0},
                                                           {FWVersion, 0},
                                                           {BikeStatus, 0}}};
    for (const auto& [opcode, option] : requests) {
        BTLEMsgStagesConfig request(opcode, option, 0);
        m_device->sendBTLEMsg(request);
    }
    m_device->setGearsNumber(kGears);
}

// Sends both weights whichever of them changed, because one command carries the pair. Each is
// limited to 0..655.35 and sent in hundredths, so 75 kg goes out as 7500.
void StagesTrainer::setWeights(const UserConfig& config) const
{
    const int user =
        PayloadHelper::round(PayloadHelper::clamp(config.getConfigValue(CONFIG_USER_WEIGHT), 0, kMaxWeight) * 100.0);
    const int bike =
        PayloadHelper::round(PayloadHelper::clamp(config.getConfigValue(CONFIG_BIKE_WEIGHT), 0, kMaxWeight) * 100.0);
    BTLEMsgStagesConfig command(SetGetUserAndEquipmentWeight, 1, user, bike);
    m_device->sendBTLEMsg(command);
}

bool StagesTrainer::canBtleControlConfig(CommsConfigType config) const
{
    // Matches the setters that do something: apart from the two weight setters, those in the class
    // are empty.
    return config == CONFIG_USER_WEIGHT || config == CONFIG_BIKE_WEIGHT;
}

void StagesTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    // Tested first so that the message text is not built when tracing is off.
    if (logEnabled(LOG_LEVEL_TRACE)) {
        logTraceHere("StagesTrainer msg received: {}", msg.toString());
    }
    switch (msg.characteristicType()) {
    case CHAR_STAGES_BUTTON_STATES:
        buttons(BTLEMsgStagesButtonsTrainer(msg));
        break;
    case CHAR_STAGES_ANALOG_INPUT: {
        const BTLEMsgStagesAnalogInputsTrainer analog(msg);
        if (analog.leftAnalogTrigger() != 0) {
            logDebug("StagesTrainer Bike left analog trigger is pressed with value {}", analog.leftAnalogTrigger());
        }
        if (analog.rightAnalogTrigger() != 0) {
            logDebug("StagesTrainer Bike right analog trigger is pressed with value {}", analog.rightAnalogTrigger());
        }
        break;
    }
    case CHAR_STAGES_DATA:
        configReply(BTLEMsgStagesConfig(msg));
        break;
    default:
        logDebug("StagesTrainer::incomingBtleMsg() unhandled characteristic rx: {}", msg.characteristic());
        break;
    }
}

void StagesTrainer::buttons(const BTLEMsgStagesButtonsTrainer& message)
{
    for (const auto& button : kButtons) {
        // A button the message says nothing about is skipped and keeps its bit in m_pressed.
        const StagesButtonState state = message.buttonState(button.mask);
        if (state == STAGES_BUTTON_NONE) {
            continue;
        }
        // Logged before the acts() filter, so holds and repeated presses show in the log although
        // they trigger nothing.
        logButton(state, button.name);
        // Asked for every reported button, even those without an action below, which keeps
        // m_pressed up to date for all of them.
        if (!acts(button.mask, state)) {
            continue;
        }
        UserConfig* config = m_device->getConfig();
        // Without a config the mode counts as not ERG, so the power buttons do nothing. L3 and R3
        // work in either mode, since they are what switches ERG on.
        const bool erg = config != nullptr && config->mode() == CONTROL_MODE_ERG;
        switch (button.mask) {
        case STAGES_L1:
        case STAGES_R1:
            if (erg) {
                increaseTargetPower();
            }
            break;
        case STAGES_L2:
        case STAGES_R2:
            if (erg) {
                decreaseTargetPower();
            }
            break;
        case STAGES_L3:
        case STAGES_R3:
            changeErgMode();
            break;
        default:
            break;
        }
    }
}

// Remembers a press as a bit in m_pressed until its release. The sequence pressed, pressed, hold,
// released returns true, false, false, false; a release on its own returns true, so a click whose
// press was missed still counts.
bool StagesTrainer::acts(std::uint16_t mask, int state)
{
    if (state == STAGES_BUTTON_PRESSED) {
        if ((m_pressed & mask) != 0) {
            return false; // the same press notified again
        }
        m_pressed = static_cast<std::uint16_t>(m_pressed | mask);
        return true;
    }
    if (state == STAGES_BUTTON_RELEASED) {
        const bool pressSeen = (m_pressed & mask) != 0;
        // Cleared on every release, otherwise the button's next press would be taken for a repeat.
        m_pressed = static_cast<std::uint16_t>(m_pressed & ~mask);
        return !pressSeen;
    }
    return false;
}

void StagesTrainer::increaseTargetPower()
{
    if (UserConfig* config = m_device->getConfig()) {
        // Steps from the target in the config, not from the last value published: at 200 the
        // request is 205. No upper limit is applied here.
        m_device->setSensorValue(SENSOR_TARGET_POWER, config->getConfigValue(CONFIG_TARGET_POWER) + kButtonStep);
    }
}

void StagesTrainer::decreaseTargetPower()
{
    UserConfig* config = m_device->getConfig();
    if (config == nullptr) {
        return;
    }
    const float target = config->getConfigValue(CONFIG_TARGET_POWER);
    // A target below one step is left alone, so the request cannot go negative: 5 becomes 0, while
    // 4 sends nothing.
    if (target >= kButtonStep) {
        m_device->setSensorValue(SENSOR_TARGET_POWER, target - kButtonStep);
    }
}

// Publishes the opposite of the config's current mode. With no config the mode counts as off, so
// the request is 1.
void StagesTrainer::changeErgMode()
{
    UserConfig* config = m_device->getConfig();
    const bool erg = config != nullptr && config->mode() == CONTROL_MODE_ERG;
    m_device->setSensorValue(SENSOR_ERG_MODE, erg ? 0 : 1);
}

void StagesTrainer::configReply(const BTLEMsgStagesConfig& reply)
{
    const int option = reply.option();
    switch (reply.opcode()) {
    case SetGetUserAndEquipmentWeight:
        // Only option 0 is logged as a weight reading; setWeights sends its command with option 1.
        if (option == 0) {
            logDebug("StagesTrainer Config SetGetUserAndEquipmentWeight received with user weight {:.1f} kg and "
                     "equipment weight {:.1f} kg",
                     reply.userWeight(), reply.equipmentWeight());
        }
        break;
    case ZeroResetOfPowerMeter:
        if (option == 1) {
            const int flags = reply.byte(3);
            // Each flag bit tells whether one value is valid. Offsets are fixed, so a clear bit
            // prints 0 without moving the later fields: flags 0x05 show word 4 and dword 8 and
            // zero for the other three.
            const auto field = [&](int bit, std::uint32_t value) { return (flags & bit) != 0 ? value : 0U; };
            logDebug("StagesTrainer Config ZeroResetOfPowerMeter received {}, {}, {}, {}, {}, {}", reply.byte(2),
                     field(0x01, reply.word(4)), field(0x02, reply.word(6)), field(0x04, reply.dword(8)),
                     field(0x08, reply.word(12)), field(0x10, reply.word(14)));
        }
        break;
    case BatteryStatus:
        if (option == 1) {
            logDebug("StagesTrainer Config BatteryStatus ForHeartRateSensor received {}", reply.byte(2));
        } else if (option == 0) {
            logDebug("StagesTrainer Config BatteryStatus ForPowerMeter received {}", reply.byte(2));
        }
        break;
    case PowerEvents:
        if (option == 2) {
            // The same scheme as for the zero reset, but with the flags in byte 2 and values from
            // byte 3 on: flags 0x0C show word 11 and byte 13.
            const int flags = reply.byte(2);
            const auto field = [&](int bit, std::uint32_t value) { return (flags & bit) != 0 ? value : 0U; };
            logDebug("StagesTrainer Config PowerEvents received {}, {}, {}, {}, {}", field(0x01, reply.dword(3)),
                     field(0x02, reply.dword(7)), field(0x04, reply.word(11)), field(0x08, reply.byte(13)),
                     field(0x10, reply.byte(14)));
        }
        break;
    case Gear:
        gearReply(reply);
        break;
    case FWVersion:
        firmwareReply(reply);
        break;
    case BikeStatus:
        if (option == 0) {
            logDebug("StagesTrainer Config BikeStatus received {}, {}, {}, {}", reply.word(2), reply.byte(4),
                     reply.byte(5), reply.byte(6));
        }
        break;
    case ErrorHandling:
        logDebug("StagesTrainer Config ErrorHandling received {}, {}", option, reply.byte(2));
        break;
    default:
        break;
    }
}

void StagesTrainer::gearReply(const BTLEMsgStagesConfig& reply)
{
    // Option 4 is the ERG form of the reply. It carries a target only if bit 0x02 is set, and it
    // returns before the gear report because it holds no gear position.
    if (reply.option() == 4) {
        const bool hasTarget = (reply.byte(2) & 0x02) != 0;
        logDebug("StagesTrainer Config Gear Erg received {}", hasTarget ? reply.word(3) : 0);
        return;
    }
    // Byte 4 holds the rear gear, so a reply too short to contain it must not reach the sensor
    // report at the end.
    if (reply.option() != 1 || !reply.has(4)) {
        return; // no rear gear in it
    }
    const int front = reply.byte(3);
    const int rear = reply.byte(4);
    // The two modes differ in how the field after the gears is read, as a plain word or as a
    // coefficient. This affects the log only.
    if (reply.isGearsMode()) {
        logDebug("StagesTrainer Config Gear received {}, {}, {}, {}, {}, {}", front, rear, reply.word(5), reply.word(7),
                 reply.byte(9), reply.byte(10));
    } else if (reply.isCoefficientMode()) {
        logDebug("StagesTrainer Config Gear received {}, {}, {:.1f}, {}, {}, {}", front, rear, reply.gearsCoefficient(),
                 reply.word(7), reply.byte(9), reply.byte(10));
    }
    // Outside the mode checks, so the rear gear is reported even when the reply is in neither
    // mode. The front gear is only logged.
    m_device->setSensorValue(SENSOR_REAR_GEAR, rear);
}

void StagesTrainer::firmwareReply(const BTLEMsgStagesConfig& reply)
{
    // Option 10 is the power meter's numeric version, which is just logged. Options 2 and 4 bring
    // the left and right version texts; each overwrites the text kept from an earlier reply.
    switch (reply.option()) {
    case 10:
        logDebug("StagesTrainer Config FWVersion ForPowerMeter received {}, {}, {}, {}, {}", reply.byte(2),
                 reply.byte(3), reply.byte(4), reply.word(5), reply.word(7));
        break;
    case 2:
        m_leftVersion = reply.FWPowerMeterVersion();
        logDebug("StagesTrainer Config FWVersion LeftVerbose received {}, {}", reply.word(2), m_leftVersion);
        break;
    case 4:
        m_rightVersion = reply.FWPowerMeterVersion();
        logDebug("StagesTrainer Config FWVersion RigthVerbose received {}, {}", reply.word(2), m_rightVersion);
        break;
    default:
        break;
    }
}

} // namespace VXCommDeviceFramework
