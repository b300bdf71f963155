#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ANTDevice.h"
#include "AntChannels.h"
#include "BTLEMsg.h"
#include "BtleLink.h"
#include "BtleProfileId.h"
#include "DeviceIdentity.h"
#include "DeviceSimulatedParam.h"
#include "IANTProfile.h"
#include "IBTLEProfile.h"
#include "IDevice.h"
#include "SignalQuality.h"
#include "SignalQualityDelegate.h"
#include "TimerManager.h"
#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class ANTMsg;
class DeviceHelper;
class IANTProfile;
class IBTLEProfile;
class IDevProfileControllable;
class IVexloTrainer;
class INativeBTLEDevice;
class Sensor;

/// Bluetooth LE link state of a device.
enum BtleConnectionStatus : std::int32_t {
    BTLE_STATUS_DISCONNECTED = 0,
    BTLE_STATUS_CONNECTED = 1,         ///< link up, services being read
    BTLE_STATUS_SERVICES_GATHERED = 2, ///< notifications being enabled
    BTLE_STATUS_READY = 3,
};

/// Readiness conditions of `isRequisiteReady`.
enum DeviceRequisites : std::int32_t {
    REQUISITE_BTLE_READY = 0,
    REQUISITE_ANT_READY = 1,
    REQUISITE_CONNECTED = 2,
    REQUISITE_MANUFACTURER = 3,
    REQUISITE_CONFIGURABLE = 4,
};

/// The library's record of one physical device, reached over Bluetooth LE, ANT or both. It wires
/// three parts, each with one lock of its own that is never held across a call out of it: the
/// identity and naming (`DeviceIdentity`), the Bluetooth LE link (`BtleLink`) and the ANT channels
/// (`AntChannels`); and it holds the connection state machine. Owned by the device registry for
/// the registry's whole life; hidden, never removed.
/// Thread contract: any library thread. Only the device timer thread writes the connection state
/// (active, link state, connection pending, connected reported): other threads post inputs to the
/// record's queue (native events, activations, radios on and off, the link wanted again, an ANT
/// channel heard), which the timer thread handles in order. The client, the native object and the
/// protocol stacks are always called without any lock of the record held.
///
/// Threads: the device timer thread runs the queue, service discovery, the advertisement check
/// and the paced writes; the platform Bluetooth thread (the simulator's queue or the D-Bus thread)
/// delivers native reports under its link-delivery lock; the ANT stack's thread delivers ANT
/// messages; client and worker threads call activation and configuration.
///
/// Lock order (a lock is only ever taken while holding locks above it in this list):
///  1. the job guard of a timer job of this record (held while that job runs);
///  2. the platform's link-delivery lock (held while a native report runs inside the record);
///  3. m_advertisingTimerMutex, then the timer manager's own lock (to add or cancel the check);
///  4. leaf locks, never nested in one another and never held across a call out of the record:
///     the lock of each part, m_sensorsMutex, m_eventMutex, m_capabilitiesMutex; the stacks'
///     pointer lock of DeviceHelper.
/// `activate` waits for the timer thread only with none of these held.
class Device final : public IDevice, public SignalQualityDelegate {
public:
    /// A Bluetooth LE device named `handle` (normally derived from `btleId`).
    Device(std::string btleId, int handle, std::unique_ptr<INativeBTLEDevice> native, DeviceHelper& helper);
    /// An ANT device; `handle` is normally the device number.
    Device(int deviceType, int deviceNumber, int network, int radioFrequency, int handle, DeviceHelper& helper);
    /// A record with no radio side yet (restored from the preferences); sides join later.
    Device(int handle, DeviceHelper& helper);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // IDevice
    [[nodiscard]] int getHandler() const override { return m_id; }
    [[nodiscard]] std::string getId() const override;
    void addService(const std::string& service) override;
    void addServiceCharacteristic(std::string service, std::string characteristic, std::uint8_t properties) override;
    void deviceEvent(NativeDeviceEvents event, int value) override;
    void incomingMsg(const ANTMsg& msg) override;
    void incomingValue(int deviceType, int valueType, int value) override;
    void incomingValue(int deviceType, CommsSensorType sensor, float value) override;
    void incomingMsg(const BTLEMsg& msg) override;
    void updatedConfig(CommsConfigType type, float value) override;
    [[nodiscard]] int manufacturer() const override { return m_identity.manufacturer(); }
    [[nodiscard]] int modelNumber() const override { return m_identity.modelNumber(); }

    // SignalQualityDelegate: the link quality becomes a value of its own.
    void setSignalQuality(float percentage) override;

    [[nodiscard]] DeviceHelper& helper() const { return m_helper; }
    [[nodiscard]] ANTDevice& facade() { return m_antDevice; }

    // ---- identity and binding
    /// Gives a known record its Bluetooth LE side (it keeps its handle).
    void initBtleDevice(std::string btleId, std::unique_ptr<INativeBTLEDevice> native);
    /// Gives a record its ANT side and opens its channels.
    void initAntDevice(int deviceType, int deviceNumber, int network, int radioFrequency);
    /// Replaces the native peripheral object (null: drops it and the discovered services).
    void setBtleNativeDevice(std::unique_ptr<INativeBTLEDevice> native);
    /// The ANT device number the record was found with (or restored with). It names the device in
    /// every call to the ANT stack and stays when the handle was reassigned (8888 is reserved, or
    /// another device had the handle first); a record never met over ANT answers its handle.
    [[nodiscard]] int antDeviceNumber() const;
    void setAntDeviceNumber(int number) { m_ant.setDeviceNumber(number); }
    void setAntNetwork(int network) { m_ant.setNetwork(network); }
    void setRadioFrequency(int frequency) { m_ant.setRadioFrequency(frequency); }
    [[nodiscard]] int antNetwork() const { return m_ant.network(); }
    [[nodiscard]] bool hasProtocol(CommsProtocolId protocol) const;
    void addProtocol(CommsProtocolId protocol);
    /// A restored device expects a report from this radio: a failure on another radio is not
    /// reported while one is pending.
    void addPendingProtocol(CommsProtocolId protocol);
    /// A restored record's Bluetooth LE identifier: the side is expected, not yet there.
    void expectBtle(std::string btleId);
    [[nodiscard]] std::string getBtleId() const;
    [[nodiscard]] std::string getBtleName() const;

    // ---- naming, manufacturer and category
    /// Composes (and stores) the display name.
    [[nodiscard]] std::string getName() const;
    /// Records the first advertised name and recognises the maker's models by it.
    void setName(std::string name);
    [[nodiscard]] std::string getManufacturerName() const;
    [[nodiscard]] std::string getModelName() const;
    void updateManufacturer(int manufacturer, int model);
    [[nodiscard]] bool isManufacturerDefined() const { return m_identity.manufacturer() > 0; }
    [[nodiscard]] int getManufacturerByServices() const;
    /// End of Bluetooth LE discovery (or of an advertisement's service list).
    void allServicesAdded();
    void updateCategory(DeviceCategory category);
    /// Stored or inferred category.
    [[nodiscard]] DeviceCategory getCategory() const;
    [[nodiscard]] DeviceCategory storedCategory() const { return m_identity.storedCategory(); }
    [[nodiscard]] DeviceCategory getCategoryByServices() const;
    [[nodiscard]] DeviceCategory getCategoryByDeviceType() const;
    void setSensorLocation(int code);
    [[nodiscard]] int getLocation() const { return m_identity.location(); }
    /// "id: manufacturer(m) model(n) sn: ..., fw: ..." in hexadecimal.
    [[nodiscard]] std::string describe() const;

    // ---- presence and activation
    void showPresence(bool loaded);
    void hidePresence();
    [[nodiscard]] bool isPresent() const { return m_present.load(); }
    void notifyUser();
    /// Off the device timer thread: posts the activation and returns once it has been handled
    /// (its events delivered); never call it holding a lock the timer thread may need. On the
    /// timer thread: handled through the same queue, after what is ahead of it.
    void activate(bool active);
    [[nodiscard]] bool isActive() const { return m_active.load(); }
    [[nodiscard]] bool isAvailable() const;
    [[nodiscard]] bool isAntAvailable() const;
    [[nodiscard]] bool isAntConnecting() const;
    [[nodiscard]] BtleConnectionStatus btleStatus() const { return m_btleState.load(); }
    /// Sets the Bluetooth LE state directly (tests that start from a given state).
    void setBtleStatus(BtleConnectionStatus status) { m_btleState.store(status); }
    void setAdvertising(bool advertising) { m_advertising.store(advertising); }
    [[nodiscard]] bool isAdvertising() const { return m_advertising.load(); }
    [[nodiscard]] bool needBtleScanning() const { return m_advertising.load() && m_active.load(); }
    /// (Re)arms the check that advertisements keep arriving, first after `delay`; a device that
    /// stays silent is then reported lost.
    void superviseAdvertising(std::chrono::milliseconds delay);
    /// The radio went on or off: posted, handled on the device timer thread (radio threads never
    /// wait).
    void setProtocolStatus(CommsProtocolId protocol, bool enabled);
    /// Device timer thread (tests call these directly): starts the link or the channels.
    bool activateBtle();
    bool activateAnt();
    void deactivateAnt();
    [[nodiscard]] AntConnectionStatus getAntStatus(int deviceType) const;
    [[nodiscard]] int countAntStatus(AntConnectionStatus status) const;
    void addDevicetoUserPreferences() { m_exportable.store(true); }
    void removeDeviceFromUserPreferences() { m_exportable.store(false); }
    [[nodiscard]] bool isExportable() const { return m_exportable.load(); }

    // ---- link quality and message timing
    void setRssi(int rssi) { m_rssi.store(rssi); }
    [[nodiscard]] int getSignalStrength() const { return m_rssi.load(); }
    [[nodiscard]] float getSignalQuality() const;
    void setSignalQualityMeasurePeriod(int seconds);
    /// Counts one received packet of `protocol` and refreshes the time of the last message.
    void registerMessage(CommsProtocolId protocol);
    [[nodiscard]] bool incomingMsgTimeout() const;

    // ---- profiles, services and routing
    void addProfile(int deviceType);
    [[nodiscard]] bool existsProfile(int deviceType) const;
    [[nodiscard]] std::shared_ptr<IANTProfile> getProfile(int deviceType) const;
    [[nodiscard]] std::vector<int> getProfileList() const;
    [[nodiscard]] int getTrainerProfile() const;
    /// Replaces the profile of that ANT device type (the old one lives until the next message).
    void updateProfile(std::unique_ptr<IANTProfile> profile, int deviceType);
    void addService(BTLEServiceUUID service);
    [[nodiscard]] bool hasService(BTLEServiceUUID service) const;
    [[nodiscard]] bool hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const;
    [[nodiscard]] bool characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const;
    /// Discovered services as UUID texts, ascending by type.
    [[nodiscard]] std::vector<std::string> services() const;
    /// Forgets every service and Bluetooth LE profile (a new set starts).
    void clearServices();
    void getAllServices();
    void subscribeBtleNotifications();
    /// Manufacturer data of an advertisement (the Keiser M3i sends its values there).
    void setAdvertisingData(const std::vector<std::uint8_t>& data) { incomingAdvertisingData(data); }
    void incomingAdvertisingData(const std::vector<std::uint8_t>& data);
    [[nodiscard]] bool hasSensor(CommsSensorType type) const;
    /// Hands one value to the device's stream of that type; nothing while inactive.
    void setSensorValue(CommsSensorType type, float value);
    void sendANTMsg(ANTMsg& msg);
    /// Queues a write: one in flight, 500 ms pacing, coalesced by command.
    void sendBTLEMsg(const BTLEMsg& msg);
    void checkBtleTx();
    /// Writes one message now; false (logged) when it cannot be sent.
    bool sendBTLEMsgAsync(BTLEMsg msg);
    [[nodiscard]] std::size_t pendingWrites() const { return m_link.writes().size(); }
    [[nodiscard]] int failedWrites() const { return m_link.failedWrites(); }

    // ---- configuration and control
    /// The maker's private commands of this device (ANT trainer profile, else a Bluetooth LE
    /// one), kept alive by the returned handle; null when it has none.
    [[nodiscard]] std::shared_ptr<IVexloTrainer> vexloTrainer() const;
    [[nodiscard]] bool isControllable() const;
    [[nodiscard]] bool supportsConfig(int config) const;
    void updateCapabilities(CommsConfigType config, bool supported);
    [[nodiscard]] bool hasGears() const;
    [[nodiscard]] bool isRequisiteReady(DeviceRequisites requisite) const;
    bool subscribeToConfig(bool subscribe);
    /// Sends `profile` the item's current value through its setter, and restarts the power
    /// average when it is a target power.
    void sendConfig(IDevProfileControllable& profile, CommsConfigType config);
    /// Sends a Bluetooth LE profile the items of the control mode in force that it can carry, in
    /// the store's order, each as `sendConfig` sends a changed item: what a trainer that has just
    /// become able to take commands needs. Device timer thread, where changed items are sent too.
    void sendModeInForce(IDevProfileControllable& profile);
    [[nodiscard]] bool isProbingComplete() const;
    void setFirmwareVersion(std::string version);
    void setSerialNumber(std::string serial);
    [[nodiscard]] std::string getFirmwareVersion() const;
    [[nodiscard]] std::string getSerialNumber() const;
    void setOptoError(bool error);
    [[nodiscard]] bool getOptoError() const { return m_optoError.load(); }
    void setOperationMode(int mode);
    [[nodiscard]] int getOperationMode() const { return m_operationMode.load(); }
    void setCTFOffset(int offset) { m_ctfOffset.store(offset); }
    [[nodiscard]] int ctfOffset() const { return m_ctfOffset.load(); }
    void setGearsNumber(int gears) { m_gearsNumber.store(gears); }
    [[nodiscard]] int gearsNumber() const { return m_gearsNumber.load(); }
    void sendVexloCommand(VexloCommand command);
    void setMaxPowerConfig(float power, int divisions);
    void setCustomParameters(const DeviceSimulatedParam& parameters);
    void setCustomDeviceParameters(const DeviceSimulatedParam& parameters) { setCustomParameters(parameters); }
    [[nodiscard]] DeviceSimulatedParam customParameters() const;
    [[nodiscard]] bool btleNameStartsBy(const std::string& prefix) const;

    /// No Bluetooth LE message is handled any more; the registry then waits for `referenceCounter` 0.
    void killConnections() { m_connectionsKilled.store(true); }
    [[nodiscard]] int referenceCounter() const { return m_referenceCounter.load(); }

private:
    /// Hands a decoded ANT value to the profile of `deviceType` through `deliver(IANTProfile&)`
    /// and does the bookkeeping every ANT value shares (channel state, presence, quality).
    template <class Deliver>
    void routeAntValue(int deviceType, Deliver&& deliver);
    /// What another thread tells the record, handled in order on the device timer thread: the
    /// one writer of the connection state (active, link state, connection pending, connected
    /// reported).
    enum class InputKind : std::uint8_t {
        Native,       ///< a native event (`event`, `value`)
        Activation,   ///< `activate(flag)`
        Radio,        ///< `protocol` went on (`flag`) or off
        LinkWanted,   ///< the Bluetooth LE link is wanted again (a new object, data while down)
        AntChannelUp, ///< the channel of device type `value` was heard and its connection reported
    };
    struct Input {
        InputKind kind = InputKind::Native;
        NativeDeviceEvents event = NATIVE_EVENT_CONNECTED;
        int value = 0;
        bool flag = false;
        CommsProtocolId protocol = PROTOCOL_BTLE;
        std::weak_ptr<std::promise<void>> handled; ///< released once handled (a waiting caller)

        static Input of(InputKind kind, int value = 0, bool flag = false)
        {
            Input input;
            input.kind = kind;
            input.value = value;
            input.flag = flag;
            return input;
        }
        static Input native(NativeDeviceEvents event, int value)
        {
            Input input = of(InputKind::Native, value);
            input.event = event;
            return input;
        }
        static Input radio(CommsProtocolId protocol, bool enabled)
        {
            Input input = of(InputKind::Radio, 0, enabled);
            input.protocol = protocol;
            return input;
        }
    };
    // Timer jobs reach the record only while it lives: the destructor waits for a running job and
    // stops every later one.
    struct JobGuard {
        std::recursive_mutex mutex;
        bool alive = true;
    };

    void schedule(std::chrono::milliseconds delay, std::function<void()> job, TimerId* id = nullptr);
    /// Queues `input` and a timer job that handles the queue; `handled` is kept by that job.
    void post(Input input, std::shared_ptr<std::promise<void>> handled = nullptr);
    /// Timer thread: handles the queued inputs in order.
    void processEventQ();
    void handle(const Input& input);
    void handleEvent(NativeDeviceEvents event, int value);
    void applyActivation(bool active);
    void applyProtocolStatus(CommsProtocolId protocol, bool enabled);
    void reportLoss();
    void checkAdvertisingTimeout();
    void deactivateAntAsync();
    void onChannelActivation(int deviceType);
    void antProfileAdded(int deviceType);
    /// The native peripheral object (null when none); call it only after the copy is taken.
    [[nodiscard]] std::shared_ptr<INativeBTLEDevice> nativeDevice() const { return m_link.native(); }
    /// Replaces the native object with a fresh one from the Bluetooth LE stack (may be none).
    void replaceNativeDevice();
    /// A fresh native object from the stack for a record that holds none; the record's object.
    [[nodiscard]] std::shared_ptr<INativeBTLEDevice> adoptFreshNativeDevice();
    [[nodiscard]] std::shared_ptr<IANTProfile> trainerProfile() const;
    void scheduleTxCheck();
    void stopMeters();

    DeviceHelper& m_helper;
    const int m_id;
    std::shared_ptr<JobGuard> m_jobs = std::make_shared<JobGuard>();
    ANTDevice m_antDevice{this};

    DeviceIdentity m_identity;
    BtleLink m_link;
    AntChannels m_ant;

    mutable std::mutex m_sensorsMutex;
    std::map<CommsSensorType, Sensor*> m_sensors;
    std::atomic<Clock::time_point> m_lastMsgTime{Clock::time_point::min()};

    std::mutex m_eventMutex;
    std::deque<Input> m_eventQueue;
    bool m_processing = false; // timer thread only: a pass over the queue is running

    mutable std::mutex m_capabilitiesMutex;
    std::array<bool, kConfigItemCount> m_capabilities{};

    std::atomic<int> m_operationMode{0};
    std::atomic<bool> m_optoError{false};
    std::atomic<int> m_ctfOffset{0};
    std::atomic<int> m_gearsNumber{0};
    std::atomic<int> m_rssi{0};
    std::atomic<bool> m_present{false};
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_exportable{false};
    std::atomic<bool> m_advertising{false};
    std::atomic<bool> m_connectionsKilled{false};
    std::atomic<int> m_referenceCounter{0};
    std::atomic<BtleConnectionStatus> m_btleState{BTLE_STATUS_DISCONNECTED};
    std::atomic<bool> m_servicesReported{false};
    std::atomic<bool> m_connectedReported{false};
    std::atomic<bool> m_connectionPending{false};
    std::atomic<bool> m_configSubscribed{false};
    std::atomic<bool> m_lastMsgFromAnt{false};
    std::atomic<unsigned> m_antMsgCount{0};
    std::atomic<unsigned> m_btleMsgCount{0};
    std::mutex m_advertisingTimerMutex;
    TimerId m_advertisingTimer;
    SignalQuality m_btleQuality;
    SignalQuality m_antQuality;
};

std::ostream& operator<<(std::ostream& stream, const Device& device);

} // namespace VXCommDeviceFramework
