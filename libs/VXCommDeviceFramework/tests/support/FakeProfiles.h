/*
 * Supplies profiles whose activity can be checked as text, and a factory that hands them out by
 * kind or device type. A device asks the factory for a profile, the registered maker builds it
 * with a raw pointer back to that device and a share of the common ProfileLog, and incoming
 * messages then end up as log lines and sensor values. The log also counts living profiles, which
 * lets a test see that a replaced or dropped profile was really destroyed. Since profiles keep
 * only a raw device pointer, the device has to outlive them.
 */
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ANTDevice.h"
#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "IANTProfile.h"
#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"
#include "ProfileFactory.h"
#include "UserConfig.h"

namespace VXCommDeviceFramework::test {

/// What the fake profiles did, as text, in order; shared by every profile of a test.
class ProfileLog {
public:
    void add(std::string line)
    {
        std::lock_guard guard(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> take()
    {
        std::lock_guard guard(m_mutex);
        // Moves the lines out and leaves the list empty, so each line is returned once.
        return std::exchange(m_lines, {});
    }
    std::atomic<int> alive{0}; ///< profiles not yet destroyed

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

/// A Bluetooth LE profile; controllable when it accepts any item. Reports byte 1 of a
/// notification as heart rate, and answers a target power with a write (command 0x05).
class FakeBtleProfile final : public IBTLEProfile, public IDevProfileControllable {
public:
    FakeBtleProfile(ANTDevice* device, std::shared_ptr<ProfileLog> log, std::string name,
                    std::set<CommsConfigType> accepts)
        : m_device(device), m_log(std::move(log)), m_name(std::move(name)), m_accepts(std::move(accepts))
    {
        // Goes through the member, because the parameter of the same purpose has been moved from
        // and is null by now.
        ++m_log->alive;
    }
    ~FakeBtleProfile() override { --m_log->alive; }

    void incomingBtleMsg(const BTLEMsg& msg) override
    {
        m_log->add(m_name + " rx " + msg.toString());
        // A message without a byte 1 is logged but sets no sensor value. With the bytes 00 48 the
        // heart rate becomes 72.
        if (const auto value = msg.u8(1)) {
            m_device->setSensorValue(SENSOR_HR, static_cast<int>(*value));
        }
    }
    void init() override { m_log->add(m_name + " init"); }
    void setTargetPower(UserConfig* config) override
    {
        const float watts = config->getConfigValue(CONFIG_TARGET_POWER);
        m_log->add(m_name + " power " + std::to_string(static_cast<int>(watts)));
        // Drops the fraction. The configured power must lie between 0 and 65535, as converting a
        // float outside that range is undefined.
        const auto value = static_cast<std::uint16_t>(watts);
        // Low byte first: 300 W is 0x012C and is written as 05 2C 01.
        const std::uint8_t bytes[] = {0x05, static_cast<std::uint8_t>(value & 0xFF),
                                      static_cast<std::uint8_t>(value >> 8)};
        BTLEMsg write(SERVICE_DEZEDOZ_MACHINE, CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, bytes, 3, false);
        m_device->sendBTLEMsg(write);
    }
    void setBasicResistance(UserConfig*) override { m_log->add(m_name + " resistance"); }
    void setAerodynamicCoefficent(UserConfig*) override { m_log->add(m_name + " wind coefficient"); }
    void setRollingCoefficent(UserConfig*) override { m_log->add(m_name + " rolling"); }
    void setSlope(UserConfig*) override { m_log->add(m_name + " slope"); }
    void setWindSpeed(UserConfig*) override { m_log->add(m_name + " wind speed"); }
    void setDraftingFactor(UserConfig*) override { m_log->add(m_name + " drafting"); }
    void setUserWeight(UserConfig*) override { m_log->add(m_name + " user weight"); }
    void setBikeWeigth(UserConfig*) override { m_log->add(m_name + " bike weight"); }
    void setWheelDiameter(UserConfig*) override { m_log->add(m_name + " wheel"); }
    void setGearRatio(UserConfig*) override { m_log->add(m_name + " gear ratio"); }
    void setGearNumber(UserConfig*) override { m_log->add(m_name + " gear"); }
    // Only the items given at construction count. The setters above do not check this, so they log
    // even for an item that is not accepted.
    bool canBtleControlConfig(CommsConfigType config) const override { return m_accepts.contains(config); }

private:
    ANTDevice* m_device;
    std::shared_ptr<ProfileLog> m_log;
    std::string m_name;
    std::set<CommsConfigType> m_accepts;
};

/// A Bluetooth LE profile that only listens.
class FakeSensorProfile final : public IBTLEProfile {
public:
    FakeSensorProfile(ANTDevice* device, std::shared_ptr<ProfileLog> log, std::string name)
        : m_device(device), m_log(std::move(log)), m_name(std::move(name))
    {
        ++m_log->alive;
    }
    ~FakeSensorProfile() override { --m_log->alive; }
    void incomingBtleMsg(const BTLEMsg& msg) override
    {
        m_log->add(m_name + " rx " + msg.toString());
        // Same rule as in the controllable profile: no byte 1, no value.
        if (const auto value = msg.u8(1)) {
            m_device->setSensorValue(SENSOR_HR, static_cast<int>(*value));
        }
    }

private:
    ANTDevice* m_device;
    std::shared_ptr<ProfileLog> m_log;
    std::string m_name;
};

/// An ANT profile; `handOver` (if set) runs on the first message, from inside the handling.
class FakeAntProfile final : public IANTProfile {
public:
    FakeAntProfile(ANTDevice* device, std::shared_ptr<ProfileLog> log, std::string name)
        : m_device(device), m_log(std::move(log)), m_name(std::move(name))
    {
        ++m_log->alive;
    }
    ~FakeAntProfile() override
    {
        --m_log->alive;
        // Written to the shared log, which outlives the profile. Its place among the other lines
        // shows whether a replacement was made before or after the old profile went.
        m_log->add(m_name + " destroyed");
    }
    void incomingAntMsg(const ANTMsg& msg) override
    {
        m_log->add(m_name + " rx page " + std::to_string(msg.pageId()));
        if (handOver) {
            // The function is moved into a local first, so it runs once only and stays alive even
            // if it destroys this profile. For the same reason nothing after the call may touch a
            // member.
            auto next = std::exchange(handOver, {});
            next(*m_device, msg);
        }
    }
    void incomingAntValue(int valueType, int value) override
    {
        m_log->add(m_name + " value " + std::to_string(valueType) + " " + std::to_string(value));
    }
    // Goes straight to the device and leaves no line in the log, unlike the overload above.
    void incomingAntValue(CommsSensorType sensor, float value) override { m_device->setSensorValue(sensor, value); }
    int period() const override { return 8070; }
    int manufacturer() const override { return 0; }
    int manufacturerPageId() const override { return 80; }

    // Set by a test to replace the profile, or change the device otherwise, in the middle of
    // message handling.
    std::function<void(ANTDevice&, const ANTMsg&)> handOver;

private:
    ANTDevice* m_device;
    std::shared_ptr<ProfileLog> m_log;
    std::string m_name;
};

/// Builds fake profiles for the kinds and device types it was told about.
class FakeProfileFactory final : public ProfileFactory {
public:
    using BtleMaker = std::function<std::unique_ptr<IBTLEProfile>(ANTDevice*)>;
    using AntMaker = std::function<std::unique_ptr<IANTProfile>(ANTDevice*)>;

    std::unique_ptr<IANTProfile> createAntProfile(int deviceType, ANTDevice* facade, int) const override
    {
        const auto found = ant.find(deviceType);
        // An unregistered type yields null. The lookup uses `find` because `operator[]` would
        // insert an empty maker and is not available in a const method.
        return found == ant.end() ? nullptr : found->second(facade);
    }
    std::unique_ptr<IBTLEProfile> createBtleProfile(BtleProfileId kind, ANTDevice* facade) const override
    {
        const auto found = btle.find(kind);
        return found == btle.end() ? nullptr : found->second(facade);
    }

    // Filled by the test before a device asks for a profile. The key decides which maker runs, and
    // registering a key again replaces the earlier maker.
    std::map<BtleProfileId, BtleMaker> btle;
    std::map<int, AntMaker> ant;
};

} // namespace VXCommDeviceFramework::test
