#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

namespace VXCommDeviceFramework::test {

/// A private system bus (its own dbus-daemon) with a mock org.bluez on it: python-dbusmock's
/// bluez5 template plus our GATT peripherals (bluez_gatt_mock.py). DBUS_SYSTEM_BUS_ADDRESS points
/// at it from construction on, so code under test finds it as the system bus. The test drives the
/// mock and reads what it received through its own connection.
/// Thread contract: the test's thread only; construct it before any library thread starts.
class MockBluez {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Properties = std::map<std::string, sdbus::Variant>;

    MockBluez();
    ~MockBluez();
    MockBluez(const MockBluez&) = delete;
    MockBluez& operator=(const MockBluez&) = delete;

    /// Whether the bus and the mock came up; a test that needs them asserts it.
    [[nodiscard]] bool isRunning() const { return m_connection != nullptr; }
    [[nodiscard]] const std::string& address() const { return m_address; }
    [[nodiscard]] sdbus::IConnection& connection() { return *m_connection; }

    std::string addAdapter(const std::string& name);
    void removeAdapter(const std::string& name);
    /// kind: "heart-rate" or "fitness-machine"; returns the device's path.
    std::string addPeripheral(const std::string& adapter, const std::string& address, const std::string& name,
                              const std::string& kind);
    void setConnectBehaviour(const std::string& device, const std::string& behaviour);
    void refuseWrites(const std::string& device, const std::string& name, const std::string& message);
    void dropLink(const std::string& device);
    void notify(const std::string& device, const std::string& uuid, const Bytes& value);
    std::string characteristicPath(const std::string& device, const std::string& uuid);
    /// Sets properties of a mock object and announces them with PropertiesChanged.
    void updateProperties(const std::string& path, const std::string& interface, const Properties& properties);
    /// Emits any signal from the mock, as org.bluez, with arguments of any shape.
    void emitSignal(const std::string& path, const std::string& interface, const std::string& name,
                    const std::string& signature, const std::vector<sdbus::Variant>& arguments);
    /// Waits until `ready` holds, looking again whenever the mock is called; false after a
    /// generous bound.
    bool waitUntil(const std::function<bool()>& ready);
    /// The arguments of every call of `method` the mock object at `path` received, in order.
    std::vector<std::vector<sdbus::Variant>> calls(const std::string& path, const std::string& method);

private:
    void start();
    void stop();
    bool waitForMock();
    sdbus::IProxy& proxy(const std::string& path);

    std::string m_directory;
    std::string m_address;
    pid_t m_daemon = -1;
    pid_t m_mock = -1;
    std::unique_ptr<sdbus::IConnection> m_connection;
    std::map<std::string, std::unique_ptr<sdbus::IProxy>> m_proxies;
    sdbus::Slot m_calls; // wakes waitUntil on every call the mock receives
};

} // namespace VXCommDeviceFramework::test
