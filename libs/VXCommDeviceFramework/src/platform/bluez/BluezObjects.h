#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdbus {
class Variant;
}

namespace VXCommDeviceFramework::Bluez {

// BlueZ's object tree as this backend keeps it. Every property is outside input: a missing or
// mistyped one is ignored (the record keeps its last good value), never trusted.

inline constexpr const char* kService = "org.bluez";
inline constexpr const char* kAdapterInterface = "org.bluez.Adapter1";
inline constexpr const char* kDeviceInterface = "org.bluez.Device1";
inline constexpr const char* kGattServiceInterface = "org.bluez.GattService1";
inline constexpr const char* kGattCharacteristicInterface = "org.bluez.GattCharacteristic1";

using PropertyMap = std::map<std::string, sdbus::Variant>;

struct AdapterRecord {
    bool powered = false;
};

struct DeviceRecord {
    std::string address;
    std::string name;
    std::optional<std::int16_t> rssi;
    std::vector<std::string> serviceUuids;      // standard form
    std::vector<std::uint8_t> manufacturerData; // company identifier (little-endian), then the data
    bool connected = false;
    bool servicesResolved = false;
};

struct ServiceRecord {
    std::string uuid; // standard form
};

struct CharacteristicRecord {
    std::string uuid; // standard form
    std::uint8_t properties = 0;
};

/// Applies a property map (and invalidated names) to a record; true when a property that an
/// advertisement carries (name, signal strength, services, manufacturer data) was among them.
bool apply(AdapterRecord& record, const PropertyMap& changed, const std::vector<std::string>& invalidated);
bool apply(DeviceRecord& record, const PropertyMap& changed, const std::vector<std::string>& invalidated);
bool apply(ServiceRecord& record, const PropertyMap& changed, const std::vector<std::string>& invalidated);
bool apply(CharacteristicRecord& record, const PropertyMap& changed, const std::vector<std::string>& invalidated);

/// The bytes of a "Value" property, when the map holds one of the right type.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> valueOf(const PropertyMap& changed);

/// Platform UUID text to the library's form: lower case in braces; a four-digit 16-bit UUID is
/// expanded on the Bluetooth base UUID.
[[nodiscard]] std::string standardUuid(const std::string& platform);

/// The stack's property bits (0x01 broadcast ... 0x80 extended properties) of BlueZ's flag names.
[[nodiscard]] std::uint8_t propertyBits(const std::vector<std::string>& flags);

/// True for "AA:BB:CC:DD:EE:FF" in either case.
[[nodiscard]] bool isAddress(const std::string& text);

/// True when `path` lies strictly below `parent` in the object tree.
[[nodiscard]] bool isBelow(const std::string& path, const std::string& parent);

/// The ATT error code that a refused write carries, else 0x0E (unlikely error).
[[nodiscard]] int attErrorOf(const std::string& name, const std::string& message);

} // namespace VXCommDeviceFramework::Bluez
