#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// GATT characteristic property bits, as the platform reports them to devices.
enum GattProperty : std::uint8_t {
    GATT_READ = 0x02,
    GATT_WRITE_WITHOUT_RESPONSE = 0x04,
    GATT_WRITE = 0x08,
    GATT_NOTIFY = 0x10,
    GATT_INDICATE = 0x20,
};

/// A Bluetooth LE peripheral that exists only in the simulated adapter: what it advertises and
/// its GATT database. Subclasses (heart-rate strap, speed/cadence sensor, power meter, trainers)
/// produce their measurement payloads byte for byte as their protocols define them.
/// UUIDs are in the brace-enclosed lower-case form; every payload is little-endian.
/// Thread contract: any thread; the simulated central calls it from its queue, tests and tools
/// from their own threads; it guards its own state.
class VirtualPeripheral {
public:
    struct Characteristic {
        std::string uuid;
        std::uint8_t properties = 0;     ///< GattProperty bits
        std::vector<std::uint8_t> value; ///< what a read returns unless a subclass computes it
        /// Pause between two notifications while subscribed; zero: none on a schedule, only those
        /// the peripheral pushes (statuses, control-point responses).
        std::chrono::milliseconds notifyPeriod{1000};
    };
    struct Service {
        std::string uuid;
        std::vector<Characteristic> characteristics;
    };
    struct Advertisement {
        std::string identifier; ///< the platform's text for this peripheral
        std::string name;       ///< may be empty
        int rssi = -60;         ///< dBm
        std::vector<std::string> serviceUuids;
        std::vector<std::uint8_t> manufacturerData;
    };
    /// Device Information strings (0x180a).
    struct Information {
        std::string manufacturer;
        std::string model;
        std::string serial;
        std::string firmware;
    };
    /// Answer to a write: the ATT status (0: success) and, for a control point, the response the
    /// peripheral notifies or indicates on the same characteristic (sent when subscribed).
    struct WriteResult {
        std::uint8_t status = 0;
        std::vector<std::uint8_t> response;
    };
    /// One write the peripheral received, kept for tests and tools.
    struct ReceivedWrite {
        std::string service;
        std::string characteristic;
        std::vector<std::uint8_t> bytes;
        bool withResponse = false;
    };

    static constexpr std::uint8_t kWriteNotPermitted = 0x03; ///< ATT error code

    explicit VirtualPeripheral(Advertisement advertisement);
    virtual ~VirtualPeripheral() = default;
    VirtualPeripheral(const VirtualPeripheral&) = delete;
    VirtualPeripheral& operator=(const VirtualPeripheral&) = delete;

    /// "{0000xxxx-0000-1000-8000-00805f9b34fb}" for a 16-bit assigned number.
    [[nodiscard]] static std::string uuid16(std::uint16_t assigned);

    [[nodiscard]] const std::string& identifier() const { return m_advertisement.identifier; }
    [[nodiscard]] Advertisement advertisement() const;
    void setRssi(int rssi);
    /// A peripheral that does not advertise is never found by a scan.
    void setAdvertising(bool advertising);
    [[nodiscard]] bool isAdvertising() const;

    void addService(Service service);
    [[nodiscard]] std::vector<Service> services() const;
    [[nodiscard]] std::optional<Characteristic> characteristic(const std::string& service,
                                                               const std::string& characteristic) const;
    /// Adds Device Information (0x180a) with manufacturer, model, serial and firmware strings.
    void addDeviceInformation(const Information& information);
    /// Adds Battery (0x180f) with its level (0x2a19, read and notify, percent).
    void addBattery(std::uint8_t percent);
    void setBatteryLevel(std::uint8_t percent);
    /// Replaces the stored value of a characteristic (what reads and default notifications return).
    void setValue(const std::string& service, const std::string& characteristic, std::vector<std::uint8_t> value);

    /// A read's answer at `now`.
    [[nodiscard]] std::vector<std::uint8_t> read(const std::string& service, const std::string& characteristic,
                                                 Clock::time_point now);
    /// The payload of one notification or indication at `now`.
    [[nodiscard]] std::vector<std::uint8_t> notification(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now);
    /// Handles a write the characteristic's properties allow; stores the bytes by default.
    WriteResult write(const std::string& service, const std::string& characteristic,
                      const std::vector<std::uint8_t>& bytes, bool withResponse);
    [[nodiscard]] std::vector<ReceivedWrite> receivedWrites() const;

    /// Where pushed notifications go: the central that holds the peripheral installs it. It must
    /// only queue (it may run with the peripheral's mutex held).
    using NotificationSink = std::function<void(const std::string& service, const std::string& characteristic,
                                                std::vector<std::uint8_t> bytes)>;
    void setNotificationSink(NotificationSink sink);

protected:
    /// Guards the subclass's own state as well; held while `measurement` and `handleWrite` run.
    [[nodiscard]] std::mutex& stateMutex() const { return m_mutex; }
    /// A measurement payload computed at `now`; nothing: the stored value. Called with the
    /// peripheral's mutex held.
    virtual std::optional<std::vector<std::uint8_t>>
    measurement(const std::string& service, const std::string& characteristic, Clock::time_point now);
    /// A write to one of the subclass's own characteristics; nothing: the default handling.
    /// Called with the peripheral's mutex held.
    virtual std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                                   const std::vector<std::uint8_t>& bytes);
    /// Sends a notification now, outside any schedule, to a subscribed central; dropped when
    /// nobody listens. May be called with or without the peripheral's mutex held.
    void pushNotification(const std::string& service, const std::string& characteristic,
                          std::vector<std::uint8_t> bytes);

private:
    Characteristic* find(const std::string& service, const std::string& characteristic);
    const Characteristic* find(const std::string& service, const std::string& characteristic) const;

    mutable std::mutex m_mutex; // guards everything below
    Advertisement m_advertisement;
    bool m_advertising = true;
    std::vector<Service> m_services;
    std::vector<ReceivedWrite> m_writes;
    std::mutex m_sinkMutex; // guards m_sink only; never held while the sink runs
    NotificationSink m_sink;
};

} // namespace VXCommDeviceFramework
