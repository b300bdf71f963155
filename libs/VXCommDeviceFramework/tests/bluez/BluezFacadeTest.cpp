// End to end through the facade on the BlueZ backend: the library's own Bluetooth LE stack over a
// mock org.bluez, as a rider's program uses it (real time: the mock is another process).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BluezBTLEAdapter.h"
#include "BluezCentral.h"
#include "MockBluez.h"
#include "btle/FakeBTLEAdapter.h"
#include "support/RecordingDelegate.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VXCommDevice.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

/// The delegate's events, with a wait for the next one.
class WaitingDelegate final : public test::RecordingDelegate {
public:
    void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                       DeviceCategory category) override
    {
        RecordingDelegate::deviceEventCb(event, handle, name, globalId, category);
        count();
    }
    void newValueCb(CommsSensorType type, float value, int handle) override
    {
        RecordingDelegate::newValueCb(type, value, handle);
        {
            std::lock_guard guard(m_mutex);
            m_values.push_back({type, value, handle});
        }
        count();
    }
    void protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol) override
    {
        RecordingDelegate::protocolEventCb(event, protocol);
        count();
    }
    /// Waits for any event after the `seen`-th, at most `bound` (so the caller can act, e.g.
    /// send another advertisement, when nothing comes); the new count.
    std::size_t waitPast(std::size_t seen, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, bound, [&] { return m_count > seen; });
        return m_count;
    }
    std::optional<float> lastValue(CommsSensorType type, int handle)
    {
        std::lock_guard guard(m_mutex);
        for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
            if (it->type == type && it->handle == handle) {
                return it->value;
            }
        }
        return std::nullopt;
    }

private:
    struct Value {
        CommsSensorType type;
        float value;
        int handle;
    };
    void count()
    {
        {
            std::lock_guard guard(m_mutex);
            ++m_count;
        }
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_count = 0;     // guarded by m_mutex
    std::vector<Value> m_values; // guarded by m_mutex
};

class BluezFacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mock.isRunning());
        mock.addAdapter("hci0");
        central = BluezCentral::create(nullptr);
        ASSERT_NE(central, nullptr);
        VXCommDeviceOptions options;
        options.makeOsWrapper = [central = central] {
            return std::make_unique<test::FakeOsWrapper>(std::make_unique<BluezBTLEAdapter>(central));
        };
        comms = std::make_unique<VXCommDevice>(std::move(options));
        comms->setDelegate(events);
        comms->addProtocol(PROTOCOL_BTLE);
    }
    void TearDown() override
    {
        if (comms) {
            comms->stopScan();
            comms->setDelegate(nullptr);
        }
    }

    /// Repeats `step` (an advertisement, a notification) until `done` holds; false after a bound.
    template <class Step, class Done>
    bool repeatUntil(Step step, Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + test::kEventBound;
        std::size_t seen = 0;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            step();
            seen = events->waitPast(seen, 200ms);
        }
        return true;
    }
    /// Scans until the peripheral named `name` is a device of the library; its handle.
    std::optional<int> find(const std::string& path, const std::string& name)
    {
        comms->startScan();
        std::optional<int> handle;
        std::int16_t rssi = -60;
        repeatUntil(
            [&] {
                mock.updateProperties(path, "org.bluez.Device1", {{"RSSI", sdbus::Variant{--rssi}}});
            },
            [&] {
                for (const int candidate : comms->discoveredDeviceList(CATEGORY_NONE)) {
                    if (comms->getDevBtleName(candidate) == name) {
                        handle = candidate;
                    }
                }
                return handle.has_value();
            });
        return handle;
    }

    test::MockBluez mock; // first: it points the system bus at itself
    std::shared_ptr<BluezCentral> central;
    std::shared_ptr<WaitingDelegate> events = std::make_shared<WaitingDelegate>();
    std::unique_ptr<VXCommDevice> comms;
};

TEST_F(BluezFacadeTest, HeartRateNotificationsReachTheDelegate)
{
    const auto strap = mock.addPeripheral("hci0", "C0:FF:EE:00:18:0D", "HR", "heart-rate");
    const auto handle = find(strap, "HR");
    ASSERT_TRUE(handle.has_value());
    EXPECT_EQ(*handle, 0x180D) << "the handle comes from the address";
    EXPECT_TRUE(comms->isProtocolAvailable(PROTOCOL_BTLE));

    comms->deviceActivate(*handle);
    // The strap notifies once a second; each one is a new measurement of 140 bpm.
    const bool arrived = repeatUntil(
        [&] {
            try {
                mock.notify(strap, "00002a37-0000-1000-8000-00805f9b34fb", {0x00, 140});
            } catch (const sdbus::Error&) {
                // not linked yet
            }
        },
        [&] { return events->lastValue(SENSOR_HR, *handle).has_value(); });
    ASSERT_TRUE(arrived) << ::testing::PrintToString(events->events());
    EXPECT_EQ(events->lastValue(SENSOR_HR, *handle), 140.0F);
}

/// When the rider chooses the target: while the trainer is still being set up (its features
/// unread and control not granted yet, however slowly the machine gets there), or once it measures.
enum class TargetChosen { whileSettingUp, onceItMeasures };

class BluezErgTargetTest : public BluezFacadeTest, public ::testing::WithParamInterface<TargetChosen> {};

TEST_P(BluezErgTargetTest, AnErgTargetReachesTheTrainersControlPoint)
{
    const auto trainer = mock.addPeripheral("hci0", "C0:FF:EE:00:18:26", "Trainer FTMS", "fitness-machine");
    const auto handle = find(trainer, "Trainer FTMS");
    ASSERT_TRUE(handle.has_value());
    comms->deviceActivate(*handle);
    if (GetParam() == TargetChosen::whileSettingUp) {
        comms->setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    } else {
        // Indoor bike data (speed, cadence, power).
        ASSERT_TRUE(repeatUntil(
            [&] {
                try {
                    mock.notify(trainer, "00002ad2-0000-1000-8000-00805f9b34fb",
                                {0x44, 0x00, 0xE8, 0x03, 0xB4, 0x00, 0x64, 0x00});
                } catch (const sdbus::Error&) {
                    // not linked yet
                }
            },
            [&] { return events->lastValue(SENSOR_POWER, *handle).has_value(); }));
        comms->setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    }

    std::vector<Bytes> writes;
    const Bytes target{0x05, 0xFA, 0x00};
    // The control point exists once the trainer is linked; then its writes are read back.
    ASSERT_TRUE(mock.waitUntil([&] {
        writes.clear();
        try {
            const auto controlPoint = mock.characteristicPath(trainer, "00002ad9-0000-1000-8000-00805f9b34fb");
            for (const auto& call : mock.calls(controlPoint, "WriteValue")) {
                writes.push_back(call.front().get<Bytes>());
            }
        } catch (const sdbus::Error&) {
            return false; // not linked yet
        }
        return std::ranges::find(writes, target) != writes.end() &&
               std::ranges::find(writes, Bytes{0x07}) != writes.end();
    })) << ::testing::PrintToString(writes);
    // Control is requested before anything else; start and the 250 W target follow (in the order
    // the trainer's answers allow).
    EXPECT_EQ(writes.front(), Bytes{0x00}) << ::testing::PrintToString(writes);
}

INSTANTIATE_TEST_SUITE_P(Rider, BluezErgTargetTest,
                         ::testing::Values(TargetChosen::whileSettingUp, TargetChosen::onceItMeasures),
                         [](const ::testing::TestParamInfo<TargetChosen>& info) {
                             return info.param == TargetChosen::whileSettingUp ? "WhileSettingUp" : "OnceItMeasures";
                         });

} // namespace
} // namespace VXCommDeviceFramework
