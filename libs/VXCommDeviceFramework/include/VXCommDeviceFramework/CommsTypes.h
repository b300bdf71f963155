#pragma once

// The vocabulary that crosses the device library's boundary. Every value below travels as a
// 32-bit integer and is part of the interface: never renumber.

#include <cstdint>
#include <optional>
#include <string>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// A protocol stack.
enum CommsProtocolId : std::int32_t {
    PROTOCOL_BTLE = 0,
    PROTOCOL_ANT = 1,
    PROTOCOL_DUMMY = 2, ///< no stack behind it
};

/// Events of a protocol stack, reported with the stack's protocol id.
enum CommsProtocolEvents : std::int32_t {
    PROTOCOL_EVENT_ENABLED = 0,
    PROTOCOL_EVENT_DISABLED = 1,
    PROTOCOL_EVENT_SCAN_STARTED = 2,
    PROTOCOL_EVENT_SCAN_FAILED = 3,
    PROTOCOL_EVENT_SCAN_FINISHED = 4,
    PROTOCOL_EVENT_NONE_AVAILABLE = 5, ///< always sent with PROTOCOL_DUMMY
    PROTOCOL_EVENT_COUNT = 6,          ///< never sent
};

/// Events of a device, reported with its handle, name, global id and category.
enum CommsDeviceEvents : std::int32_t {
    DEVICE_EVENT_DISCOVERED = 0,
    DEVICE_EVENT_UPDATED = 1,
    DEVICE_EVENT_CONNECTED = 2,
    DEVICE_EVENT_CONNECTION_FAILED = 3,
    DEVICE_EVENT_DISCONNECTED = 4,
    DEVICE_EVENT_LOADED = 5,
    DEVICE_EVENT_COUNT = 6, ///< never sent
};

/// What a device is. Bits; 12 is speed and cadence together. As a filter, 0 means any.
enum DeviceCategory : std::int32_t {
    CATEGORY_NONE = 0,
    CATEGORY_TRAINER = 1,
    CATEGORY_POWERMETER = 2,
    CATEGORY_SPEED = 4,
    CATEGORY_CADENCE = 8,
    CATEGORY_SPEED_CADENCE = 12,
    CATEGORY_HR = 16,
    CATEGORY_TRAINER_DFU_LEGACY = 32, ///< never assigned by the library
    CATEGORY_TRAINER_DFU_SECURE = 64, ///< never assigned by the library
};

/// The kind of a value reported by a device. Units: W, m/s, rpm, bpm, dBm, percent.
enum CommsSensorType : std::int32_t {
    SENSOR_POWER = 1,           ///< W, averaged over the power window
    SENSOR_SPEED = 2,           ///< m/s
    SENSOR_CADENCE = 3,         ///< rpm; values above 200 are dropped
    SENSOR_HR = 4,              ///< beats per minute
    SENSOR_SIGNAL_STRENGTH = 5, ///< dBm
    SENSOR_BATTERY = 6,         ///< percent
    SENSOR_TARGET_POWER = 7,    ///< W, as the trainer reports it
    SENSOR_GEAR_RATIO = 8,
    SENSOR_BASIC_RESISTANCE = 9,
    SENSOR_RAW_POWER = 10,    ///< W, unaveraged; only while raw values are enabled
    SENSOR_LINK_QUALITY = 11, ///< percent
    SENSOR_WHEEL_RATE = 12,   ///< rev/s from a profile; reported to the client as SENSOR_SPEED
    SENSOR_REAR_GEAR = 13,
    SENSOR_FRONT_GEAR = 14,
    SENSOR_ERG_MODE = 15, ///< 1 ERG, 0 simulation
};

/// A configuration item set by the client and sent to controllable devices.
enum CommsConfigType : std::int32_t {
    CONFIG_TARGET_POWER = 0,     ///< W
    CONFIG_BASIC_RESISTANCE = 1, ///< trainer-specific level
    CONFIG_WIND_COEFFICIENT = 2,
    CONFIG_WIND_SPEED = 3, ///< m/s
    CONFIG_WIND_DRAFTING = 4,
    CONFIG_SLOPE = 5, ///< percent
    CONFIG_TRACK_RESISTANCE = 6,
    CONFIG_USER_WEIGHT = 7,    ///< kg
    CONFIG_BIKE_WEIGHT = 8,    ///< kg
    CONFIG_WHEEL_DIAMETER = 9, ///< m
    CONFIG_GEAR_RATIO = 10,
    CONFIG_REAR_GEAR = 11,
    CONFIG_FRONT_GEAR = 12,
};

/// The ANT+ manufacturer id of the maker's own trainers and sensors (as getDeviceManufacturer
/// answers it).
inline constexpr int kMakerManufacturer = 67;

/// Room of the configuration store: items 13 and 14 are questions only (firmware-update services).
inline constexpr int kConfigItemCount = 15;

/// The kind of control in force.
enum ControlMode : std::int32_t {
    CONTROL_MODE_SIMULATION = 0,
    CONTROL_MODE_RESISTANCE = 1,
    CONTROL_MODE_ERG = 2,
};

/// Answer of `scanError` for a protocol; stacks may store other codes their adapter gives.
enum CommsScanErrorCodes : std::int32_t {
    SCAN_ERROR_NONE = 0,
    SCAN_ERROR_NO_PROTOCOL = 1,
    SCAN_ERROR_NOT_AVAILABLE = 2,
};

/// One command code (a byte) of the maker's private trainer protocol, passed through unchanged.
using VexloCommand = std::int32_t;

/// Log levels 0 to 6 as the client passes and receives them.
enum CommsLogLevel : std::int32_t {
    LOG_LEVEL_TRACE = 0,
    LOG_LEVEL_DEBUG = 1,
    LOG_LEVEL_INFO = 2,
    LOG_LEVEL_WARNING = 3,
    LOG_LEVEL_ERROR = 4,
    LOG_LEVEL_CRITICAL = 5,
    LOG_LEVEL_OFF = 6,
};

/// Display name of a configuration item ("target power", ...); nothing for items 13, 14 and
/// values outside the table.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT std::optional<std::string> configTypeName(CommsConfigType type);

} // namespace VXCommDeviceFramework
