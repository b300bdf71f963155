#pragma once

#include <memory>
#include <mutex>

#include <VXCommDeviceFramework/ILoggerDelegate.h>
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>
#include <VXCommDeviceFramework/VXCommDevice.h>

namespace VXCommDeviceFramework {

/// The event hub: hands every event first to the object delegate, then to the matching plain
/// callback, on the calling thread. Thread contract: any thread; receivers are swapped under a
/// lock and called without it, and an object delegate stays alive while it is being called.
class Delegate final : public IVXCommDeviceDelegate, public ILoggerDelegate {
public:
    void protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol) override;
    void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                       DeviceCategory category) override;
    void newValueCb(CommsSensorType type, float value, int handle) override;
    void writeLog(int level, const std::string& text) override;

    void setDelegate(std::shared_ptr<IVXCommDeviceDelegate> delegate);
    void setProtocolEventCallback(VXCommDevice::ProtocolEventCallback callback);
    void setDeviceEventCallback(VXCommDevice::DeviceEventCallback callback);
    void setNewValueCallback(VXCommDevice::NewValueCallback callback);
    void setLogCallback(VXCommDevice::LogCallback callback);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<IVXCommDeviceDelegate> m_delegate;
    VXCommDevice::ProtocolEventCallback m_protocolEventCallback = nullptr;
    VXCommDevice::DeviceEventCallback m_deviceEventCallback = nullptr;
    VXCommDevice::NewValueCallback m_newValueCallback = nullptr;
    VXCommDevice::LogCallback m_logCallback = nullptr;
};

} // namespace VXCommDeviceFramework
