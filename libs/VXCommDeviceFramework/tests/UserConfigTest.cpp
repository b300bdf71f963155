/*
 * Checks how the configuration store keeps its items, which control mode an item puts in force,
 * and what a subscribed device is sent. ConfigRecorder plays the device: the store calls its
 * updatedConfig for an item it sends, and the recorder keeps type and value in order of arrival.
 * Given a pointer to the store, the recorder also reads the mode from inside that call, which
 * shows whether the switch came before the delivery. Several tests clear the record, make one call
 * on the store and compare the whole record, so order and repeated items count as well as values.
 */
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "IDevice.h"
#include "UserConfig.h"

using namespace VXCommDeviceFramework;

namespace {

/// A controllable device that records the configuration it receives.
class ConfigRecorder final : public IDevice {
public:
    explicit ConfigRecorder(UserConfig* readBack = nullptr) : m_readBack(readBack) {}
    int getHandler() const override { return 5; }
    std::string getId() const override { return "0005"; }
    void addService(const std::string&) override {}
    void addServiceCharacteristic(std::string, std::string, std::uint8_t) override {}
    void deviceEvent(NativeDeviceEvents, int) override {}
    void incomingMsg(const ANTMsg&) override {}
    void incomingValue(int, int, int) override {}
    void incomingValue(int, CommsSensorType, float) override {}
    void incomingMsg(const BTLEMsg&) override {}
    void updatedConfig(CommsConfigType type, float value) override
    {
        // Stays empty when there is no store to read, so a plain recorder adds nothing to modes.
        std::optional<ControlMode> mode;
        if (m_readBack != nullptr) {
            (void)m_readBack->getConfigValue(type); // a subscriber may read the store from inside
            mode = m_readBack->mode();
        }
        // Taken only after the store has been read, so the recorder does not hold its own lock
        // while it calls back into UserConfig.
        std::lock_guard guard(m_mutex);
        received.emplace_back(type, value);
        if (mode) {
            modes.push_back(*mode);
        }
    }
    int manufacturer() const override { return 0; }
    int modelNumber() const override { return 0; }

    std::vector<std::pair<CommsConfigType, float>> received;
    std::vector<ControlMode> modes; ///< the mode in force as each item arrived (with a store to read)

private:
    // Borrowed, not owned; null turns the reading back off.
    UserConfig* m_readBack;
    std::mutex m_mutex;
};

// A fresh store is in simulation mode and init moves it to ERG, although the defaults include a
// slope, an item that chooses simulation when it goes through setConfigValue.
TEST(UserConfigTest, InitSetsDefaultsAndErgModeButNoTargetPower)
{
    UserConfig config;
    EXPECT_EQ(config.mode(), CONTROL_MODE_SIMULATION);
    config.init();
    EXPECT_EQ(config.mode(), CONTROL_MODE_ERG);
    // An unset item reads as 0.0, just like the default slope, so isConfigSet is what tells never
    // set from set to zero.
    EXPECT_FALSE(config.isConfigSet(CONFIG_TARGET_POWER));
    EXPECT_FLOAT_EQ(config.getConfigValue(CONFIG_TARGET_POWER), 0.0F);
    const std::pair<CommsConfigType, float> defaults[] = {
        {CONFIG_WHEEL_DIAMETER, 0.7F},   {CONFIG_USER_WEIGHT, 75.0F}, {CONFIG_BIKE_WEIGHT, 10.0F},
        {CONFIG_WIND_COEFFICIENT, 0.3F}, {CONFIG_GEAR_RATIO, 1.0F},   {CONFIG_REAR_GEAR, 1.0F},
        {CONFIG_FRONT_GEAR, 1.0F},       {CONFIG_SLOPE, 0.0F},        {CONFIG_BASIC_RESISTANCE, 0.0F},
    };
    for (const auto& [type, value] : defaults) {
        EXPECT_TRUE(config.isConfigSet(type)) << type;
        EXPECT_FLOAT_EQ(config.getConfigValue(type), value) << type;
    }
}

// The steps share one store, so their order matters: an item that chooses no mode is expected to
// show the mode of the step before it. The front gear, for example, follows the basic resistance
// and must leave resistance mode in force.
TEST(UserConfigTest, ItemsChooseTheModeAndOthersLeaveIt)
{
    const std::pair<CommsConfigType, ControlMode> steps[] = {
        {CONFIG_SLOPE, CONTROL_MODE_SIMULATION},
        {CONFIG_USER_WEIGHT, CONTROL_MODE_SIMULATION},
        {CONFIG_BASIC_RESISTANCE, CONTROL_MODE_RESISTANCE},
        {CONFIG_FRONT_GEAR, CONTROL_MODE_RESISTANCE},
        {CONFIG_TARGET_POWER, CONTROL_MODE_ERG},
        {CONFIG_WIND_SPEED, CONTROL_MODE_SIMULATION},
        {CONFIG_TRACK_RESISTANCE, CONTROL_MODE_SIMULATION},
    };
    UserConfig config;
    config.init();
    for (const auto& [type, mode] : steps) {
        config.setConfigValue(type, 2.0F);
        EXPECT_EQ(config.mode(), mode) << type;
    }
}

TEST(UserConfigTest, TheModeAnItemChoosesIsInForceBeforeASubscriberSendsIt)
{
    // A trainer granted control while an item is being sent resends the mode in force after that
    // item's command; finding the mode the item ends, it would take the trainer back to it.
    const std::pair<CommsConfigType, ControlMode> steps[] = {
        {CONFIG_SLOPE, CONTROL_MODE_SIMULATION},
        {CONFIG_BASIC_RESISTANCE, CONTROL_MODE_RESISTANCE},
        {CONFIG_USER_WEIGHT, CONTROL_MODE_RESISTANCE},
        {CONFIG_TARGET_POWER, CONTROL_MODE_ERG},
    };
    UserConfig config;
    config.init();
    ConfigRecorder device(&config);
    // Subscribing can already deliver stored items and so fill modes, which is why each step below
    // starts by clearing it.
    config.subscribeConfigUpdates(&device);
    for (const auto& [type, mode] : steps) {
        device.modes.clear();
        config.setConfigValue(type, 2.0F);
        // A vector of exactly one mode also proves that the item arrived once. The user weight
        // expects resistance mode because the basic resistance was set just before it.
        EXPECT_EQ(device.modes, (std::vector<ControlMode>{mode})) << type;
    }
}

TEST(UserConfigTest, ItemsWithoutNameAreRejectedAndDeviceValuesChangeNoMode)
{
    UserConfig config;
    config.init();
    config.setConfigValue(static_cast<CommsConfigType>(13), 1.0F);
    config.setConfigValue(static_cast<CommsConfigType>(99), 1.0F);
    EXPECT_FALSE(config.isConfigSet(static_cast<CommsConfigType>(13)));
    // A value reported by a device is stored, but the mode stays ERG; the same slope passed to
    // setConfigValue would switch to simulation.
    config.deviceRxConfigValue(CONFIG_SLOPE, 4.0F);
    EXPECT_EQ(config.mode(), CONTROL_MODE_ERG);
    EXPECT_FLOAT_EQ(config.getConfigValue(CONFIG_SLOPE), 4.0F);
}

TEST(UserConfigTest, SubscriberGetsTheRiderSettingsThenTheModeInForceThenEveryChange)
{
    using Items = std::vector<std::pair<CommsConfigType, float>>;
    UserConfig config;
    config.setConfigValue(CONFIG_USER_WEIGHT, 70.0F);
    config.setConfigValue(CONFIG_SLOPE, 3.0F);
    config.setConfigValue(CONFIG_BASIC_RESISTANCE, 20.0F);
    // The last item that chooses a mode wins, so ERG is in force although a slope and a resistance
    // are stored too.
    config.setConfigValue(CONFIG_TARGET_POWER, 150.0F);
    ConfigRecorder device(&config);
    config.subscribeConfigUpdates(&device);
    config.subscribeConfigUpdates(&device); // a duplicate is refused
    // ERG is in force: the stored resistance and slope must not follow the target and take the
    // trainer out of ERG as it connects.
    EXPECT_EQ(device.received, (Items{{CONFIG_USER_WEIGHT, 70.0F}, {CONFIG_TARGET_POWER, 150.0F}}));

    ConfigRecorder climbing;
    config.setConfigValue(CONFIG_SLOPE, 4.0F); // simulation mode from here
    config.subscribeConfigUpdates(&climbing);
    EXPECT_EQ(climbing.received, (Items{{CONFIG_USER_WEIGHT, 70.0F}, {CONFIG_SLOPE, 4.0F}}));
    config.unsubscribeConfigUpdates(&climbing);
    // The device is still subscribed and has received the slope of 4.0 as well, so the record is
    // emptied before the next step.
    device.received.clear();
    config.setConfigValue(CONFIG_USER_WEIGHT, 80.0F);
    config.unsubscribeConfigUpdates(&device);
    config.setConfigValue(CONFIG_USER_WEIGHT, 81.0F);
    // One entry proves three things: the change to 80 arrived, the refused second subscription did
    // not deliver it twice, and 81 came after the device had left.
    EXPECT_EQ(device.received, (std::vector<std::pair<CommsConfigType, float>>{{CONFIG_USER_WEIGHT, 80.0F}}));
}

TEST(UserConfigTest, UpdateValuesSendsTheItemsOfTheModeInForce)
{
    using Items = std::vector<std::pair<CommsConfigType, float>>;
    UserConfig config;
    config.init();
    ConfigRecorder device;
    config.subscribeConfigUpdates(&device);

    device.received.clear();
    config.updateValues(); // ERG without a target power: simulation items
    // The order is part of the check, with the slope last. The drafting, wind speed and track
    // resistance items are sent as 0.0 rather than left out.
    EXPECT_EQ(device.received, (Items{{CONFIG_USER_WEIGHT, 75.0F},
                                      {CONFIG_BIKE_WEIGHT, 10.0F},
                                      {CONFIG_WHEEL_DIAMETER, 0.7F},
                                      {CONFIG_GEAR_RATIO, 1.0F},
                                      {CONFIG_WIND_COEFFICIENT, 0.3F},
                                      {CONFIG_WIND_DRAFTING, 0.0F},
                                      {CONFIG_WIND_SPEED, 0.0F},
                                      {CONFIG_TRACK_RESISTANCE, 0.0F},
                                      {CONFIG_SLOPE, 0.0F}}));
    config.setConfigValue(CONFIG_TARGET_POWER, 200.0F);
    device.received.clear();
    config.updateValues();
    EXPECT_EQ(device.received.back(), (std::pair{CONFIG_TARGET_POWER, 200.0F}));
    // Five items instead of nine: ERG was in force before too, so it is the stored target power
    // that changes the selection. The target comes last, after four others.
    EXPECT_EQ(device.received.size(), 5U);
    config.setConfigValue(CONFIG_BASIC_RESISTANCE, 30.0F);
    device.received.clear();
    config.updateValues();
    // The target power of 200 is still stored, but resistance mode now decides which item closes
    // the list.
    EXPECT_EQ(device.received.back(), (std::pair{CONFIG_BASIC_RESISTANCE, 30.0F}));
    EXPECT_EQ(device.received.size(), 5U);
}

} // namespace
