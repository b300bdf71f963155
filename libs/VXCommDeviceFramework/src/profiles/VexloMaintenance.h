#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IBTLEProfile.h"
#include "profiles/BTLEMsgVXM.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// The maker's maintenance service: one command at a time (none while the trainer reports one
/// pending), its status notifications, and the data notification decoded by the command last
/// sent. The decoded values stay inside the profile. The device offers no operation that sends
/// a command yet, so in use it only listens.
/// Thread contract: incomingBtleMsg on the thread delivering notifications; a command is sent
/// from that same thread (no locks).
class VexloMaintenance final : public IBTLEProfile {
public:
    /// `device` is not owned and outlives the profile.
    explicit VexloMaintenance(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;
    /// Sends `frame` unless a command is pending; remembers it to decode its answer.
    void sendVexloMaintenanceCommand(BTLEMsgVXM frame);

    // What the last answers said (for tests).
    [[nodiscard]] int lastCommand() const { return m_lastCommand; }
    [[nodiscard]] bool commandPending() const { return m_commandPending; }
    [[nodiscard]] const std::string& serviceVersion() const { return m_serviceVersion; }
    [[nodiscard]] int commandsAvailable() const { return m_commandsAvailable; }
    [[nodiscard]] const std::string& firmwareVersion() const { return m_firmwareVersion; }
    [[nodiscard]] const std::string& macAddress() const { return m_macAddress; }
    [[nodiscard]] bool isCalibrated() const { return m_isCalibrated; }
    [[nodiscard]] std::vector<int> calibrationDate() const
    {
        return {m_calibrationYear, m_calibrationMonth, m_calibrationDay};
    }
    [[nodiscard]] float rollerRadius() const { return m_rollerRadius; }
    [[nodiscard]] const std::vector<std::vector<std::uint8_t>>& calibrationData() const { return m_calibrationData; }
    [[nodiscard]] const std::vector<std::uint8_t>& eepromData() const { return m_eepromData; }
    [[nodiscard]] std::uint32_t motorPos() const { return m_motorPos; }

private:
    void data(const BTLEMsgVXM& value);

    ANTDevice* m_device;
    int m_lastCommand = -1;
    int m_calibrationPage = 0;
    int m_eepromReadSize = 0;
    bool m_commandSucceed = false;
    bool m_commandPending = false;
    bool m_commandError = false;
    std::string m_serviceVersion;
    int m_commandsAvailable = 0;
    std::string m_firmwareVersion;
    std::string m_macAddress;
    std::string m_slaveFirmwareVersion;
    std::uint32_t m_deviceCapabilities = 0;
    int m_breakType = 0;
    std::uint32_t m_maxBreakSteps = 0;
    int m_numCalibrationPages = 0;
    bool m_isCalibrated = false;
    int m_calibrationYear = 0;
    int m_calibrationMonth = 0;
    int m_calibrationDay = 0;
    int m_hardwareId = 0;
    float m_rollerRadius = 0;
    int m_eventsPerRevolution = 0;
    int m_flywhellWeight = 0;
    float m_resistanceCoefficent = 0;
    std::vector<std::vector<std::uint8_t>> m_calibrationData;
    int m_operationMode = 0;
    int m_antMode = 0;
    std::uint32_t m_motorPos = 0;
    int m_photoStatus = 0;
    int m_endSwitchStatus = 0;
    std::uint32_t m_eventResetCounter = 0;
    std::uint32_t m_eventDistanceCounter = 0;
    int m_electroStaticDischargeCounter = 0;
    std::vector<std::uint8_t> m_eepromData;
};

} // namespace VXCommDeviceFramework
