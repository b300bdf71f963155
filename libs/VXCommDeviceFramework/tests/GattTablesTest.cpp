/*
 * Checks the tables that translate GATT services and characteristics between enumerators, UUID
 * texts and display names, and the message type that carries a characteristic's bytes. A BTLEMsg
 * can be built from enumerators or from UUID texts, which go through the same tables, and it keeps
 * its own bounded copy of the payload. Its typed readers return an optional, so a value that does
 * not fit inside the message is reported as absent.
 */
#include <array>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "BTLEMsg.h"
#include "BTLEServices.h"

using namespace VXCommDeviceFramework;

namespace {

// The tables' text form: braces around a lower-case UUID.
const std::string kHeartRate = "{0000180d-0000-1000-8000-00805f9b34fb}";

TEST(GattTablesTest, LookupsInBothDirections)
{
    EXPECT_EQ(BTLEServices::gattServiceType(kHeartRate), SERVICE_HEART_RATE);
    // The lookup is case-sensitive. The same UUID in upper case is not found, so callers have to
    // pass lower-case text.
    EXPECT_EQ(BTLEServices::gattServiceType("{0000180D-0000-1000-8000-00805F9B34FB}"), SERVICE_UNKNOWN);
    EXPECT_EQ(BTLEServices::gattServiceUUID(SERVICE_DEVICE_INFORMATION), "{0000180a-0000-1000-8000-00805f9b34fb}");
    EXPECT_EQ(BTLEServices::gattServiceUUID(SERVICE_UNKNOWN), "");
    EXPECT_EQ(BTLEServices::gattServiceName(SERVICE_UNKNOWN), "<unknown>");
    // A number outside the enumeration must give the fallback text and not index past the table.
    EXPECT_EQ(BTLEServices::gattServiceName(static_cast<BTLEServiceUUID>(99)), "<unknown>");
    EXPECT_EQ(BTLEServices::gattServiceName(kHeartRate), "Heart Rate");
    // A text that the table does not hold is returned as it is, so an unfamiliar UUID stays
    // readable in logs.
    EXPECT_EQ(BTLEServices::gattServiceName(std::string{"nothing"}), "nothing");
    EXPECT_EQ(BTLEServices::gattServiceType("{0000fe59-0000-1000-8000-00805f9b34fb}"), SERVICE_VEXLO_DFU_SECURE);
    // The Keiser entries use a plain word as their key in place of a UUID, and the service and the
    // characteristic share it.
    EXPECT_EQ(BTLEServices::gattServiceType("Keiser"), SERVICE_KEISER_VIRTUAL);
    EXPECT_EQ(BTLEServices::gattCharacteristicType("Keiser"), CHAR_KEISER_VIRTUAL);
    EXPECT_EQ(BTLEServices::gattCharacteristicType("{00002a63-0000-1000-8000-00805f9b34fb}"),
              CHAR_CYCLING_POWER_MEASUREMENT);
    EXPECT_EQ(BTLEServices::gattCharacteristicUUID(CHAR_UNKNOWN), "<unknown>");
    // Value 7 is a gap in the characteristic numbering. It lies below CHAR_UNKNOWN yet has no row,
    // so it is answered like an unknown one.
    EXPECT_EQ(BTLEServices::gattCharacteristicUUID(static_cast<BTLECharacteristicUUID>(7)), "<unknown>");
    EXPECT_EQ(BTLEServices::gattCharacteristicName(static_cast<BTLECharacteristicUUID>(7)), "<unknown>");
    EXPECT_EQ(BTLEServices::gattCharacteristicName(std::string{"{12345678-0000-1000-8000-00805f9b34fb}"}),
              "{12345678-0000-1000-8000-00805f9b34fb}");
    EXPECT_EQ(BTLEServices::gattCharacteristicName(CHAR_SARIS_POWER), "Saris power");
}

TEST(GattTablesTest, EveryRowRoundTrips)
{
    // Relies on SERVICE_UNKNOWN following all real values. A new enumerator without a row, or two
    // rows with the same UUID, fails here with its number printed.
    for (int value = 0; value < SERVICE_UNKNOWN; ++value) {
        const auto service = static_cast<BTLEServiceUUID>(value);
        EXPECT_EQ(BTLEServices::gattServiceType(BTLEServices::gattServiceUUID(service)), service) << value;
    }
    for (int value = 0; value < CHAR_UNKNOWN; ++value) {
        // The gap has no UUID to translate back, so it cannot make the round trip.
        if (value == 7) {
            continue;
        }
        const auto characteristic = static_cast<BTLECharacteristicUUID>(value);
        EXPECT_EQ(BTLEServices::gattCharacteristicType(BTLEServices::gattCharacteristicUUID(characteristic)),
                  characteristic)
            << value;
    }
}

TEST(BTLEMsgTest, ConstructionCopiesAtMostSixtyFourBytes)
{
    std::array<std::uint8_t, 80> source{};
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Byte i holds i + 1, so no byte is zero and the last one kept, index 63, must read 64.
        source[i] = static_cast<std::uint8_t>(i + 1);
    }
    const BTLEMsg big(SERVICE_CYCLING_POWER, CHAR_CYCLING_POWER_MEASUREMENT, source.data(), 80, false);
    EXPECT_EQ(big.length(), 64);
    EXPECT_EQ(big.payload()[63], 64);
    // The command is the first payload byte, which is 1 in this source.
    EXPECT_EQ(big.command(), 1);

    // A null source with a positive length is allowed and yields that many zero bytes. The u32
    // read below therefore returns a real 0 and not an absent value.
    const BTLEMsg zeros(SERVICE_HEART_RATE, CHAR_HEART_RATE_MEASUREMENT, nullptr, 5, true);
    EXPECT_EQ(zeros.length(), 5);
    EXPECT_EQ(zeros.command(), 0);
    EXPECT_TRUE(zeros.requiresResponse());
    EXPECT_EQ(zeros.u32(0), 0U);

    // A negative length counts as zero, so even the first byte is absent although the source
    // pointer is valid.
    const BTLEMsg negative(SERVICE_HEART_RATE, CHAR_HEART_RATE_MEASUREMENT, source.data(), -3, false);
    EXPECT_EQ(negative.length(), 0);
    EXPECT_FALSE(negative.u8(0).has_value());
}

TEST(BTLEMsgTest, UuidTextsComeFromTheTables)
{
    const BTLEMsg known(kHeartRate, "{00002a37-0000-1000-8000-00805f9b34fb}", nullptr, 0, false);
    EXPECT_EQ(known.serviceType(), SERVICE_HEART_RATE);
    EXPECT_EQ(known.characteristicType(), CHAR_HEART_RATE_MEASUREMENT);
    EXPECT_EQ(known.service(), kHeartRate);

    // Only the types are kept, not the texts passed in: an unknown characteristic reads back as
    // the table's fallback and not as "{nope either}".
    const BTLEMsg unknown("{nope}", "{nope either}", nullptr, 0, false);
    EXPECT_EQ(unknown.serviceType(), SERVICE_UNKNOWN);
    EXPECT_EQ(unknown.service(), "");
    EXPECT_EQ(unknown.characteristicType(), CHAR_UNKNOWN);
    EXPECT_EQ(unknown.characteristic(), "<unknown>");
}

struct ReaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t offset;
    // An empty optional means the reader must refuse. All widths share a 64-bit signed type, so
    // that 0x80030201 and -1 can both be written as they are.
    std::optional<std::int64_t> u8, s8, u16, s16, u24, u32, s32, u16be;
};

TEST(BTLEMsgTest, ReadersNeverReadPastTheLength)
{
    // Readers are little-endian except u16be: bytes 34 F2 give 0xF234, which is 62004 unsigned and
    // 62004 - 65536 = -3532 signed, while u16be gives 0x34F2. In "last three", offset 1 of 4 bytes
    // leaves room for u24 but not u32. The huge offset catches a bounds check that adds the width
    // first, since the sum would wrap round to a small number.
    const ReaderCase cases[] = {
        {"empty", {}, 0, {}, {}, {}, {}, {}, {}, {}, {}},
        {"one byte", {0xFE}, 0, 0xFE, -2, {}, {}, {}, {}, {}, {}},
        {"two bytes", {0x34, 0xF2}, 0, 0x34, 0x34, 0xF234, -3532, {}, {}, {}, 0x34F2},
        {"offset past end", {1, 2, 3}, 3, {}, {}, {}, {}, {}, {}, {}, {}},
        {"huge offset", {1, 2, 3}, static_cast<std::size_t>(-1), {}, {}, {}, {}, {}, {}, {}, {}},
        {"four bytes",
         {0x01, 0x02, 0x03, 0x80},
         0,
         1,
         1,
         0x0201,
         0x0201,
         0x030201,
         0x80030201,
         static_cast<std::int32_t>(0x80030201),
         0x0102},
        {"last three", {0, 0xFF, 0xFF, 0xFF}, 1, 0xFF, -1, 0xFFFF, -1, 0xFFFFFF, {}, {}, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BTLEMsg msg(SERVICE_CYCLING_POWER, CHAR_CYCLING_POWER_MEASUREMENT, c.bytes.data(),
                          static_cast<int>(c.bytes.size()), false);
        // Brings each reader's own optional type to the common one. The cast keeps the value, so
        // 0xFE stays 254 from u8 and -2 from s8.
        auto widen = [](auto value) -> std::optional<std::int64_t> {
            if (!value) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(*value);
        };
        EXPECT_EQ(widen(msg.u8(c.offset)), c.u8);
        EXPECT_EQ(widen(msg.s8(c.offset)), c.s8);
        EXPECT_EQ(widen(msg.u16(c.offset)), c.u16);
        EXPECT_EQ(widen(msg.s16(c.offset)), c.s16);
        EXPECT_EQ(widen(msg.u24(c.offset)), c.u24);
        EXPECT_EQ(widen(msg.u32(c.offset)), c.u32);
        EXPECT_EQ(widen(msg.s32(c.offset)), c.s32);
        EXPECT_EQ(widen(msg.u16be(c.offset)), c.u16be);
    }
}

TEST(BTLEMsgTest, PrintsTheDisplayNameAndTheBytes)
{
    const std::uint8_t bytes[] = {0x00, 0x00, 0x5A, 0x00};
    const BTLEMsg power(SERVICE_CYCLING_POWER, CHAR_CYCLING_POWER_MEASUREMENT, bytes, 4, false);
    EXPECT_EQ(power.toString(), "Cycling power measure 00 00 5a 00");
    // With length 0 the bytes are ignored and no space is left after the name.
    const BTLEMsg empty(SERVICE_CYCLING_POWER, CHAR_CYCLING_POWER_MEASUREMENT, bytes, 0, false);
    EXPECT_EQ(empty.toString(), "Cycling power measure");
    std::ostringstream stream;
    stream << power << ' ' << 255;
    EXPECT_EQ(stream.str(), "Cycling power measure 00 00 5a 00 ff"); // left in hexadecimal
}

} // namespace
