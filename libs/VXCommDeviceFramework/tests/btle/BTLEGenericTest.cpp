/*
 * Checks how BTLEGeneric turns the bytes of information characteristics into device fields and
 * battery events. The text helpers are called directly with tables of input and expected output.
 * The fixture tests push messages through incomingBtleMsg and read the outcome from the device's
 * getters or the recorded events. Device state carries over from one message to the next within a
 * test, so the order of the messages is part of what is checked.
 */
#include <vector>

#include <gtest/gtest.h>

#include "BTLEGeneric.h"
#include "support/DeviceFixture.h"

namespace VXCommDeviceFramework {
namespace {

// The service is the same for each message, battery levels included, so the characteristic alone
// tells the messages apart. An empty vector gives a message of length 0.
BTLEMsg message(BTLECharacteristicUUID characteristic, const std::vector<std::uint8_t>& bytes)
{
    return BTLEMsg(SERVICE_DEVICE_INFORMATION, characteristic, bytes.data(), static_cast<int>(bytes.size()), false);
}

// Copies exactly value.size() bytes and adds no terminator.
BTLEMsg text(BTLECharacteristicUUID characteristic, const std::string& value)
{
    return message(characteristic, std::vector<std::uint8_t>(value.begin(), value.end()));
}

class BTLEGenericTest : public test::DeviceFixture {};

TEST(BTLEGenericTextTest, KeepsValidUtf8AndReplacesInvalidBytes)
{
    // U+FFFD, the replacement character, takes three bytes in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    // Inputs holding a zero byte need an explicit length, or the string would end at it. Literals
    // are split after a hex escape when a hex digit follows, since "\x1FB" would read as one
    // escape. A sequence that starts well but breaks off costs one replacement (E2 82 gives one),
    // while bytes that can't begin a valid sequence are replaced singly (ED A0 80 gives three).
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"terminator dropped", std::string("KICKR\0", 6), "KICKR"},
        {"accented letter kept", "Caf\xC3\xA9 Bike", "Caf\xC3\xA9 Bike"},
        {"three and four byte letters kept", "\xE2\x82\xAC \xF0\x9F\x9A\xB2", "\xE2\x82\xAC \xF0\x9F\x9A\xB2"},
        {"controls dropped, DEL kept",
         "A\x1F"
         "B\x7F"
         "C",
         "AB\x7F"
         "C"},
        {"lone continuation byte replaced",
         "C\x80"
         "D",
         "C" + fffd + "D"},
        {"Latin-1 byte replaced", "Caf\xE9!", "Caf" + fffd + "!"},
        {"truncated sequence at the end", "Bike\xE2\x82", "Bike" + fffd},
        {"truncated sequence before ASCII", "\xE2\x82X", fffd + "X"},
        {"overlong form replaced byte by byte", "\xC0\xAF", fffd + fffd},
        {"surrogate replaced", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF replaced", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"spaces kept", " x ", " x "},
        {"only controls", std::string("\0\x01\x02", 3), ""},
    };
    for (const auto& c : cases) {
        // cleanText edits its argument in place, so it gets a copy of the const case.
        std::string value = c.input;
        BTLEGeneric::cleanText(value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(BTLEGenericTextTest, ManufacturerNamesAndModelNumbers)
{
    // Matching is by case-sensitive substring, and Wahoo wins over Tacx: "Tacx by Wahoo" gives 32,
    // not 89. A name without a match gives 0.
    const struct {
        const char* text;
        int manufacturer;
    } names[] = {
        {"Wahoo Dezedoz", 32}, {"Elite Srl", 86},    {"Tacx BV", 89}, {"Tacx by Wahoo", 32}, {"WAHOO", 0},
        {"VEXLO SL", 67},      {"Favero", 263},      {"SRM GmbH", 6}, {"Tyrna", 255},        {"stages_cycling", 69},
        {"DARE2RIDE", 0xAAAA}, {"PINNACLE", 0xAAAB}, {"", 0},
    };
    for (const auto& c : names) {
        EXPECT_EQ(BTLEGeneric::manufacturerFromName(c.text), c.manufacturer) << c.text;
    }
    // Leading blanks and a sign are accepted and parsing stops at the first non-digit, so "  -7x"
    // gives -7. Text without a leading number and a value too large for int both give 0.
    const struct {
        const char* text;
        int number;
    } models[] = {
        {"1234A", 1234}, {"A1234", 0}, {"  -7x", -7}, {"+12", 12}, {"", 0}, {"99999999999999999999", 0},
    };
    for (const auto& c : models) {
        EXPECT_EQ(BTLEGeneric::leadingNumber(c.text), c.number) << c.text;
    }
}

TEST_F(BTLEGenericTest, StoresWhatTheInformationCharacteristicsSay)
{
    Device& device = btleDevice();
    BTLEGeneric profile(&device.facade());

    // The bytes spell KICKR followed by a zero, which must not end up in the stored name.
    profile.incomingBtleMsg(message(CHAR_DEVICE_NAME, {0x4B, 0x49, 0x43, 0x4B, 0x52, 0x00}));
    EXPECT_EQ(device.getBtleName(), "KICKR");

    profile.incomingBtleMsg(text(CHAR_SERIAL_NUMBER, "SN-\x01"
                                                     "42"));
    EXPECT_EQ(device.getSerialNumber(), "SN-42");
    profile.incomingBtleMsg(text(CHAR_FIRMWARE_REVISION, "4.1.2"));
    EXPECT_EQ(device.getFirmwareVersion(), "4.1.2");
    profile.incomingBtleMsg(text(CHAR_HARDWARE_REVISION, "rev B"));

    profile.incomingBtleMsg(text(CHAR_MANUFACTURER_NAME, "WAHOO"));
    EXPECT_EQ(device.manufacturer(), 0) << "case matters";
    profile.incomingBtleMsg(text(CHAR_MANUFACTURER_NAME, "Tacx and Wahoo"));
    EXPECT_EQ(device.manufacturer(), 32);

    // "A1234" has no leading number, so the model stays 0 and remains open for the next message to
    // fill.
    profile.incomingBtleMsg(text(CHAR_MODEL_NUMBER, "A1234"));
    EXPECT_EQ(device.modelNumber(), 0);
    profile.incomingBtleMsg(text(CHAR_MODEL_NUMBER, "1234A"));
    EXPECT_EQ(device.modelNumber(), 1234);
    EXPECT_EQ(device.manufacturer(), 32) << "the manufacturer is kept";
    profile.incomingBtleMsg(text(CHAR_MODEL_NUMBER, "77"));
    EXPECT_EQ(device.modelNumber(), 1234) << "a known model is not replaced";

    // The device keeps the crank side of the location code (7: left, 8: right).
    profile.incomingBtleMsg(message(CHAR_SENSOR_LOCATION, {0x07}));
    EXPECT_EQ(device.getLocation(), 2);
    // Sent after a valid location, so the 2 left from before shows that an empty payload changes
    // nothing.
    profile.incomingBtleMsg(message(CHAR_SENSOR_LOCATION, {}));
    EXPECT_EQ(device.getLocation(), 2) << "an empty payload is not read";
    profile.incomingBtleMsg(message(CHAR_SENSOR_LOCATION, {0x08}));
    EXPECT_EQ(device.getLocation(), 1);
}

TEST_F(BTLEGenericTest, ReportsBatteryLevelsUpToAHundred)
{
    Device& device = btleDevice();
    connect(device, {{test::kBatteryService, test::kBatteryLevel, 0x12}});
    BTLEGeneric profile(&device.facade());
    // Drops what connecting recorded, leaving the list to the messages below.
    events.clear();

    // 100 is the highest level accepted; 101 and the empty payload are dropped, so four messages
    // leave two events.
    profile.incomingBtleMsg(message(CHAR_BATTERY_LEVEL, {100}));
    profile.incomingBtleMsg(message(CHAR_BATTERY_LEVEL, {101}));
    profile.incomingBtleMsg(message(CHAR_BATTERY_LEVEL, {}));
    profile.incomingBtleMsg(message(CHAR_BATTERY_LEVEL, {55}));
    settle();
    std::vector<std::string> battery;
    for (const auto& e : events.events()) {
        // The space after the sensor number keeps 6 from also matching a number such as 60.
        if (e.starts_with("value " + std::to_string(SENSOR_BATTERY) + " ")) {
            battery.push_back(e);
        }
    }
    // Must be an ASSERT: the lines below index the vector and would read past its end if events
    // were absent.
    ASSERT_EQ(battery.size(), 2U) << ::testing::PrintToString(events.events());
    EXPECT_TRUE(battery[0].starts_with("value 6 100.0"));
    EXPECT_TRUE(battery[1].starts_with("value 6 55.0"));
}

} // namespace
} // namespace VXCommDeviceFramework
