#include "profiles/VexloCorsaTrainer.h"

#include <cmath>

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "PayloadHelper.h"
#include "UserConfig.h"
#include "profiles/ANTMsgVexlo.h"
#include "profiles/AntMsgVexloCorsa.h"

namespace VXCommDeviceFramework {

namespace {
constexpr float kKmhPerMs = 3.6F;
constexpr float kMaxSlope = 20.0F; // %
} // namespace

void VexloCorsaTrainer::incomingAntMsg(const ANTMsg& msg)
{
    const AntMsgVexloCorsa page(msg);
    switch (msg.pageId()) {
    case 2:
        m_device->setSensorValue(SENSOR_SPEED, page.speed());
        return;
    case 4:
        m_device->setSensorValue(SENSOR_CADENCE, static_cast<float>(page.cadence()));
        return;
    case 7:
        m_device->setSensorValue(SENSOR_POWER, page.power());
        return;
    case 9:
        return;
    case 16:
        m_device->setFirmwareVersion(page.version());
        return;
    case 80: {
        const int maker = msg.manufacturerTrainer();
        const int model = msg.modelTrainer();
        if (maker != kManufacturer) {
            logTraceHere("Manufacturer received for Vexlo trainer device {:04x} on channel {}: {} {}",
                         m_device->deviceId(), msg.channel(), ANTManufacturer::manufacturerName(maker),
                         ANTManufacturer::modelName(maker, model, CATEGORY_TRAINER));
        }
        m_device->updateManufacturer(maker, model);
        return;
    }
    case 81: {
        const ANTMsgVexlo product(msg);
        m_device->setSerialNumber(product.serialNumberCorsa());
        return;
    }
    default:
        VexloPrivateTrainer::incomingAntMsg(msg);
        return;
    }
}

void VexloCorsaTrainer::sendCommand(int type, int value)
{
    const auto guard = m_device->makerSecrets().maintenanceGuard;
    if (!guard) {
        logWarning("Corsa {:04x}: command page {} unavailable, its guard is not configured", m_device->deviceId(),
                   type);
        return;
    }
    AntMsgVexloCorsa page(type, value, *guard);
    m_device->sendANTMsg(page);
}

void VexloCorsaTrainer::setSlope(UserConfig* config)
{
    // The trainer takes whole percent in 0.01 % units: the slope is held at +-20 %, rounded by
    // adding 0.5 and cutting toward zero (-3.6 % gives -3 %), then scaled.
    const float slope = PayloadHelper::clamp(config->getConfigValue(CONFIG_SLOPE), -kMaxSlope, kMaxSlope);
    const auto percent = static_cast<int>(std::trunc(slope + 0.5F));
    sendCommand(AntMsgVexloCorsa::kSlope, percent * 100);
}

void VexloCorsaTrainer::setWindSpeed(UserConfig* config)
{
    sendCommand(AntMsgVexloCorsa::kWindSpeed,
                PayloadHelper::round(config->getConfigValue(CONFIG_WIND_SPEED) * kKmhPerMs));
}

void VexloCorsaTrainer::setRollingCoefficent(UserConfig* config)
{
    sendCommand(AntMsgVexloCorsa::kRolling,
                PayloadHelper::round(config->getConfigValue(CONFIG_TRACK_RESISTANCE) * 1000.0F));
}

void VexloCorsaTrainer::setDraftingFactor(UserConfig* config)
{
    // Its own page, so a drafting change never overwrites the rolling resistance.
    sendCommand(AntMsgVexloCorsa::kDrafting,
                PayloadHelper::round(config->getConfigValue(CONFIG_WIND_DRAFTING) * 1000.0F));
}

void VexloCorsaTrainer::setUserWeight(UserConfig* config)
{
    sendCommand(AntMsgVexloCorsa::kWeight, PayloadHelper::round(config->getConfigValue(CONFIG_BIKE_WEIGHT) +
                                                                config->getConfigValue(CONFIG_USER_WEIGHT)));
}

void VexloCorsaTrainer::setBikeWeigth(UserConfig* config)
{
    setUserWeight(config);
}

} // namespace VXCommDeviceFramework
