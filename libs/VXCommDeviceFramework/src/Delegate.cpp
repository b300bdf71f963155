/*
 * Passes library events and log lines on to the client, which can register a delegate object,
 * plain function callbacks, or both. Each event method copies its targets under the lock, lets the
 * lock go and then calls the delegate first and the callback second. The setters replace those
 * targets under the same lock, so they may run while events are being delivered.
 */
#include "Delegate.h"

#include <exception>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
// A client's exception never unwinds into the library thread that raised the event.
template <class F>
void guarded(const char* what, F&& f)
{
    // Each call gets its own guard, so a delegate that throws does not keep the event from the
    // callback.
    try {
        f();
    } catch (const std::exception& error) {
        logError("{} callback failed: {}", what, error.what());
    } catch (...) {
        logError("{} callback failed", what);
    }
}
} // namespace

void Delegate::protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol)
{
    std::shared_ptr<IVXCommDeviceDelegate> delegate;
    VXCommDevice::ProtocolEventCallback callback = nullptr;
    {
        // The copied pointer keeps the delegate alive through the call even if it is replaced
        // meanwhile. With the lock released, client code may call a setter from inside its
        // handler.
        std::lock_guard guard(m_mutex);
        delegate = m_delegate;
        callback = m_protocolEventCallback;
    }
    if (delegate) {
        guarded("Protocol event", [&] { delegate->protocolEventCb(event, protocol); });
    }
    if (callback != nullptr) {
        guarded("Protocol event", [&] { callback(event, protocol); });
    }
}

void Delegate::deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                             DeviceCategory category)
{
    std::shared_ptr<IVXCommDeviceDelegate> delegate;
    VXCommDevice::DeviceEventCallback callback = nullptr;
    {
        std::lock_guard guard(m_mutex);
        delegate = m_delegate;
        callback = m_deviceEventCallback;
    }
    if (delegate) {
        guarded("Device event", [&] { delegate->deviceEventCb(event, handle, name, globalId, category); });
    }
    if (callback != nullptr) {
        // The text pointers belong to the caller's strings, so a callback that needs them after it
        // returns must copy the text.
        guarded("Device event", [&] { callback(event, handle, name.c_str(), globalId.c_str(), category); });
    }
}

void Delegate::newValueCb(CommsSensorType type, float value, int handle)
{
    std::shared_ptr<IVXCommDeviceDelegate> delegate;
    VXCommDevice::NewValueCallback callback = nullptr;
    {
        std::lock_guard guard(m_mutex);
        delegate = m_delegate;
        callback = m_newValueCallback;
    }
    if (delegate) {
        guarded("New value", [&] { delegate->newValueCb(type, value, handle); });
    }
    if (callback != nullptr) {
        guarded("New value", [&] { callback(type, value, handle); });
    }
}

void Delegate::writeLog(int level, const std::string& text)
{
    VXCommDevice::LogCallback callback = nullptr;
    {
        std::lock_guard guard(m_mutex);
        callback = m_logCallback;
    }
    // Not wrapped in guarded, which would log the failure and so send a new line into the sink
    // while it is still delivering this one.
    if (callback != nullptr) {
        callback(level, text.c_str()); // the sink shields the logging thread from exceptions
    }
}

void Delegate::setDelegate(std::shared_ptr<IVXCommDeviceDelegate> delegate)
{
    // Declared before the guard so that it is destroyed after it: dropping the last reference can
    // run the client's destructor, which must not happen under the lock.
    std::shared_ptr<IVXCommDeviceDelegate> previous; // released after the lock
    std::lock_guard guard(m_mutex);
    previous = std::exchange(m_delegate, std::move(delegate));
}

void Delegate::setProtocolEventCallback(VXCommDevice::ProtocolEventCallback callback)
{
    // An event that copied the old callback before this point may still call it after the setter
    // returns.
    std::lock_guard guard(m_mutex);
    m_protocolEventCallback = callback;
}

void Delegate::setDeviceEventCallback(VXCommDevice::DeviceEventCallback callback)
{
    std::lock_guard guard(m_mutex);
    m_deviceEventCallback = callback;
}

void Delegate::setNewValueCallback(VXCommDevice::NewValueCallback callback)
{
    std::lock_guard guard(m_mutex);
    m_newValueCallback = callback;
}

void Delegate::setLogCallback(VXCommDevice::LogCallback callback)
{
    std::lock_guard guard(m_mutex);
    m_logCallback = callback;
}

} // namespace VXCommDeviceFramework
