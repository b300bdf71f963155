#include "profiles/VexloMaintenance.h"

#include "ANTDevice.h"
#include "CommsLog.h"

namespace VXCommDeviceFramework {

void VexloMaintenance::sendVexloMaintenanceCommand(BTLEMsgVXM frame)
{
    if (m_commandPending) {
        logInfo("Vexlo maintenance command pending, new command {} skipped", frame.command());
        return;
    }
    m_lastCommand = frame.command();
    if (m_lastCommand == 19) {
        m_eepromReadSize = frame.eepromReadSize();
    } else if (m_lastCommand == 6) {
        m_calibrationPage = frame.calibrationPage();
    }
    m_device->sendBTLEMsg(frame);
}

void VexloMaintenance::incomingBtleMsg(const BTLEMsg& msg)
{
    const BTLEMsgVXM value(msg);
    switch (msg.characteristicType()) {
    case CHAR_VEXLO_MAINTENANCE_STATUS:
        if (msg.length() < 1) {
            return;
        }
        m_commandPending = value.commandPending();
        m_commandSucceed = value.commandSucceed();
        m_commandError = value.commandError();
        logDebug("Vexlo maintenance status: pending({}), exec_ok({}), exec_error({}), data_notify({}), "
                 "status_notify({})",
                 m_commandPending, m_commandSucceed, m_commandError, value.dataNotificationEnabled(),
                 value.statusNotificationEnabled());
        return;
    case CHAR_VEXLO_MAINTENANCE_MAGNITUDE:
        data(value);
        return;
    default:
        logDebug("VexloTrainer::incomingBtleMsgMaintenance() unhandled characteristic rx: {}", msg.characteristic());
        return;
    }
}

void VexloMaintenance::data(const BTLEMsgVXM& value)
{
    switch (m_lastCommand) {
    case -1:
        return;
    case 0:
        m_serviceVersion = value.serviceVersion();
        m_commandsAvailable = value.commandsAvailable();
        logDebug("Vexlo maintenance service version: {}, #commands supported: {}", m_serviceVersion,
                 m_commandsAvailable);
        return;
    case 3:
        m_firmwareVersion = value.firmwareVersion();
        m_slaveFirmwareVersion = value.slaveFirmwareVersion();
        m_deviceCapabilities = value.deviceCapabilities();
        m_macAddress = value.macAddress();
        m_breakType = value.breakType();
        m_maxBreakSteps = value.maxBreakSteps();
        m_numCalibrationPages = value.numCalibrationPages();
        logDebug("Vexlo firmware version {}, MAC: {}, break steps: {}, calibration pages: {}", m_firmwareVersion,
                 m_macAddress, m_maxBreakSteps, m_numCalibrationPages);
        return;
    case 4:
        m_isCalibrated = value.isCalibrated();
        m_calibrationYear = value.calibrationYear();
        m_calibrationMonth = value.calibrationMonth();
        m_calibrationDay = value.calibrationDay();
        m_hardwareId = value.hardwareId();
        m_rollerRadius = value.rollerRadius();
        m_eventsPerRevolution = value.eventsPerRevolution();
        m_flywhellWeight = value.flywhellWeight();
        m_resistanceCoefficent = value.resistanceCoefficent();
        return;
    case 6: {
        const auto page = static_cast<std::size_t>(m_calibrationPage);
        if (m_calibrationData.size() < page + 1) {
            m_calibrationData.resize(page + 1);
        }
        m_calibrationData[page] = {static_cast<std::uint8_t>(value.u8(0).value_or(0)),
                                   static_cast<std::uint8_t>(value.u8(2).value_or(0)),
                                   static_cast<std::uint8_t>(value.u8(4).value_or(0))};
        return;
    }
    case 8:
        m_operationMode = value.operationMode();
        m_antMode = value.antMode();
        return;
    case 11:
        m_motorPos = value.motorPos();
        m_photoStatus = value.photoStatus();
        m_endSwitchStatus = value.endSwitchStatus();
        return;
    case 17:
        m_eventResetCounter = value.eventResetCounter();
        m_eventDistanceCounter = value.eventDistanceCounter();
        m_electroStaticDischargeCounter = value.electroStaticDischargeCounter();
        return;
    case 19:
        m_eepromData = value.eepromRead(m_eepromReadSize);
        return;
    default:
        logWarning("Invalid Vexlo Maintenance command {} sent", m_lastCommand);
        return;
    }
}

} // namespace VXCommDeviceFramework
