/*
 * Translates the values of common information characteristics into properties of one device. Each
 * message is handled by its characteristic type, and text passes through cleanText() before it is
 * logged, parsed or stored. The parsers return 0 for "nothing found", and the handlers then leave
 * the device as it was. Other characteristic types are ignored.
 */
#include "BTLEGeneric.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "ANTDevice.h"
#include "BTLEMsg.h"
#include "CommsLog.h"
#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

namespace {

// Tested in this order; the first contained anywhere in the text decides.
constexpr std::array<std::pair<std::string_view, int>, 10> kManufacturerNames{{
    {"VEXLO", kMakerManufacturer},
    {"Wahoo", 32},
    {"Tacx", 89},
    {"Elite", 86},
    {"Favero", 263},
    {"SRM", 6},
    {"Tyrna", 255},
    {"stages_cycling", 69},
    {"DARE2RIDE", 0xAAAA},
    {"PINNACLE", 0xAAAB},
}};

std::string textOf(const BTLEMsg& msg)
{
    auto text = PayloadHelper::payloadString(msg.payload(), msg.length());
    BTLEGeneric::cleanText(text);
    return text;
}

} // namespace

namespace {

// Length of the well-formed UTF-8 sequence at `at`, or of its longest valid start (at least 1)
// when it is ill-formed; `complete` says which.
std::size_t sequenceAt(std::string_view text, std::size_t at, bool& complete)
{
    // `at` must lie inside the text. The lead byte fixes the length of the sequence and the range
    // allowed for its second byte.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        // Continuation bytes, 0xC0, 0xC1 and values above 0xF4 cannot begin a sequence, so a
        // single byte is consumed.
        complete = false;
        return 1;
    }
    // The offending byte is not consumed, because it may begin the next character. E2 82 AC is
    // complete with length 3, while E2 82 41 returns 2 and leaves 41 to be read as "A".
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) {
            complete = false;
            return i;
        }
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next < low || next > high) {
            complete = false;
            return i;
        }
        // Only the second byte has a narrowed range; the following ones may be anything from 0x80
        // to 0xBF.
        low = 0x80;
        high = 0xBF;
    }
    complete = true;
    return length;
}

} // namespace

void BTLEGeneric::cleanText(std::string& text)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string cleaned;
    // Just a starting size: a replacement takes three bytes and may stand for one, so the result
    // can outgrow the input.
    cleaned.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bool complete = false;
        const std::size_t length = sequenceAt(text, at, complete);
        if (!complete) {
            // One replacement covers all the bytes that sequenceAt() consumed, so 41 E2 82 42
            // becomes "A", one U+FFFD and "B".
            cleaned += kReplacement;
        } else if (length > 1 || static_cast<unsigned char>(text[at]) >= 0x20) {
            cleaned.append(text, at, length);
        }
        // Control bytes are complete sequences of length 1 that were not appended, so stepping
        // over them drops them. The length is at least 1, which guarantees that the loop ends.
        at += length;
    }
    text = std::move(cleaned);
}

int BTLEGeneric::manufacturerFromName(const std::string& text)
{
    // The search is case-sensitive and follows the table, not the position in the text: "Elite
    // Tacx" gives 89, and "wahoo" gives 0.
    for (const auto& [needle, id] : kManufacturerNames) {
        if (text.find(needle) != std::string::npos) {
            return id;
        }
    }
    return 0;
}

int BTLEGeneric::leadingNumber(const std::string& text)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. "12 rev B" gives 12, "H10" gives 0, and 3000000000 gives 0 because it
    // exceeds an int.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return 0;
    }
    return static_cast<int>(value);
}

void BTLEGeneric::incomingBtleMsg(const BTLEMsg& msg)
{
    switch (msg.characteristicType()) {
    case CHAR_DEVICE_NAME: {
        auto text = textOf(msg);
        // Logged before the move, since the string's content is unspecified afterwards.
        logInfo("Device {} device name: {}", m_device->getId(), text);
        m_device->setBtleName(std::move(text));
        return;
    }
    case CHAR_BATTERY_LEVEL: {
        const auto level = msg.u8(0);
        // A missing level or one above 100 is dropped, and the last stored level stays.
        if (!level || *level > 100) {
            return;
        }
        logInfo("Device {} battery: {}%", m_device->getId(), static_cast<int>(*level));
        m_device->setSensorValue(SENSOR_BATTERY, static_cast<int>(*level));
        return;
    }
    case CHAR_MODEL_NUMBER: {
        const auto text = textOf(msg);
        logInfo("Device {} model: {}", m_device->getId(), text);
        // A model number that is already known wins over this text. The current manufacturer is
        // passed back so that only the model changes.
        if (m_device->modelNumber() == 0) {
            if (const int model = leadingNumber(text); model != 0) {
                m_device->updateManufacturer(m_device->manufacturer(), model);
            }
        }
        return;
    }
    case CHAR_SERIAL_NUMBER: {
        auto text = textOf(msg);
        logInfo("Device {} serial number: {}", m_device->getId(), text);
        m_device->setSerialNumber(std::move(text));
        return;
    }
    case CHAR_FIRMWARE_REVISION: {
        auto text = textOf(msg);
        logInfo("Device {} firmware revision: {}", m_device->getId(), text);
        m_device->setFirmwareVersion(std::move(text));
        return;
    }
    case CHAR_HARDWARE_REVISION:
        logInfo("Device {} hw revision: {}", m_device->getId(), textOf(msg));
        return;
    case CHAR_MANUFACTURER_NAME: {
        const auto text = textOf(msg);
        logInfo("Device {} manufacturer: {}", m_device->getId(), text);
        // A brand outside the table leaves the manufacturer untouched.
        if (const int manufacturer = manufacturerFromName(text); manufacturer != 0) {
            m_device->updateManufacturer(manufacturer, 0);
        }
        return;
    }
    case CHAR_SENSOR_LOCATION:
        if (const auto location = msg.u8(0)) {
            m_device->setSensorLocation(static_cast<int>(*location));
        }
        return;
    default:
        return;
    }
}

} // namespace VXCommDeviceFramework
