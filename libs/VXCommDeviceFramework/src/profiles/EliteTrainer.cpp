#include "profiles/EliteTrainer.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/BTLEMsgElite.h"

namespace VXCommDeviceFramework {

namespace {
constexpr int kEliteNetwork = 3;
} // namespace

void EliteTrainer::incomingAntMsg(const ANTMsg& msg)
{
    const int page = msg.pageIdByte();
    if (msg.deviceType() == kPrivateDeviceType) {
        logDebug("Ignoring private Elite page: {:02x} from {:04x}", page, m_device->deviceId());
        return;
    }
    if (page == 80) {
        const int maker = msg.manufacturerTrainer();
        const int model = msg.modelTrainer();
        logTraceHere("Manufacturer received from Elite trainer {:04x} on channel {}: {} {} ({})", m_device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(maker, 0),
                     ANTManufacturer::modelName(maker, model, CATEGORY_TRAINER), model);
        m_device->updateManufacturer(maker, model);
    } else if (page <= 239) {
        ANTPlusTrainer::incomingAntMsg(msg);
    } else {
        logWarning("Unhandled Page ID {:x} in Elite trainer profile", page & 0x7F);
    }
}

int EliteTrainer::period() const
{
    return m_device->antNetwork() == kEliteNetwork ? kElitePeriod : _period;
}

bool EliteTrainer::overBtle() const
{
    return m_device->hasProtocol(PROTOCOL_BTLE);
}

void EliteTrainer::setTargetPower(UserConfig* config)
{
    if (!overBtle()) {
        ANTPlusTrainer::setTargetPower(config);
        return;
    }
    BTLEMsgElite command(CHAR_ELITE_TRAINER_BRAKE, BTLEMsgElite::kTargetPower,
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_TARGET_POWER), 0, 4000));
    m_device->sendBTLEMsg(command);
}

void EliteTrainer::setBasicResistance(UserConfig* config)
{
    if (!overBtle()) {
        ANTPlusTrainer::setBasicResistance(config);
        return;
    }
    sendResistance(config);
}

void EliteTrainer::sendResistance(UserConfig* config)
{
    BTLEMsgElite command(CHAR_ELITE_TRAINER_BRAKE, BTLEMsgElite::kResistance,
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_BASIC_RESISTANCE), 0, 200));
    m_device->sendBTLEMsg(command);
}

void EliteTrainer::setSimulationParameters(UserConfig* config)
{
    if (!m_device->hasCharacteristic(SERVICE_ELITE, CHAR_ELITE_SYSTEM_WEIGHT)) {
        sendResistance(config);
        return;
    }
    // The wind-speed byte is the setting offset by 127, in the setting's own unit.
    BTLEMsgElite command(CHAR_ELITE_TRAINER_BRAKE, BTLEMsgElite::kSimulation,
                         PayloadHelper::clampRound((config->getConfigValue(CONFIG_SLOPE) + 200) * 100, 0, 45000),
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_TRACK_RESISTANCE) / 0.00005F, 0, 254),
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_COEFFICIENT) * 100, 0, 186),
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_SPEED) + 127, 0, 254),
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_WIND_DRAFTING) * 100, 0, 100));
    m_device->sendBTLEMsg(command);
}

void EliteTrainer::setAerodynamicCoefficent(UserConfig* config)
{
    overBtle() ? setSimulationParameters(config) : ANTPlusTrainer::setAerodynamicCoefficent(config);
}

void EliteTrainer::setRollingCoefficent(UserConfig* config)
{
    overBtle() ? setSimulationParameters(config) : ANTPlusTrainer::setRollingCoefficent(config);
}

void EliteTrainer::setSlope(UserConfig* config)
{
    overBtle() ? setSimulationParameters(config) : ANTPlusTrainer::setSlope(config);
}

void EliteTrainer::setWindSpeed(UserConfig* config)
{
    overBtle() ? setSimulationParameters(config) : ANTPlusTrainer::setWindSpeed(config);
}

void EliteTrainer::setDraftingFactor(UserConfig* config)
{
    overBtle() ? setSimulationParameters(config) : ANTPlusTrainer::setDraftingFactor(config);
}

void EliteTrainer::setUserWeight(UserConfig* config)
{
    if (!overBtle()) {
        ANTPlusTrainer::setUserWeight(config);
        return;
    }
    BTLEMsgElite command(CHAR_ELITE_SYSTEM_WEIGHT, BTLEMsgElite::kWeights,
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_USER_WEIGHT), 0, 150),
                         PayloadHelper::clampRound(config->getConfigValue(CONFIG_BIKE_WEIGHT), 0, 50));
    m_device->sendBTLEMsg(command);
}

void EliteTrainer::setBikeWeigth(UserConfig* config)
{
    overBtle() ? setUserWeight(config) : ANTPlusTrainer::setBikeWeigth(config);
}

bool EliteTrainer::canBtleControlConfig(CommsConfigType /*config*/) const
{
    return true;
}

void EliteTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    logWarning("Unhandled BTLE service received in Elite trainer: {}", msg.service());
}

} // namespace VXCommDeviceFramework
