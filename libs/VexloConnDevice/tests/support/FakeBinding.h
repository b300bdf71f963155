/*
 * Replaces the device library with a log and a set of tables: a recorded call appends its text
 * under the mutex, and a query then answers from the public fields that the test filled in.
 * Nothing reacts by itself: startScan leaves scanning as it was and deviceActivate does not touch
 * activeDevices, so a test changes the tables and raises events through delegate(). The mutex
 * covers only the log and the delegate, so tables must not be changed while another thread is
 * calling in.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <VXCommDeviceFramework/VXCommDeviceBindingProtocol.h>
#include <VXCommDeviceFramework/VXCommDeviceDelegate.h>

namespace VexloConnDevice::testing {

/// A binding that records every message as text ("deviceActivate(5)") and answers from
/// settable tables; it drives the delegate's callbacks on whatever thread the test chooses.
/// Holds the delegate weakly so a test's manager is released with the test.
class FakeBinding final : public VXCommDeviceFramework::VXCommDeviceBindingProtocol {
public:
    // --- Answers -------------------------------------------------------------------------------
    bool scanning = false;
    std::set<int> activeDevices;
    // The order inside the pair matters: {5, 3} answers for config 3 on device 5, not the reverse.
    std::set<std::pair<int, int>> supportedConfigs; ///< (device, config)
    std::map<int, int> manufacturers;
    std::map<int, int> models;
    std::map<int, std::string> firmwareVersions;
    std::map<int, std::string> serialNumbers;
    std::map<int, int> scanErrors; ///< by protocol; absent: 1 (never added)
    std::string preferences = R"({"fileVersion":"1.0","Devices":null})";

    // --- What was sent -------------------------------------------------------------------------
    [[nodiscard]] std::vector<std::string> messages() const
    {
        // The copy is made under the lock, so a test can compare it while other threads go on
        // recording.
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    // Empties the log only; the delegate and the answer tables stay, so a test can drop its setup
    // calls and check what follows.
    void clearMessages()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }
    // Gives null before a delegate is set or once it has been destroyed. The returned pointer
    // keeps the delegate alive while the caller uses it, and the mutex is already free by then, so
    // a callback may call back into this binding without deadlock.
    [[nodiscard]] std::shared_ptr<VXCommDeviceFramework::VXCommDeviceDelegate> delegate() const
    {
        std::lock_guard lock(m_mutex);
        return m_delegate.lock();
    }

    // --- VXCommDeviceBindingProtocol -------------------------------------------------------------
    void setDelegate(std::shared_ptr<VXCommDeviceFramework::VXCommDeviceDelegate> delegate) override
    {
        std::lock_guard lock(m_mutex);
        m_delegate = delegate;
        // Appended directly because record() would lock the same non-recursive mutex again and
        // deadlock.
        m_messages.emplace_back("setDelegate");
    }
    void addProtocol(int protocol) override { record("addProtocol(" + std::to_string(protocol) + ")"); }
    void removeProtocol(int protocol) override { record("removeProtocol(" + std::to_string(protocol) + ")"); }
    void startScan() override { record("startScan"); }
    void stopScan() override { record("stopScan"); }
    bool isScanning() override
    {
        // Queries are logged as well as commands, so a test that compares the whole list has to
        // expect them.
        record("isScanning");
        return scanning;
    }
    void setScanningTimeout(int milliseconds) override
    {
        record("setScanningTimeout(" + std::to_string(milliseconds) + ")");
    }
    void flushDeviceCache() override { record("flushDeviceCache"); }
    void removeDisconnectedDevices() override { record("removeDisconnectedDevices"); }
    int scanError(int protocol) override
    {
        record("scanError(" + std::to_string(protocol) + ")");
        const auto it = scanErrors.find(protocol);
        // With scanErrors holding {2, 0}, protocol 2 answers 0 and protocol 3 answers 1, even
        // after addProtocol(3), which only logs.
        return it == scanErrors.end() ? 1 : it->second;
    }
    // These answers are fixed and leave no entry in the log.
    std::string deviceId(int) override { return {}; }
    std::string deviceName(int) override { return {}; }
    std::string deviceBtleId(int) override { return {}; }
    std::string deviceBtleName(int) override { return {}; }
    std::string deviceManufacturerName(int) override { return {}; }
    int deviceManufacturer(int dev) override
    {
        record("deviceManufacturer(" + std::to_string(dev) + ")");
        return lookup(manufacturers, dev, -1);
    }
    int deviceModel(int dev) override
    {
        record("deviceModel(" + std::to_string(dev) + ")");
        return lookup(models, dev, -1);
    }
    int deviceCategory(int) override { return 0; }
    std::string deviceFirmwareVersion(int dev) override
    {
        record("deviceFirmwareVersion(" + std::to_string(dev) + ")");
        return lookup(firmwareVersions, dev, std::string());
    }
    std::string deviceSerialNumber(int dev) override
    {
        record("deviceSerialNumber(" + std::to_string(dev) + ")");
        return lookup(serialNumbers, dev, std::string());
    }
    int deviceSignalStrength(int) override { return 0; }
    bool deviceHasProtocol(int, int) override { return false; }
    bool deviceSupportsConfig(int dev, int config) override
    {
        record("deviceSupportsConfig(" + std::to_string(dev) + ", " + std::to_string(config) + ")");
        return supportedConfigs.contains({dev, config});
    }
    bool deviceHasSensor(int, int) override { return false; }
    bool deviceIsActive(int dev) override
    {
        record("deviceIsActive(" + std::to_string(dev) + ")");
        return activeDevices.contains(dev);
    }
    void deviceActivate(int dev) override { record("deviceActivate(" + std::to_string(dev) + ")"); }
    void deviceDeactivate(int dev) override { record("deviceDeactivate(" + std::to_string(dev) + ")"); }
    int deviceGearsNumber(int) override { return 0; }
    void setConfigValue(int config, float value) override
    {
        // std::to_string prints a float with six decimals, so config 4 at 150 is logged as
        // "setConfigValue(4, 150.000000)".
        record("setConfigValue(" + std::to_string(config) + ", " + std::to_string(value) + ")");
    }
    // Accepted without a log entry, so messages() cannot show whether it was called.
    void sendVexloCommand(int, int) override {}
    void setMaxPowerConfig(int, float, int) override {}
    void setLogLevel(int level) override { record("setLogLevel(" + std::to_string(level) + ")"); }
    std::string saveUserPreferences() override
    {
        record("saveUserPreferences");
        return preferences;
    }
    // The whole document becomes part of the message, but preferences keeps its value, so a later
    // save does not return what was loaded.
    void loadUserPreferences(const std::string& document) override { record("loadUserPreferences(" + document + ")"); }
    void enableRawValues(bool) override {}

private:
    // Entries from several threads stand in the order in which they got the lock.
    void record(std::string message)
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    // Value is deduced from the fallback alone, so string tables need std::string() there; a
    // literal "" would make it const char* and not compile. Using find leaves the table unchanged
    // when a key is absent.
    template <class Map, class Value>
    static Value lookup(const Map& map, int key, Value fallback)
    {
        const auto it = map.find(key);
        return it == map.end() ? fallback : it->second;
    }

    // Mutable because the const readers messages() and delegate() lock it too.
    mutable std::mutex m_mutex;
    std::weak_ptr<VXCommDeviceFramework::VXCommDeviceDelegate> m_delegate;
    std::vector<std::string> m_messages;
};

} // namespace VexloConnDevice::testing
