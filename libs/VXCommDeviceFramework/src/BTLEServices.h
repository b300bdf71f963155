#pragma once

#include <cstdint>
#include <string>

namespace VXCommDeviceFramework {

/// Every GATT service the library knows. Numbers are stable (they key tables and profiles).
enum BTLEServiceUUID : std::int32_t {
    SERVICE_GENERIC_ACCESS = 0,
    SERVICE_GENERIC_ATTRIBUTE = 1,
    SERVICE_DEVICE_INFORMATION = 2,
    SERVICE_BATTERY = 3,
    SERVICE_HEART_RATE = 4,
    SERVICE_SPEED_CADENCE = 5,
    SERVICE_CYCLING_POWER = 6,
    SERVICE_DEZEDOZ_MACHINE = 7,
    SERVICE_USER_DATA = 8,
    SERVICE_VEXLO = 9,
    SERVICE_ELITE = 10,
    SERVICE_SARIS = 11,
    SERVICE_TACX = 12,
    SERVICE_TECHNOGYM = 13,
    SERVICE_TECHNOGYM_PRIVATE = 14,
    SERVICE_WAHOO = 15,
    SERVICE_WAHOO_KICKR_BIKE = 16,
    SERVICE_KINETIC = 17,
    SERVICE_VEXLO_DFU_LEGACY = 18,
    SERVICE_VEXLO_DFU_SECURE = 19,
    SERVICE_VEXLO_MAINTENANCE = 20,
    SERVICE_WATTBIKE = 21,
    SERVICE_STAGES_CONFIG = 22,
    SERVICE_STAGES_INPUT_DATA = 23,
    SERVICE_KEISER_VIRTUAL = 24, ///< data a Keiser bike sends in its advertisements
    SERVICE_UNKNOWN = 25,
};

/// Every GATT characteristic the library knows (7 has no row and reads as unknown).
enum BTLECharacteristicUUID : std::int32_t {
    CHAR_DEVICE_NAME = 0,
    CHAR_BATTERY_LEVEL = 1,
    CHAR_MODEL_NUMBER = 2,
    CHAR_SERIAL_NUMBER = 3,
    CHAR_FIRMWARE_REVISION = 4,
    CHAR_HARDWARE_REVISION = 5,
    CHAR_MANUFACTURER_NAME = 6,
    CHAR_SENSOR_LOCATION = 8,
    CHAR_HEART_RATE_MEASUREMENT = 9,
    CHAR_CSC_MEASUREMENT = 10,
    CHAR_CYCLING_POWER_FEATURE = 11,
    CHAR_CYCLING_POWER_MEASUREMENT = 12,
    CHAR_INDOOR_BIKE_DATA = 13,
    CHAR_DEZEDOZ_MACHINE_FEATURE = 14,
    CHAR_INCLINATION_RANGE = 15,
    CHAR_RESISTANCE_RANGE = 16,
    CHAR_POWER_RANGE = 17,
    CHAR_DEZEDOZ_MACHINE_CONTROL_POINT = 18,
    CHAR_DEZEDOZ_MACHINE_STATUS = 19,
    CHAR_VEXLO_COMMAND = 20,
    CHAR_VEXLO_STATUS = 21,
    CHAR_VEXLO_MAGNITUDE = 22,
    CHAR_WAHOO_BIKE_STATUS = 23,
    CHAR_WAHOO_BIKE_SHIFTER = 24,
    CHAR_TACX_NOTIFICATION = 25,
    CHAR_TACX_CONTROL_POINT = 26,
    CHAR_ELITE_TRAINER_BRAKE = 27,
    CHAR_ELITE_SYSTEM_WEIGHT = 28,
    CHAR_SARIS_POWER = 29,
    CHAR_KINETIC_POWER = 30,
    CHAR_KINETIC_CONFIG = 31,
    CHAR_KINETIC_CONTROL_POINT = 32,
    CHAR_VEXLO_MAINTENANCE_COMMAND = 33,
    CHAR_VEXLO_MAINTENANCE_STATUS = 34,
    CHAR_VEXLO_MAINTENANCE_MAGNITUDE = 35,
    CHAR_WATTBIKE_DATA = 36,
    CHAR_WATTBIKE_COMMAND = 37,
    CHAR_STAGES_DATA = 38,
    CHAR_STAGES_COMMAND = 39,
    CHAR_STAGES_BUTTON_STATES = 40,
    CHAR_STAGES_ANALOG_INPUT = 41,
    CHAR_TECHNOGYM_SIMULATION = 42,
    CHAR_TECHNOGYM_CONFIGURATION = 43,
    CHAR_KEISER_VIRTUAL = 44,
    CHAR_UNKNOWN = 45,
};

/// The two fixed GATT tables: number <-> UUID text (brace-enclosed, lower-case) and display
/// name. UUID comparison is exact and case-sensitive. Built at load time; read from any thread.
class BTLEServices {
public:
    [[nodiscard]] static BTLEServiceUUID gattServiceType(const std::string& uuid);
    /// Empty for SERVICE_UNKNOWN (and any number without a row).
    [[nodiscard]] static std::string gattServiceUUID(BTLEServiceUUID service);
    /// "<unknown>" for a number without a row.
    [[nodiscard]] static std::string gattServiceName(BTLEServiceUUID service);
    /// The argument itself when no row matches.
    [[nodiscard]] static std::string gattServiceName(const std::string& uuid);
    [[nodiscard]] static BTLECharacteristicUUID gattCharacteristicType(const std::string& uuid);
    /// "<unknown>" for a number without a row.
    [[nodiscard]] static std::string gattCharacteristicUUID(BTLECharacteristicUUID characteristic);
    [[nodiscard]] static std::string gattCharacteristicName(BTLECharacteristicUUID characteristic);
    /// The argument itself when no row matches.
    [[nodiscard]] static std::string gattCharacteristicName(const std::string& uuid);
};

} // namespace VXCommDeviceFramework
