/*
 * Turns the property maps and error replies that BlueZ sends over D-Bus into plain records, bytes
 * and numbers. Every apply overload picks its properties by name and expected type through read,
 * and UUIDs, flags, addresses and manufacturer entries pass through a converter or check before
 * they are stored. The functions keep no state of their own: successive partial maps add up in the
 * record that the caller passes in. isBelow and attErrorOf stand apart from that flow and work on
 * object paths and error texts alone.
 */
#include "BluezObjects.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

#include <sdbus-c++/sdbus-c++.h>

namespace VXCommDeviceFramework::Bluez {

namespace {

/// The value of `name` when it is present with type T.
template <class T>
std::optional<T> read(const PropertyMap& changed, const char* name)
{
    const auto found = changed.find(name);
    // A missing property and one of another type both end as nullopt, so callers that must tell a
    // removed property from a mistyped one look at the invalidated list as well.
    if (found == changed.end() || !found->second.containsValueOfType<T>()) {
        return std::nullopt;
    }
    // A matching type does not rule out an error while the value is unpacked; catching it here
    // keeps an apply from stopping half way through a record.
    try {
        return found->second.get<T>();
    } catch (const sdbus::Error&) {
        return std::nullopt;
    }
}

bool invalidates(const std::vector<std::string>& invalidated, const char* name)
{
    return std::ranges::find(invalidated, name) != invalidated.end();
}

// Looks at the key alone, so a property that arrives with the wrong type still counts as touched
// although read gives nothing for it.
bool touches(const PropertyMap& changed, const std::vector<std::string>& invalidated, const char* name)
{
    return changed.contains(name) || invalidates(invalidated, name);
}

std::vector<std::uint8_t> manufacturerBytes(const std::map<std::uint16_t, sdbus::Variant>& entries)
{
    // One advertisement carries one manufacturer entry; the first well-formed one is used.
    for (const auto& [company, value] : entries) {
        // The map is ordered by company number, so the first well-formed entry is the one with the
        // lowest number; entries that are not byte arrays are passed over.
        if (!value.containsValueOfType<std::vector<std::uint8_t>>()) {
            continue;
        }
        const auto data = value.get<std::vector<std::uint8_t>>();
        // The company number goes in front, low byte first: company 0x1234 with data AB CD becomes
        // 34 12 AB CD.
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(company & 0xFFU),
                                        static_cast<std::uint8_t>(company >> 8U)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }
    return {};
}

} // namespace

bool apply(AdapterRecord& record, const PropertyMap& changed, const std::vector<std::string>& invalidated)
{
    // A usable value wins over an entry in the invalidated list. When the property is in neither,
    // or only mistyped, the record stays as it was; the device overload follows the same pattern.
    if (const auto powered = read<bool>(changed, "Powered")) {
        record.powered = *powered;
    } else if (invalidates(invalidated, "Powered")) {
        record.powered = false;
    }
    return false;
}

bool apply(DeviceRecord& record, const PropertyMap& changed, const std::vector<std::string>& invalidated)
{
    // Only a well-formed address replaces the stored one, and there is no branch for invalidation,
    // so a known address is not lost again.
    if (const auto address = read<std::string>(changed, "Address"); address && isAddress(*address)) {
        record.address = *address;
    }
    if (const auto name = read<std::string>(changed, "Name")) {
        record.name = *name;
    } else if (invalidates(invalidated, "Name")) {
        record.name.clear();
    }
    if (const auto rssi = read<std::int16_t>(changed, "RSSI")) {
        record.rssi = *rssi;
    } else if (invalidates(invalidated, "RSSI")) {
        // Reset to no value rather than to 0, which would read as a real signal strength.
        record.rssi.reset();
    }
    if (const auto uuids = read<std::vector<std::string>>(changed, "UUIDs")) {
        // The property carries the whole list, so the old entries go first; otherwise repeated
        // updates would pile up duplicates.
        record.serviceUuids.clear();
        for (const auto& uuid : *uuids) {
            record.serviceUuids.push_back(standardUuid(uuid));
        }
    } else if (invalidates(invalidated, "UUIDs")) {
        record.serviceUuids.clear();
    }
    if (const auto data = read<std::map<std::uint16_t, sdbus::Variant>>(changed, "ManufacturerData")) {
        // A map without a well-formed entry yields no bytes, and storing that result clears
        // earlier data.
        record.manufacturerData = manufacturerBytes(*data);
    } else if (invalidates(invalidated, "ManufacturerData")) {
        record.manufacturerData.clear();
    }
    if (const auto connected = read<bool>(changed, "Connected")) {
        record.connected = *connected;
    } else if (invalidates(invalidated, "Connected")) {
        record.connected = false;
    }
    if (const auto resolved = read<bool>(changed, "ServicesResolved")) {
        record.servicesResolved = *resolved;
    } else if (invalidates(invalidated, "ServicesResolved")) {
        record.servicesResolved = false;
    }
    // The result tells which properties were mentioned, not whether a value differs: an RSSI equal
    // to the stored one gives true, while a change of Connected alone gives false.
    return touches(changed, invalidated, "RSSI") || touches(changed, invalidated, "Name") ||
           touches(changed, invalidated, "UUIDs") || touches(changed, invalidated, "ManufacturerData");
}

bool apply(ServiceRecord& record, const PropertyMap& changed, const std::vector<std::string>& /*invalidated*/)
{
    // Invalidation is ignored for services and characteristics, so a UUID or flag set once learned
    // stays until a new value replaces it.
    if (const auto uuid = read<std::string>(changed, "UUID")) {
        record.uuid = standardUuid(*uuid);
    }
    return false;
}

bool apply(CharacteristicRecord& record, const PropertyMap& changed, const std::vector<std::string>& /*invalidated*/)
{
    if (const auto uuid = read<std::string>(changed, "UUID")) {
        record.uuid = standardUuid(*uuid);
    }
    if (const auto flags = read<std::vector<std::string>>(changed, "Flags")) {
        record.properties = propertyBits(*flags);
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> valueOf(const PropertyMap& changed)
{
    return read<std::vector<std::uint8_t>>(changed, "Value");
}

std::string standardUuid(const std::string& platform)
{
    std::string lower = platform;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "180D" becomes "{0000180d-0000-1000-8000-00805f9b34fb}". Text of another length is only
    // lowered and put in braces.
    if (lower.size() == 4) {
        return "{0000" + lower + "-0000-1000-8000-00805f9b34fb}";
    }
    return "{" + lower + "}";
}

std::uint8_t propertyBits(const std::vector<std::string>& flags)
{
    // Several names share a bit, because the encrypted, authenticated and secure variants count as
    // plain read or write.
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 15> kBits{{
        {"broadcast", 0x01},
        {"read", 0x02},
        {"encrypt-read", 0x02},
        {"encrypt-authenticated-read", 0x02},
        {"secure-read", 0x02},
        {"write-without-response", 0x04},
        {"write", 0x08},
        {"encrypt-write", 0x08},
        {"encrypt-authenticated-write", 0x08},
        {"secure-write", 0x08},
        {"reliable-write", 0x08},
        {"notify", 0x10},
        {"indicate", 0x20},
        {"authenticated-signed-writes", 0x40},
        {"extended-properties", 0x80},
    }};
    std::uint8_t bits = 0;
    // Bits are or-ed together, so order and duplicates do not matter and unknown names add
    // nothing: "read" with "notify" gives 0x02 | 0x10 = 0x12.
    for (const auto& flag : flags) {
        for (const auto& [name, bit] : kBits) {
            if (flag == name) {
                bits |= bit;
            }
        }
    }
    return bits;
}

bool isAddress(const std::string& text)
{
    if (text.size() != 17) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counting from 0, the colons sit at 2, 5, 8, 11 and 14; the other twelve places must be
        // hex digits.
        const bool separator = i % 3 == 2;
        if (separator ? text[i] != ':' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

bool isBelow(const std::string& path, const std::string& parent)
{
    // The length test comes first so that the index is valid, and it also rules out the parent
    // itself. The slash test keeps "/a/dev_10" from passing as a child of "/a/dev_1".
    return path.size() > parent.size() + 1 && path.starts_with(parent) && path[parent.size()] == '/';
}

int attErrorOf(const std::string& name, const std::string& message)
{
    // BlueZ names a peer's refusal in its message ("... ATT error: 0x80"); its own refusals by name.
    constexpr std::string_view kMarker = "ATT error: 0x";
    // The message is searched before the name is compared, so a code given by the peer takes
    // precedence over the general mapping below.
    if (const auto at = message.find(kMarker); at != std::string::npos) {
        int code = 0;
        const char* begin = message.data() + at + kMarker.size();
        const auto [end, error] = std::from_chars(begin, message.data() + message.size(), code, 16);
        // Parsing stops at the first character that is no hex digit, so text may follow the code.
        // A code of 0, one above 0xFF or no digits at all falls through to the names.
        if (error == std::errc{} && end != begin && code > 0 && code <= 0xFF) {
            return code;
        }
    }
    if (name == "org.bluez.Error.NotPermitted") {
        return 0x03; // write not permitted
    }
    if (name == "org.bluez.Error.NotAuthorized") {
        return 0x08; // insufficient authorization
    }
    if (name == "org.bluez.Error.InvalidValueLength") {
        return 0x0D; // invalid attribute value length
    }
    if (name == "org.bluez.Error.NotSupported") {
        return 0x06; // request not supported
    }
    return 0x0E;
}

} // namespace VXCommDeviceFramework::Bluez
