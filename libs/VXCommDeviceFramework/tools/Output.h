#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework::Tools {

/// Writes the tool's lines on standard output, as text or as one JSON object per line.
/// Thread contract: main thread only.
class Output {
public:
    explicit Output(bool json) : m_json(json) {}

    /// One device of a scan; `protocols` names its radios ("BTLE", "ANT", "BTLE+ANT").
    void device(int handle, const std::string& name, DeviceCategory category, const std::string& manufacturer, int rssi,
                const std::string& protocols) const;
    /// One value: `heartrate 140 bpm`. Types the tool does not show are skipped.
    void value(CommsSensorType type, float value) const;
    /// A state line: `connected HR`, `disconnected HR`.
    void event(std::string_view event, const std::string& name) const;
    /// The result of a set command.
    void setting(std::string_view what, float value, std::string_view unit, bool applied) const;

    /// "heartrate", "speed-cadence", ... for a category's bits.
    [[nodiscard]] static std::string categoryName(DeviceCategory category);
    /// Names come from the air: control characters would drive the terminal, so they become '?'.
    [[nodiscard]] static std::string printable(std::string_view text);

private:
    void write(const nlohmann::json& object) const;
    bool m_json;
};

} // namespace VXCommDeviceFramework::Tools
