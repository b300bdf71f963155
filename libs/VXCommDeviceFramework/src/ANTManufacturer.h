#pragma once

#include <string>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

/// One trainer or sensor model of a manufacturer.
struct ModelProperties {
    std::string name;    ///< model part of a device name
    std::string pattern; ///< ECMAScript expression an advertised name matches in full; empty: none
    bool directDrive = false;
    float magicNumber = 0.0F; ///< metres per wheel-sensor event; 0 when not used
};

/// The fixed knowledge of device makers and models: names by ANT+ manufacturer id, models by
/// number, recognition of advertised Bluetooth names, direct-drive flags and wheel distances.
/// Constant tables built on first use; every lookup may run on any thread.
class ANTManufacturer {
public:
    /// "Manufacturer(<id>)" for an id without a name.
    [[nodiscard]] static std::string manufacturerName(int manufacturer, int model = 0);
    /// The model's name; `modelType(category)` when the maker's table lacks the model; empty for a
    /// maker without a table.
    [[nodiscard]] static std::string modelName(int manufacturer, int model, int category);
    [[nodiscard]] static std::string modelType(int category);
    /// Lowest model number of the maker whose pattern matches the whole name; 0 when none.
    [[nodiscard]] static int model(const std::string& name, int manufacturer);
    /// Lowest maker id with a model whose pattern matches the whole name; 0 when none or empty.
    [[nodiscard]] static int manufacturer(const std::string& name);
    [[nodiscard]] static bool isDirectDrive(int manufacturer, int model);
    [[nodiscard]] static float magicNumber(int manufacturer, int model);
    /// Where a Bluetooth LE device's wheel revolutions per second go: `SENSOR_WHEEL_RATE`, which
    /// the value stream turns into m/s with the rider's wheel, except for a wheel-on trainer (a
    /// trainer of `category` that is not direct drive), whose rate goes straight to `SENSOR_SPEED`.
    /// One rule for every profile that reads wheel data.
    [[nodiscard]] static CommsSensorType wheelDataSensor(int manufacturer, int model, DeviceCategory category);
    /// Whole-name match; false for an empty pattern or name, or a pattern that does not compile.
    [[nodiscard]] static bool regexMatch(const std::string& pattern, const std::string& name);
};

} // namespace VXCommDeviceFramework
