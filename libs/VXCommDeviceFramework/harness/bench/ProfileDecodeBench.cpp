// Decoding one notification of each profile and delivering its values to the client's
// delegate, through the real device record and value streams. Goal: under 5 us per message
// (the makers' vendor profiles: under 1 us).
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "CommsLogger.h"
#include "Device.h"
#include "DeviceHelper.h"
#include "INativeBTLEDevice.h"
#include "SensorManager.h"
#include "UserConfig.h"
#include "profiles/ANTPlusTrainer.h"
#include "profiles/BTLEMsgKinetic.h"
#include "profiles/DezedozMachine.h"
#include "profiles/HeartRate.h"
#include "profiles/KineticTrainer.h"
#include "profiles/Powermeter.h"
#include "profiles/SpeedCadence.h"
#include "profiles/StagesTrainer.h"
#include "profiles/TacxTrainer.h"
#include "profiles/VexloCorsaTrainer.h"
#include "profiles/VexloMaintenance.h"
#include "profiles/VexloPrivateTrainer.h"
#include "profiles/WattbikeTrainer.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>
#include <VXCommDeviceFramework/MakerSecrets.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

// The virtual clock moves on by this much per message, so a 3 s averaging window spans 12 messages
// however fast the loop really runs.
constexpr std::chrono::milliseconds kNotificationPeriod{250};

// A peripheral that does no work: writes are refused and reads do nothing, so the timings hold
// only decoding and delivery.
class IdlePeripheral final : public INativeBTLEDevice {
public:
    void init() override {}
    bool attach(IDevice&) override { return false; }
    void detach() override {}
    void getAllServices() override {}
    void readCharacteristic(const std::string&, const std::string&) override {}
    void subscribeCharacteristic(const std::string&, const std::string&) override {}
    void indicateCharacteristic(const std::string&, const std::string&) override {}
    bool sendMsg(const BTLEMsg&) override { return false; }
};

// Keeps the client side as cheap as possible. The sum gives the decoded values a visible use, and
// the count feeds the values/msg counter.
class CountingDelegate final : public IVXCommDeviceDelegate {
public:
    void protocolEventCb(CommsProtocolEvents, CommsProtocolId) override {}
    void deviceEventCb(CommsDeviceEvents, int, const std::string&, const std::string&, DeviceCategory) override {}
    void newValueCb(CommsSensorType, float value, int) override
    {
        sum += value;
        ++count;
    }
    float sum = 0.0F;
    long count = 0;
};

/// One active device wired to a value-counting client, as the library wires it.
struct Rig {
    // The helper and the sensor manager get their delegate and configuration before the device is
    // built on the helper and activated, so values have somewhere to go from the start.
    Rig()
    {
        CommsLogger::setLogLevel(6);
        helper.setDelegate(&delegate);
        helper.setUserConfig(&config);
        helper.setSensorManager(&sensors);
        sensors.setDelegate(&delegate);
        sensors.setUserConfig(&config);
        device = std::make_unique<Device>("aa:bb:cc:dd:ee:01", 1, std::make_unique<IdlePeripheral>(), helper);
        device->activate(true);
    }
    ~Rig()
    {
        // Timers end first, so none can fire into a device that is being torn down. The device
        // goes next, while the helper it was built with still exists.
        helper.cancelTimers();
        helper.stopTimers();
        device.reset();
        helper.setDelegate(nullptr);
    }
    // Declared before the sensors and the helper because their initialisers take it, and members
    // are initialised in declaration order.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    CountingDelegate delegate;
    UserConfig config;
    SensorManager sensors{clock};
    DeviceHelper helper{clock};
    std::unique_ptr<Device> device;
};

BTLEMsg btle(BTLECharacteristicUUID characteristic, std::vector<std::uint8_t> bytes)
{
    return BTLEMsg(SERVICE_UNKNOWN, characteristic, bytes.data(), static_cast<int>(bytes.size()), false);
}

template <class Profile>
void run(benchmark::State& state, const std::array<BTLEMsg, 2>& messages, const MakerSecrets& secrets = {})
{
    // The rig and the profile are built before the loop, so their set-up cost isn't timed.
    Rig rig;
    // Set before the profile is constructed, so a profile that needs them finds them from its
    // first use on.
    rig.helper.setMakerSecrets(secrets);
    Profile profile(&rig.device->facade());
    std::size_t next = 0;
    for (auto _ : state) {
        // Sensors notify about four times a second; the power stream averages over its last 3 s.
        rig.clock->advance(kNotificationPeriod);
        profile.incomingBtleMsg(messages[next]);
        // Flips between 0 and 1, so the two messages alternate and the profile doesn't see the
        // same bytes twice in a row.
        next ^= 1U;
    }
    // Gives the sum a use, so the compiler can't drop the additions that lead to it.
    benchmark::DoNotOptimize(rig.delegate.sum);
    state.SetItemsProcessed(state.iterations());
    // Shows whether decoding really delivered something: 2000 values over 1000 iterations give 2,
    // while a profile that rejects its messages would look fast but stay near 0.
    state.counters["values/msg"] =
        benchmark::Counter(static_cast<double>(rig.delegate.count) / static_cast<double>(state.iterations()));
}

template <class Profile>
void runAnt(benchmark::State& state, const std::array<ANTMsg, 2>& pages)
{
    // Same loop as run, but for ANT pages; it sets no secrets and adds no values/msg counter.
    Rig rig;
    Profile profile(&rig.device->facade());
    std::size_t next = 0;
    for (auto _ : state) {
        rig.clock->advance(kNotificationPeriod);
        profile.incomingAntMsg(pages[next]);
        next ^= 1U;
    }
    benchmark::DoNotOptimize(rig.delegate.sum);
    state.SetItemsProcessed(state.iterations());
}

/// A received broadcast page of ANT device type `deviceType`.
ANTMsg antPage(const std::array<std::uint8_t, 8>& page, std::uint8_t deviceType)
{
    // The 8 page bytes go to positions 1 to 8 and the device type to position 12. Position 0 and
    // positions 9 to 11 stay zero.
    std::array<std::uint8_t, 13> raw{};
    std::copy(page.begin(), page.end(), raw.begin() + 1);
    raw[12] = deviceType;
    return ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size()));
}

void HeartRateMeasurement(benchmark::State& state)
{
    // Flags 0x00 mean the rate is a single byte, so these are 72 and 73 beats per minute.
    run<HeartRate>(state,
                   {btle(CHAR_HEART_RATE_MEASUREMENT, {0x00, 72}), btle(CHAR_HEART_RATE_MEASUREMENT, {0x00, 73})});
}

void SpeedCadenceMeasurement(benchmark::State& state)
{
    // Flags 0x03 announce wheel and crank data, low byte first. From the first message to the
    // second the wheel makes 3 turns while its time goes from 1024 to 3072, which is 2 s in units
    // of 1/1024 s; the crank makes 1 turn in 1024 units, or 60 rpm.
    run<SpeedCadence>(state, {btle(CHAR_CSC_MEASUREMENT, {0x03, 100, 0, 0, 0, 0x00, 0x04, 10, 0, 0x00, 0x04}),
                              btle(CHAR_CSC_MEASUREMENT, {0x03, 103, 0, 0, 0, 0x00, 0x0C, 11, 0, 0x00, 0x08})});
}

void CyclingPowerMeasurement(benchmark::State& state)
{
    // Flags 0x0030 announce wheel and crank data after the power, which is 200 W and then 210 W.
    // Wheel time counts in 1/2048 s here, so the step of 1024 is half a second for 2 turns; crank
    // time counts in 1/1024 s, so the same step is a full second for 1 turn.
    run<Powermeter>(
        state,
        {btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x30, 0x00, 0xC8, 0x00, 10, 0, 0, 0, 0x00, 0x04, 5, 0, 0x00, 0x04}),
         btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x30, 0x00, 0xD2, 0x00, 12, 0, 0, 0, 0x00, 0x08, 6, 0, 0x00, 0x08})});
}

void IndoorBikeData(benchmark::State& state)
{
    // Flags 0x0044 add cadence and power to the speed. 0x0FA0 is 4000, or 40.00 km/h; 0xB4 is 180
    // half-turns, or 90 rpm; 0xC8 is 200 W. The second message is slightly higher in all three.
    run<DezedozMachine>(state, {btle(CHAR_INDOOR_BIKE_DATA, {0x44, 0x00, 0xA0, 0x0F, 0xB4, 0x00, 0xC8, 0x00}),
                                btle(CHAR_INDOOR_BIKE_DATA, {0x44, 0x00, 0xA4, 0x0F, 0xB6, 0x00, 0xCA, 0x00})});
}

void AntPowerOnlyPage(benchmark::State& state)
{
    // Only the event count in byte 1 differs between the pages. Cadence is 90 in byte 3, and power
    // is 200 W in bytes 6 and 7, low byte first.
    runAnt<Powermeter>(
        state, {antPage({0x10, 0, 0xFF, 90, 0, 0, 200, 0}, 0x0B), antPage({0x10, 1, 0xFF, 90, 0, 0, 200, 0}, 0x0B)});
}

/// FE-C Specific Trainer Data (page 25): cadence, accumulated and instantaneous power.
std::array<std::uint8_t, 8> trainerPage(std::uint8_t event)
{
    // Accumulated power stays at 0x2710, or 10000, while instantaneous power is 200 W plus the
    // event number. Callers pass 0 and 1; from 56 on the low power byte would wrap, as 200 + 56 =
    // 256.
    return {0x19, event, 90, 0x10, 0x27, static_cast<std::uint8_t>(0xC8 + event), 0x00, 0x30};
}

void FecTrainerPage(benchmark::State& state)
{
    runAnt<ANTPlusTrainer>(state, {antPage(trainerPage(0), 0x11), antPage(trainerPage(1), 0x11)});
}

/// The same page tunnelled in a complete ANT frame on the Tacx notification characteristic.
void TacxTunnelledFrame(benchmark::State& state)
{
    std::array<BTLEMsg, 2> frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Length 0x09 counts the channel byte and the 8 page bytes, but not the sync, length and
        // message id bytes or the checksum.
        std::vector<std::uint8_t> frame{0xA4, 0x09, 0x4E, 0x00};
        const auto page = trainerPage(static_cast<std::uint8_t>(i));
        frame.insert(frame.end(), page.begin(), page.end());
        // XOR of all bytes before it, sync byte included, so it has to be computed after the page
        // is inserted and before it is appended itself. The finished frame has 4 + 8 + 1 = 13
        // bytes.
        std::uint8_t checksum = 0;
        for (const auto byte : frame) {
            checksum ^= byte;
        }
        frame.push_back(checksum);
        frames[i] = BTLEMsg(SERVICE_TACX, CHAR_TACX_NOTIFICATION, frame.data(), static_cast<int>(frame.size()), false);
    }
    run<TacxTrainer>(state, frames);
}

// The makers' vendor profiles.

void WattbikeReplies(benchmark::State& state)
{
    // The temporary arrays live until the end of this whole statement, so the pointers taken from
    // them stay valid throughout the run.
    run<WattbikeTrainer>(
        state, {BTLEMsg(SERVICE_WATTBIKE, CHAR_WATTBIKE_DATA,
                        std::array<std::uint8_t, 7>{0x01, 0x03, 0xBA, 0x00, 0x2C, 0x01, 0x00}.data(), 7, false),
                BTLEMsg(SERVICE_WATTBIKE, CHAR_WATTBIKE_DATA,
                        std::array<std::uint8_t, 5>{0x02, 0x03, 0xB6, 0x07, 0x00}.data(), 5, false)});
}

void StagesGearReply(benchmark::State& state)
{
    // Only the rear gear byte changes between the two replies, so each message brings a gear
    // change.
    const auto gear = [](std::uint8_t rear) {
        const std::array<std::uint8_t, 11> reply{0x0C, 0x01, 0x00, 0x01, rear, 0x22, 0x00, 0x0B, 0x00, 0x00, 0x00};
        return BTLEMsg(SERVICE_STAGES_CONFIG, CHAR_STAGES_DATA, reply.data(), 11, false);
    };
    run<StagesTrainer>(state, {gear(5), gear(6)});
}

void VexloMagnitude(benchmark::State& state)
{
    run<VexloPrivateTrainer>(state, {btle(CHAR_VEXLO_MAGNITUDE, {0xC8, 0x00, 0x8D, 0x20, 0x5A}),
                                     btle(CHAR_VEXLO_MAGNITUDE, {0xCA, 0x00, 0x90, 0x20, 0x5B})});
}

void VexloFecPageOverBluetooth(benchmark::State& state)
{
    // The bare 8-byte page, without the frame header and checksum that the Tacx benchmark wraps
    // around it. Comparing the two shows the cost of unwrapping.
    const auto page = [](std::uint8_t event) {
        const auto bytes = trainerPage(event);
        return BTLEMsg(SERVICE_VEXLO, CHAR_VEXLO_COMMAND, bytes.data(), 8, false);
    };
    run<VexloPrivateTrainer>(state, {page(0), page(1)});
}

void CorsaPowerAndSpeedPages(benchmark::State& state)
{
    // The two pages have different page numbers, so each kind arrives on every second message, or
    // once per 500 ms of virtual time.
    runAnt<VexloCorsaTrainer>(
        state, {antPage({0x07, 0, 0, 0, 0x07, 0xD0, 0, 0}, 0x28), antPage({0x02, 0, 0, 0, 0x01, 0x2C, 0, 0}, 0x28)});
}

void MaintenanceStatus(benchmark::State& state)
{
    // 0x1A and 0x18 differ in one bit, 0x02, so that part of the status toggles with each message.
    run<VexloMaintenance>(state,
                          {btle(CHAR_VEXLO_MAINTENANCE_STATUS, {0x1A}), btle(CHAR_VEXLO_MAINTENANCE_STATUS, {0x18})});
}

void KineticNotification(benchmark::State& state)
{
    // The bench's own table and mask, not the trainer's: the cost does not depend on them.
    MakerSecrets secrets;
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The cast keeps the result modulo 256, so index 3 gives 260 and is stored as 4. Because
        // 73 is odd, each byte value appears exactly once and the table is a permutation.
        table[i] = static_cast<std::uint8_t>(i * 73 + 41);
    }
    secrets.kineticCipherTable = table;
    secrets.kineticSeedMask = 0x5A;
    // Captures the secrets by reference, so the table and the mask must be filled in before the
    // first call.
    const auto notification = [&secrets](std::uint8_t watts) {
        std::array<std::uint8_t, 18> bytes{0x00, 0x00, 0x10, 0x00, watts, 0x00, 0xCB, 0x00, 0x00,
                                           0x00, 0x61, 0xA8, 0x5A, 0x00,  0x00, 0x75, 0x30, 0x77};
        // The plain bytes are scrambled with the same secrets that run passes to the helper below;
        // with others the profile would not get these bytes back. This happens before the timed
        // loop, so only the receiving side is measured.
        BTLEMsgKinetic::scramble(bytes, *BTLEMsgKinetic::Cipher::from(secrets));
        return BTLEMsg(SERVICE_KINETIC, CHAR_KINETIC_POWER, bytes.data(), 18, false);
    };
    // The messages carry 0xC8 and 0xCA in byte 4, the one plain byte that differs between them.
    run<KineticTrainer>(state, {notification(0xC8), notification(0xCA)}, secrets);
}

// Each benchmark is registered under its function name, so renaming a function also changes its
// name in filters and in saved results.
BENCHMARK(HeartRateMeasurement);
BENCHMARK(SpeedCadenceMeasurement);
BENCHMARK(CyclingPowerMeasurement);
BENCHMARK(IndoorBikeData);
BENCHMARK(AntPowerOnlyPage);
BENCHMARK(FecTrainerPage);
BENCHMARK(TacxTunnelledFrame);
BENCHMARK(WattbikeReplies);
BENCHMARK(StagesGearReply);
BENCHMARK(VexloMagnitude);
BENCHMARK(VexloFecPageOverBluetooth);
BENCHMARK(CorsaPowerAndSpeedPages);
BENCHMARK(MaintenanceStatus);
BENCHMARK(KineticNotification);

} // namespace
} // namespace VXCommDeviceFramework
