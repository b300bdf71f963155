#pragma once

#include <memory>

#include <VXCommDeviceFramework/ILoggerDelegate.h>
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>
#include <VXCommDeviceFramework/VXCommDeviceDelegate.h>

namespace VXCommDeviceFramework {

/// Turns the facade's events and log lines into calls of the client's four callbacks; with no
/// client delegate it drops them. Thread contract: called on library threads; holds no state
/// besides the client delegate it keeps alive.
class VXCommDevicePrivateDelegate final : public IVXCommDeviceDelegate, public ILoggerDelegate {
public:
    explicit VXCommDevicePrivateDelegate(std::shared_ptr<VXCommDeviceDelegate> delegate)
        : m_delegate(std::move(delegate))
    {}

    void protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol) override;
    void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                       DeviceCategory category) override;
    void newValueCb(CommsSensorType type, float value, int handle) override;
    void writeLog(int level, const std::string& text) override;

private:
    const std::shared_ptr<VXCommDeviceDelegate> m_delegate;
};

} // namespace VXCommDeviceFramework
