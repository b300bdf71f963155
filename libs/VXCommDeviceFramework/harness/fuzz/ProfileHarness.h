#pragma once

// What the profile fuzzers share: one fresh device per input on a library of its own whose clock
// moves only when the input says so (FuzzDevice.h), and a client that stops the run when a value
// it receives is not a plausible reading.
//
// Every input starts with one set-up byte (maker and model of the device, trainer or not), then
// holds records [kind][clock step][length][length bytes]; the clock moves by the step times 50 ms
// before the record is handled, so stop detection and retries are reached too.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "Device.h"
#include "FuzzDevice.h"
#include "INativeBTLEDevice.h"
#include "UserConfig.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework::fuzzing {

/// Stops the run (abort, so the fuzzer keeps the input) when a reading breaks a rule every
/// decoder must keep. Rules that only hold for values decoded from device bytes are checked
/// while `strict` is set.
class CheckingClient final : public IVXCommDeviceDelegate {
public:
    void protocolEventCb(CommsProtocolEvents, CommsProtocolId) override {}
    void deviceEventCb(CommsDeviceEvents, int, const std::string&, const std::string&, DeviceCategory) override {}
    void newValueCb(CommsSensorType type, float value, int) override
    {
        if (!std::isfinite(value)) {
            fail("not a finite number", type, value);
        }
        if (!strict) {
            return;
        }
        switch (type) {
        case SENSOR_HR:
            if (value < 0.0F || value > 65535.0F || value != std::trunc(value)) {
                fail("heart rate outside its field", type, value);
            }
            break;
        case SENSOR_BATTERY:
            if (value < 0.0F || value > 100.0F) {
                fail("battery level outside 0 to 100 %", type, value);
            }
            break;
        case SENSOR_CADENCE:
        case SENSOR_SPEED:
            if (value < 0.0F) {
                fail("negative rate", type, value);
            }
            break;
        default:
            break;
        }
    }

    bool strict = false;

private:
    [[noreturn]] static void fail(const char* rule, CommsSensorType type, float value)
    {
        std::fprintf(stderr, "reading breaks a rule (%s): sensor %d value %g\n", rule, static_cast<int>(type),
                     static_cast<double>(value));
        std::abort();
    }
};

/// One record of the input.
struct Record {
    std::uint8_t kind = 0;
    std::uint8_t step = 0;
    std::span<const std::uint8_t> bytes;
};

/// Cuts the input after the set-up byte into records; a record whose length runs past the end
/// takes what is left.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> data) : m_data(data) {}

    bool next(Record& record)
    {
        if (m_at + 3 > m_data.size()) {
            return false;
        }
        record.kind = m_data[m_at];
        record.step = m_data[m_at + 1];
        const std::size_t declared = m_data[m_at + 2];
        m_at += 3;
        const std::size_t length = std::min(declared, m_data.size() - m_at);
        record.bytes = m_data.subspan(m_at, length);
        m_at += length;
        return true;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

/// A fresh device, value registry, configuration and clock for one input.
class ProfileHarness {
public:
    /// Makers and models the set-up byte chooses from: none, direct-drive and wheel-on trainers
    /// with and without a speed factor, and the maker whose trainers send private pages.
    static constexpr std::array<std::array<int, 2>, 8> kMakers{{
        {0, 0},
        {86, 20},
        {86, 21},
        {86, 26},
        {32, 1},
        {89, 2180},
        {89, 2800},
        {255, 65535},
    }};

    explicit ProfileHarness(std::uint8_t setup)
    {
        const auto& maker = kMakers[setup & 0x07];
        if (maker[0] != 0) {
            facade()->updateManufacturer(maker[0], maker[1]);
        }
        if ((setup & 0x08) != 0) {
            facade()->updateCategory(CATEGORY_TRAINER);
        }
    }
    ProfileHarness(const ProfileHarness&) = delete;
    ProfileHarness& operator=(const ProfileHarness&) = delete;

    ANTDevice* facade() { return library.facade(); }

    /// Moves the clock (a step of 0 too) and lets every timer that fell due run before the next
    /// record.
    void advance(std::uint8_t step) { library.advance(std::chrono::milliseconds{50} * step); }
    /// Lets every timer due now run; each fuzzer calls it after its last record, while its
    /// profiles still exist.
    void settle() { library.settle(); }

    /// A received broadcast page: the record's bytes after the channel byte, with the device
    /// type in the extended data unless `keepType` (then the record's own byte 11 stays).
    static ANTMsg antPage(std::span<const std::uint8_t> bytes, int deviceType, bool keepType)
    {
        std::array<std::uint8_t, 1 + ANTMsg::kMaxPayload> raw{};
        const std::size_t count = std::min(bytes.size(), raw.size() - 1);
        std::copy_n(bytes.begin(), count, raw.begin() + 1);
        std::size_t length = std::max<std::size_t>(count, 8);
        if (!keepType) {
            raw[1 + 11] = static_cast<std::uint8_t>(deviceType);
            length = std::max<std::size_t>(length, 12);
        }
        return ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(1 + length));
    }

    static BTLEMsg btle(BTLEServiceUUID service, BTLECharacteristicUUID characteristic,
                        std::span<const std::uint8_t> bytes)
    {
        return BTLEMsg(service, characteristic, bytes.data(), static_cast<int>(bytes.size()), false);
    }

    /// A little-endian 16-bit signed number from the record (0 where it has no bytes).
    static int s16(std::span<const std::uint8_t> bytes, std::size_t at)
    {
        const int low = at < bytes.size() ? bytes[at] : 0;
        const int high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }

    /// A float from the record's raw bits (any value, NaN and infinities included).
    static float rawFloat(std::span<const std::uint8_t> bytes, std::size_t at)
    {
        std::array<std::uint8_t, 4> bits{};
        for (std::size_t i = 0; i < bits.size() && at + i < bytes.size(); ++i) {
            bits[i] = bytes[at + i];
        }
        float value = 0.0F;
        std::memcpy(&value, bits.data(), sizeof value);
        return value;
    }

    CheckingClient client;
    fuzz::FuzzDevice library{"aa:bb:cc:dd:00:01", {}, &client};
};

} // namespace VXCommDeviceFramework::fuzzing
