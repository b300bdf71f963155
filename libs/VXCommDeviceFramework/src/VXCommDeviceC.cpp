// The flat C interface: each function forwards to one facade held for the whole library.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "profiles/PowerCurve.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceC.h>

using VXCommDeviceFramework::VXCommDevice;

namespace {

/// The facade; calls hold the lock shared, commsInit and commsRelease exclusively, so a release
/// never pulls the facade from under a call in progress.
std::shared_mutex g_lock;
std::unique_ptr<VXCommDevice> g_commDev; // guarded by g_lock

// These slots are atomics outside g_lock because the trampolines read them without taking that
// lock. A report can therefore be delivered while commsInit or commsRelease holds it exclusively.
std::atomic<CommsProtocolEventCallback> g_protocolCallback{nullptr};
std::atomic<CommsDeviceEventCallback> g_deviceCallback{nullptr};
std::atomic<CommsNewValueCallback> g_valueCallback{nullptr};
std::atomic<CommsLogCallback> g_logCallback{nullptr};

// Runs f on the facade under the shared lock, or returns neutral when there is none. R comes from
// neutral alone, so its type matters: 0 gives an int and -1.0F a float. The result is returned by
// value, so nothing points into the facade once the lock is gone. f must not call another function
// that takes g_lock, since locking a shared_mutex twice on one thread is undefined.
template <class R, class F>
R withFacade(R neutral, F&& f)
{
    std::shared_lock guard(g_lock);
    return g_commDev ? f(*g_commDev) : neutral;
}

// The counterpart for calls without a result: with no facade the call is silently dropped, and the
// caller is not told.
template <class F>
void onFacade(F&& f)
{
    std::shared_lock guard(g_lock);
    if (g_commDev) {
        f(*g_commDev);
    }
}

/// Copies `text` into the caller's buffer (at most size - 1 bytes and a NUL); its full length.
size_t copyOut(const std::string& text, char* buffer, size_t size)
{
    // The size test also protects the subtraction below: with size 0, size - 1 would wrap round to
    // a huge count.
    if (buffer != nullptr && size > 0) {
        // With the text "Trainer" and size 4, count is min(7, 3) = 3, so the buffer holds "Tra"
        // and a NUL while 7 is returned. The cut is made by bytes and can split a multi-byte
        // character.
        const size_t count = std::min(text.size(), size - 1);
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
    }
    // The length leaves out the NUL, so a result equal to or above size means the text was cut. A
    // null buffer or size 0 just asks for the length; the caller then needs that many bytes plus
    // one.
    return text.size();
}

// Takes the getter as a member pointer so that the text functions below share one path. With no
// facade the text is empty: the result is 0 and a usable buffer receives just a NUL. The copy into
// the caller's buffer happens after the lock is released.
size_t textOf(std::string (VXCommDevice::*get)(int) const, int handle, char* buffer, size_t size)
{
    return copyOut(withFacade(std::string{}, [&](const VXCommDevice& d) { return (d.*get)(handle); }), buffer, size);
}

// Returns the full number of entries, not the number written: with 5 entries and capacity 3, three
// are written and 5 is returned. A caller must therefore read no more than the smaller of the
// result and its capacity.
int copyHandles(const std::vector<int>& list, int* handles, int capacity)
{
    // Capacity must be positive before the cast below; a negative one would become a huge size_t
    // and lift the limit.
    if (handles != nullptr && capacity > 0) {
        std::copy_n(list.begin(), std::min<std::size_t>(list.size(), static_cast<std::size_t>(capacity)), handles);
    }
    return static_cast<int>(list.size());
}

// The library's callbacks carry its enumerations; these hand them on as the C types say.
void protocolTrampoline(VXCommDeviceFramework::CommsProtocolEvents event,
                        VXCommDeviceFramework::CommsProtocolId protocol)
{
    // The slot is read once into a local, so a callback cleared by another thread between the test
    // and the call cannot lead to a call through null. A call already past this read can still
    // reach the old callback shortly after it was replaced, so its code must stay valid a little
    // longer. The other trampolines work the same way.
    if (auto callback = g_protocolCallback.load()) {
        callback(event, protocol);
    }
}
void deviceTrampoline(VXCommDeviceFramework::CommsDeviceEvents event, int handle, const char* name,
                      const char* globalId, VXCommDeviceFramework::DeviceCategory category)
{
    if (auto callback = g_deviceCallback.load()) {
        callback(event, handle, name, globalId, category);
    }
}
void valueTrampoline(VXCommDeviceFramework::CommsSensorType type, float value, int handle)
{
    if (auto callback = g_valueCallback.load()) {
        callback(type, value, handle);
    }
}
void logTrampoline(int level, const char* text)
{
    if (auto callback = g_logCallback.load()) {
        callback(level, text);
    }
}

// A plain cast without a range check; what to do with an unknown number is left to the facade.
auto protocolOf(int protocol)
{
    return static_cast<VXCommDeviceFramework::CommsProtocolId>(protocol);
}

} // namespace

extern "C" {

// Repeated calls keep the existing facade and are not counted, so one commsRelease undoes any
// number of them. Callbacks must be registered after this call, because it does not install the
// trampolines on the new facade.
void commsInit(void)
{
    std::unique_lock guard(g_lock);
    if (!g_commDev) {
        g_commDev = std::make_unique<VXCommDevice>();
    }
}

void commsRelease(void)
{
    std::unique_ptr<VXCommDevice> released;
    {
        // The exclusive lock waits for calls in progress to finish. Calls that get the lock
        // afterwards find no facade and give their neutral answers.
        std::unique_lock guard(g_lock);
        released = std::move(g_commDev);
    }
    // Destroyed with the lock free, because the facade joins its threads as it goes. A library
    // thread whose callback calls back into this interface can then take the lock and finish; with
    // the lock held here, each would wait for the other.
    released.reset();
    // Cleared after the facade is gone, so reports made during its teardown still reach the
    // client. After a new commsInit the callbacks have to be set again.
    g_protocolCallback.store(nullptr);
    g_deviceCallback.store(nullptr);
    g_valueCallback.store(nullptr);
    g_logCallback.store(nullptr);
}

void commsAddProtocol(int protocol)
{
    onFacade([&](VXCommDevice& d) { d.addProtocol(protocolOf(protocol)); });
}
void commsRemoveProtocol(int protocol)
{
    onFacade([&](VXCommDevice& d) { d.removeProtocol(protocolOf(protocol)); });
}
// False also means that there is no facade, here and in the other yes-or-no queries that go
// through withFacade.
bool commsHasProtocol(int protocol)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.hasProtocol(protocolOf(protocol)); });
}
bool commsIsProtocolAvailable(int protocol)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.isProtocolAvailable(protocolOf(protocol)); });
}
bool commsIsProtocolEnabled(int protocol)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.isProtocolEnabled(protocolOf(protocol)); });
}
void commsEnableProtocol(int protocol)
{
    onFacade([&](VXCommDevice& d) { d.enableProtocol(protocolOf(protocol)); });
}
void commsDisableProtocol(int protocol)
{
    onFacade([&](VXCommDevice& d) { d.disableProtocol(protocolOf(protocol)); });
}
void commsStartScan(void)
{
    onFacade([](VXCommDevice& d) { d.startScan(); });
}
void commsStopScan(void)
{
    onFacade([](VXCommDevice& d) { d.stopScan(); });
}
bool commsIsScanning(void)
{
    return withFacade(false, [](const VXCommDevice& d) { return d.isScanning(); });
}
void commsSetScanningTimeout(int milliseconds)
{
    onFacade([&](VXCommDevice& d) { d.setScanningTimeout(milliseconds); });
}
int commsScanError(int protocol)
{
    // The cast keeps the lambda's result an int like the neutral 0. A 0 from the facade and a 0
    // for a missing facade look the same to the caller.
    return withFacade(0, [&](const VXCommDevice& d) { return static_cast<int>(d.scanError(protocolOf(protocol))); });
}

int commsDevicesCountTotal(void)
{
    return withFacade(0,
                      [](const VXCommDevice& d) { return d.deviceCountTotal(VXCommDeviceFramework::CATEGORY_NONE); });
}
int commsDevicesCountAvailable(void)
{
    return withFacade(
        0, [](const VXCommDevice& d) { return d.deviceCountAvailable(VXCommDeviceFramework::CATEGORY_NONE); });
}
int commsDiscoveredDeviceList(int category, int* handles, int capacity)
{
    // The list is the function's own copy, so the copying below needs no lock. It is a snapshot:
    // devices may come or go before the caller uses the handles, and a second call with a larger
    // array may return a different count.
    const auto list = withFacade(std::vector<int>{}, [&](const VXCommDevice& d) {
        return d.discoveredDeviceList(static_cast<VXCommDeviceFramework::DeviceCategory>(category));
    });
    return copyHandles(list, handles, capacity);
}
int commsConnectedDeviceList(int category, int* handles, int capacity)
{
    const auto list = withFacade(std::vector<int>{}, [&](const VXCommDevice& d) {
        return d.connectedDeviceList(static_cast<VXCommDeviceFramework::DeviceCategory>(category));
    });
    return copyHandles(list, handles, capacity);
}
size_t commsDeviceId(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDevId, handle, buffer, size);
}
size_t commsDeviceName(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDevName, handle, buffer, size);
}
size_t commsDeviceBtleId(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDevBtleId, handle, buffer, size);
}
size_t commsDeviceBtleName(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDevBtleName, handle, buffer, size);
}
size_t commsDeviceManufacturerName(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDevManufacturerName, handle, buffer, size);
}
int commsDeviceManufacturer(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return d.getDeviceManufacturer(handle); });
}
int commsDeviceModel(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return d.getDeviceModel(handle); });
}
int commsDeviceCategory(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return static_cast<int>(d.getDeviceCategory(handle)); });
}
int commsDeviceSignalStrength(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return d.getDeviceSignalStrength(handle); });
}
bool commsDeviceHasSensor(int handle, int sensorType)
{
    return withFacade(false, [&](const VXCommDevice& d) {
        return d.deviceHasSensor(handle, static_cast<VXCommDeviceFramework::CommsSensorType>(sensorType));
    });
}
bool commsDeviceSupportsConfig(int handle, int configType)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.deviceSupportsConfig(handle, configType); });
}
bool commsDeviceHasBtle(int handle)
{
    // The numbers 0, 1 and 2 in this function and the next two are protocol numbers, cast by the
    // same helper as those given to commsAddProtocol.
    return withFacade(false, [&](const VXCommDevice& d) { return d.deviceHasProtocol(handle, protocolOf(0)); });
}
bool commsDeviceHasAnt(int handle)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.deviceHasProtocol(handle, protocolOf(1)); });
}
bool commsDeviceHasDummy(int handle)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.deviceHasProtocol(handle, protocolOf(2)); });
}
int commsDeviceGearsNumber(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return d.deviceGearsNumber(handle); });
}
size_t commsDeviceFirmwareVersion(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDeviceFirmwareVersion, handle, buffer, size);
}
size_t commsDeviceSerialNumber(int handle, char* buffer, size_t size)
{
    return textOf(&VXCommDevice::getDeviceSerialNumber, handle, buffer, size);
}
int commsDeviceLocation(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return d.getDeviceLocation(handle); });
}
bool commsDeviceOptoError(int handle)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.getOptoError(handle); });
}
int commsDeviceOperationMode(int handle)
{
    return withFacade(0, [&](const VXCommDevice& d) { return d.getOperationMode(handle); });
}
float commsDeviceSignalQuality(int handle)
{
    // The fallback is -1 here, unlike the 0 used by the integer queries, so a missing facade does
    // not read as a quality of zero.
    return withFacade(-1.0F, [&](const VXCommDevice& d) { return d.getSignalQuality(handle); });
}
void commsSetSignalQualityMeasurePeriod(int seconds)
{
    onFacade([&](VXCommDevice& d) { d.setSignalQualityMeasurePeriod(seconds); });
}
bool commsDeviceIsActive(int handle)
{
    return withFacade(false, [&](const VXCommDevice& d) { return d.deviceIsActive(handle); });
}
void commsDeviceActivate(int handle)
{
    onFacade([&](VXCommDevice& d) { d.deviceActivate(handle); });
}
void commsDeviceDeactivate(int handle)
{
    onFacade([&](VXCommDevice& d) { d.deviceDeactivate(handle); });
}
void commsSendVexloCommand(int handle, int command)
{
    onFacade([&](VXCommDevice& d) {
        d.sendVexloCommand(handle, static_cast<VXCommDeviceFramework::VexloCommand>(command));
    });
}
void commsSetMaxPowerConfig(int handle, float power, int divisions)
{
    onFacade([&](VXCommDevice& d) { d.setMaxPowerConfig(handle, power, divisions); });
}
void commsFlushDeviceCache(void)
{
    onFacade([](VXCommDevice& d) { d.flushDeviceCache(); });
}
void commsRemoveDisconnectedDevices(void)
{
    onFacade([](VXCommDevice& d) { d.removeDisconnectedDevices(); });
}

void commsProtocolSetEventCallback(CommsProtocolEventCallback callback)
{
    // The slot is filled before the trampoline is installed, so the first event already finds its
    // callback. With null, the slot is emptied first and the trampoline goes quiet even before the
    // facade drops it. If there is no facade, just the slot is set and no trampoline is installed.
    // The three setters below follow the same order.
    g_protocolCallback.store(callback);
    onFacade([&](VXCommDevice& d) { d.setProtocolEventCallback(callback ? &protocolTrampoline : nullptr); });
}
void commsDeviceSetEventCallback(CommsDeviceEventCallback callback)
{
    g_deviceCallback.store(callback);
    onFacade([&](VXCommDevice& d) { d.setDeviceEventCallback(callback ? &deviceTrampoline : nullptr); });
}
void commsSetNewValueCallback(CommsNewValueCallback callback)
{
    g_valueCallback.store(callback);
    onFacade([&](VXCommDevice& d) { d.setNewValueCallback(callback ? &valueTrampoline : nullptr); });
}
void commsSetLogCallback(CommsLogCallback callback)
{
    g_logCallback.store(callback);
    onFacade([&](VXCommDevice& d) { d.setLogCallback(callback ? &logTrampoline : nullptr); });
}

bool commsHasSensorType(int sensorType)
{
    return withFacade(false, [&](const VXCommDevice& d) {
        return d.hasSensorType(static_cast<VXCommDeviceFramework::CommsSensorType>(sensorType));
    });
}
float commsSensorValue(int sensorType)
{
    // NaN marks a missing facade, since any ordinary number could pass for a reading. Test for it
    // with isnan, because NaN compares unequal even to itself.
    return withFacade(std::numeric_limits<float>::quiet_NaN(), [&](const VXCommDevice& d) {
        return d.sensorValue(static_cast<VXCommDeviceFramework::CommsSensorType>(sensorType));
    });
}
void commsEnableRawValues(int enabled)
{
    // Any nonzero value turns raw values on, so 2 and -1 count the same as 1.
    onFacade([&](VXCommDevice& d) { d.enableRawValues(enabled != 0); });
}
void commsSetConfigValue(int configType, float value)
{
    onFacade([&](VXCommDevice& d) {
        d.setConfigValue(static_cast<VXCommDeviceFramework::CommsConfigType>(configType), value);
    });
}
void commsSetLogLevel(int level)
{
    onFacade([&](VXCommDevice& d) { d.setLogLevel(level); });
}
void commsLog(int level, const char* text)
{
    // Null text is passed on as an empty string, so the facade does not receive a null pointer.
    onFacade([&](VXCommDevice& d) { d.log(level, text != nullptr ? text : ""); });
}

// The document is produced anew on each call. If it grows between a call that asks for the length
// and the one that copies, the copy is cut, so compare the second result with size as well. A
// result of 0 can mean that there is no facade.
size_t commsSaveUserPreferences(char* buffer, size_t size)
{
    std::string document;
    onFacade([&](VXCommDevice& d) { document = d.saveUserPreferences(); });
    return copyOut(document, buffer, size);
}
bool commsLoadUserPreferences(const char* document)
{
    // The null test comes first, so a null document returns false without taking the lock or
    // reaching the facade. False therefore covers three cases: no document, no facade, or a facade
    // that reported failure.
    return document != nullptr && withFacade(false, [&](VXCommDevice& d) { return d.loadUserPreferences(document); });
}
bool commsAddDevicetoUserPreferences(int handle)
{
    return withFacade(false, [&](VXCommDevice& d) { return d.addDevicetoUserPreferences(handle); });
}
bool commsRemoveDeviceFromUserPreferences(int handle)
{
    return withFacade(false, [&](VXCommDevice& d) { return d.removeDeviceFromUserPreferences(handle); });
}
bool commsLoadBTLEParameters(const char* document)
{
    return document != nullptr && withFacade(false, [&](VXCommDevice& d) { return d.loadBTLEParameters(document); });
}

// The power curve functions use neither the facade nor g_lock, so they can be called before
// commsInit and after commsRelease.
double calculatePowerCurve(int manufacturer, int model, double x0, double x1)
{
    return VXCommDeviceFramework::PowerCurve::calculatePowerCurve(manufacturer, model, x0, x1);
}
size_t powerCurveName(int manufacturer, int model, char* buffer, size_t size)
{
    return copyOut(VXCommDeviceFramework::PowerCurve::powerCurveName(manufacturer, model), buffer, size);
}
bool hasPowerCurve(int manufacturer, int model)
{
    return VXCommDeviceFramework::PowerCurve::hasPowerCurve(manufacturer, model);
}
// The entries are keys, not device handles: powerCurveManufacturer and powerCurveModel turn each
// one into the pair of numbers that the other curve functions take. As with the handle lists, the
// result is the full count even when capacity is smaller.
int powerCurveList(int* keys, int capacity)
{
    return copyHandles(VXCommDeviceFramework::PowerCurve::powerCurveList(), keys, capacity);
}
int powerCurveManufacturer(int key)
{
    return VXCommDeviceFramework::PowerCurve::powerCurveManufacturer(key);
}
int powerCurveModel(int key)
{
    return VXCommDeviceFramework::PowerCurve::powerCurveModel(key);
}

} // extern "C"
