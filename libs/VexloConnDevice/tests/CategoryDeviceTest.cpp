/*
 * Checks the fixed translations between library numbers or texts and the types of this module:
 * categories, setting names, states, log levels, errors and debug texts. Most tests walk a table
 * of inputs and expected results and add the input to the failure message, so a failing row can be
 * recognised. The tests share no state and can run in any order.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "DebugText.h"
#include <VexloConnDevice/CategoryDevice.h>
#include <VexloConnDevice/ConfigType.h>
#include <VexloConnDevice/Device.h>
#include <VexloConnDevice/DeviceConnectionState.h>
#include <VexloConnDevice/DeviceManagerError.h>
#include <VexloConnDevice/LogLevel.h>

namespace VexloConnDevice {
namespace {

// A code is matched as a whole, not bit by bit: 12, which is 4 + 8, has a category of its own,
// while 3 (1 + 2) and 17 (16 + 1) are UNKNOWN. Handle 8888 gives APPLE_WATCH whatever the code is,
// even 0.
TEST(CategoryDeviceTest, BuildFromLibraryCodes)
{
    struct Case {
        std::int32_t deviceId;
        std::uint32_t code;
        CategoryDevice expected;
    };
    const std::vector<Case> cases{
        {100, 1, CategoryDevice::TRAINER},
        {100, 2, CategoryDevice::POWERMETER},
        {100, 4, CategoryDevice::SPEED},
        {100, 8, CategoryDevice::CADENCE},
        {100, 16, CategoryDevice::HR},
        {100, 12, CategoryDevice::SPEED_CADENCE},
        {100, 32, CategoryDevice::TRAINER_DFU_LEGACY},
        {100, 64, CategoryDevice::TRAINER_DFU_SECURE},
        {100, 0, CategoryDevice::UNKNOWN},
        {100, 3, CategoryDevice::UNKNOWN},
        {100, 17, CategoryDevice::UNKNOWN},
        {100, 0xFFFFFFFFU, CategoryDevice::UNKNOWN},
        {8888, 1, CategoryDevice::APPLE_WATCH},
        {8888, 0, CategoryDevice::APPLE_WATCH},
        // Handles next to the watch's are ordinary library devices.
        {8887, 16, CategoryDevice::HR},
        {8889, 1, CategoryDevice::TRAINER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CategoryDevice::build(c.deviceId, c.code), c.expected) << c.deviceId << " code " << c.code;
    }
}

// Walks each raw value from -1 to 8 and checks that it survives the round trip and has the
// expected capabilities. -1 is a valid value, the one of UNKNOWN, and not a sign of failure.
TEST(CategoryDeviceTest, RawValuesAndCapabilities)
{
    struct Case {
        std::int32_t raw;
        bool power, cadence, hr, speed, cadenceOnly;
    };
    // In this table cadenceOnly is true for cadence without power: raw value 6 gives cadence and
    // speed and counts, while raw value 1 gives power and cadence and does not.
    const std::vector<Case> cases{
        {-1, false, false, false, false, false}, {0, true, false, false, false, false},
        {1, true, true, false, false, false},    {2, false, false, false, true, false},
        {3, false, true, false, false, true},    {4, false, false, true, false, false},
        {5, false, false, true, false, false},   {6, false, true, false, true, true},
        {7, true, false, false, false, false},   {8, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto category = CategoryDevice::fromRawValue(c.raw);
        // Asserted rather than expected, because the lines below dereference the optional.
        ASSERT_TRUE(category.has_value()) << c.raw;
        EXPECT_EQ(category->rawValue(), c.raw);
        EXPECT_EQ(category->hasPower(), c.power) << c.raw;
        EXPECT_EQ(category->hasCadence(), c.cadence) << c.raw;
        EXPECT_EQ(category->hasHr(), c.hr) << c.raw;
        EXPECT_EQ(category->hasSpeed(), c.speed) << c.raw;
        EXPECT_EQ(category->cadenceOnly(), c.cadenceOnly) << c.raw;
    }
    // 9 and -2 lie just outside the range at either end.
    EXPECT_FALSE(CategoryDevice::fromRawValue(9).has_value());
    EXPECT_FALSE(CategoryDevice::fromRawValue(-2).has_value());
    EXPECT_EQ(CategoryDevice(CategoryDevice::UNKNOWN).rawValue(), -1);
}

TEST(CategoryDeviceTest, ConfigTypeFromExactRawValues)
{
    // The spelling "weigth" is part of the raw value: the text must match exactly, so a different
    // capital or the usual spelling "weight" finds nothing.
    EXPECT_EQ(ConfigType::fromRawValue("User weigth"), ConfigType(ConfigType::USER_WEIGTH));
    EXPECT_EQ(ConfigType::fromRawValue("Gear ratio"), ConfigType(ConfigType::GEAR_RATIO));
    EXPECT_FALSE(ConfigType::fromRawValue("User Weigth").has_value());
    EXPECT_FALSE(ConfigType::fromRawValue("User weight").has_value());
    EXPECT_FALSE(ConfigType::fromRawValue("").has_value());
    for (const auto value :
         {ConfigType::TARGET_POWER, ConfigType::BASIC_RESISTANCE, ConfigType::USER_WEIGTH, ConfigType::BIKE_WEIGTH,
          ConfigType::SLOPE, ConfigType::WHEEL_SIZE, ConfigType::GEAR_RATIO}) {
        // Converting to text and back must return the same type, which also shows that no two of
        // these types share a text.
        EXPECT_EQ(ConfigType::fromRawValue(ConfigType(value).rawValue()), ConfigType(value));
    }
}

TEST(CategoryDeviceTest, StateDescriptionsAreCaseNames)
{
    using State = DeviceConnectionState;
    EXPECT_EQ(description(State::reconnecting), "reconnecting");
    EXPECT_EQ(description(State::unknown), "unknown");
    EXPECT_EQ(description(State::disconnecting), "disconnecting");
}

// Covers both sides of the known range 1 to 4: 0, 5, a negative number and a large one all fall
// back to info.
TEST(CategoryDeviceTest, LogLevelsFromLibraryNumbers)
{
    const std::vector<std::pair<int, LogLevel>> cases{{0, LogLevel::info},    {1, LogLevel::debug}, {2, LogLevel::info},
                                                      {3, LogLevel::warning}, {4, LogLevel::error}, {5, LogLevel::info},
                                                      {-1, LogLevel::info},   {99, LogLevel::info}};
    for (const auto& [number, level] : cases) {
        EXPECT_EQ(getLogLevel(number), level) << number;
    }
}

TEST(CategoryDeviceTest, ScanErrorCodesMapToManagerErrors)
{
    using E = DeviceManagerError;
    struct Case {
        int code;
        bool ant, ble;
        std::optional<E::Code> expected;
    };
    // The first row shows that Bluetooth wins when both radios are on, the second that a known
    // code gives nothing when both are off. 0, 9 and -1 lie outside the known codes 1 to 8, so
    // they give nothing even with a radio on.
    const std::vector<Case> cases{
        {2, true, true, E::BLE_NOT_AVAILABLE},
        {2, false, false, std::nullopt},
        {0, false, true, std::nullopt},
        {1, false, true, E::BLE_NOT_AVAILABLE},
        {3, true, false, E::ANT_NOT_AVAILABLE},
        {4, false, true, E::BLE_NOT_ALLOWED},
        {5, true, false, E::ANT_NOT_ALLOWED},
        {6, false, true, E::BLE_COMPONENT_MISSING},
        {8, true, false, E::ANT_COMPONENT_MISSING},
        {9, true, true, std::nullopt},
        {-1, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto error = E::getDeviceManagerError(c.code, c.ant, c.ble);
        // Stops the test when only one side holds a value. Past this point a present error means
        // that c.expected is present too, so it can be dereferenced below.
        ASSERT_EQ(error.has_value(), c.expected.has_value()) << c.code;
        if (error) {
            EXPECT_EQ(error->code(), *c.expected) << c.code;
        }
    }
}

// Two connection failures are equal although they carry different devices, because only the raw
// value counts. Code that needs to know which device failed must read device(), as the last check
// does.
TEST(CategoryDeviceTest, ManagerErrorsCompareByRawValue)
{
    const auto a = DeviceManagerError::connectionFailed(std::make_shared<Device>());
    const auto b = DeviceManagerError::connectionFailed(
        std::make_shared<Device>("0002", "Other", 2, CategoryDevice::HR, DeviceConnectionState::saved));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.rawValue(), 6);
    EXPECT_NE(a, DeviceManagerError(DeviceManagerError::UNKNOWN_ERROR));
    EXPECT_EQ(DeviceManagerError(DeviceManagerError::UNKNOWN_ERROR).rawValue(), 7);
    EXPECT_EQ(b.device()->name(), "Other");
}

TEST(CategoryDeviceTest, EventTextsAndQuotedLines)
{
    EXPECT_EQ(detail::protocolEventText(5), "PROTOCOL_EVENT_NONE_AVAILABLE");
    // Unknown protocol events share one fixed text, whereas an unknown device event keeps its
    // number, as in "Event: 9" below.
    EXPECT_EQ(detail::protocolEventText(7), "UNKNOWN");
    EXPECT_EQ(detail::protocolEventText(-1), "UNKNOWN");
    EXPECT_EQ(detail::deviceEventText(3), "DEVICE_EVENT_CONNECTION_FAILED");
    EXPECT_EQ(detail::deviceEventText(6), "DEVICE_EVENT_COUNT");
    EXPECT_EQ(detail::deviceEventText(9), "Event: 9");
    // The input holds two quotes and a line break; the result is wrapped in quotes and has all
    // three escaped, so it stays on one line.
    EXPECT_EQ(detail::quoted("a \"b\"\n"), R"("a \"b\"\n")");
    // Whole numbers keep one decimal, and 0.1F prints as 0.1 without the extra digits of its
    // binary value.
    EXPECT_EQ(detail::floatText(250.0F), "250.0");
    EXPECT_EQ(detail::floatText(-1.0F), "-1.0");
    EXPECT_EQ(detail::floatText(0.1F), "0.1");
}

} // namespace
} // namespace VexloConnDevice
