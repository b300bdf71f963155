/*
 * Passes events, sensor values and log lines to the client's delegate with their arguments
 * unchanged, on the calling thread. Protocol and device events are written to the log before the
 * client gets them.
 */
#include "VXCommDevicePrivateDelegate.h"

#include "CommsLog.h"

namespace VXCommDeviceFramework {

void VXCommDevicePrivateDelegate::protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol)
{
    // Tested ahead of the log call, so without a client the event leaves no log line either.
    if (!m_delegate) {
        return;
    }
    logDebug("protocolEvent(ev: {}, protocol: {})", static_cast<int>(event), static_cast<int>(protocol));
    m_delegate->protocolCallback(event, protocol);
}

void VXCommDevicePrivateDelegate::deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name,
                                                const std::string& globalId, DeviceCategory category)
{
    if (!m_delegate) {
        return;
    }
    logDebug("deviceEvent(ev: {}, h: {}, name: {}, id: {}, cat: {})", static_cast<int>(event), handle, name, globalId,
             static_cast<int>(category));
    m_delegate->deviceCallback(event, handle, name, globalId, category);
}

void VXCommDevicePrivateDelegate::newValueCb(CommsSensorType type, float value, int handle)
{
    if (m_delegate) {
        m_delegate->newValueCallback(type, value, handle);
    }
}

// Carries log lines themselves, so unlike the event callbacks it makes no log call of its own.
void VXCommDevicePrivateDelegate::writeLog(int level, const std::string& text)
{
    if (m_delegate) {
        m_delegate->logCallback(level, text);
    }
}

} // namespace VXCommDeviceFramework
