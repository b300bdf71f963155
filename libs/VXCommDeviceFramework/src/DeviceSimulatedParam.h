#pragma once

#include <string>

namespace VXCommDeviceFramework {

/// One known Bluetooth model: a display name for advertised names that start with a given text,
/// and whether the model supports simulation and ERG control (each may be left unstated).
/// A value type; not thread-safe on its own.
class DeviceSimulatedParam {
public:
    DeviceSimulatedParam() = default;
    DeviceSimulatedParam(std::string displayName, std::string btleNameBeginning)
        : m_displayName(std::move(displayName)), m_btleNameBeginning(std::move(btleNameBeginning)), m_empty(false)
    {}

    void setDisplayName(std::string name)
    {
        m_displayName = std::move(name);
        m_empty = false;
    }
    void setBTLENameBeginning(std::string beginning)
    {
        m_btleNameBeginning = std::move(beginning);
        m_empty = false;
    }
    void setIsSumulationSupported(bool supported)
    {
        m_simulationStated = true;
        m_simulationSupported = supported;
        m_empty = false;
    }
    void setIsERGSupported(bool supported)
    {
        m_ergStated = true;
        m_ergSupported = supported;
        m_empty = false;
    }

    [[nodiscard]] const std::string& getDisplayName() const { return m_displayName; }
    [[nodiscard]] const std::string& getBTLENameBeginning() const { return m_btleNameBeginning; }
    [[nodiscard]] bool hasSimulationParameter() const { return m_simulationStated; }
    [[nodiscard]] bool isSumulationSupported() const { return m_simulationSupported; }
    [[nodiscard]] bool hasERGParameter() const { return m_ergStated; }
    [[nodiscard]] bool isERGSupported() const { return m_ergSupported; }
    [[nodiscard]] bool isEmpty() const { return m_empty; }

private:
    std::string m_displayName;
    std::string m_btleNameBeginning;
    bool m_simulationStated = false;
    bool m_simulationSupported = false;
    bool m_ergStated = false;
    bool m_ergSupported = false;
    bool m_empty = true;
};

} // namespace VXCommDeviceFramework
