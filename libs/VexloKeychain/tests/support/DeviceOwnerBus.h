#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

namespace VexloKeychain::testing {

/// A private system bus with polkit (python-dbusmock's polkitd template) and fprintd (our
/// mock, fprintd_mock.py) on it, started by device_owner_bus.py; DBUS_SYSTEM_BUS_ADDRESS points at
/// it from construction on, so code under test finds it as the system bus. polkit starts knowing
/// the program's action and granting it; fprintd starts without a reader.
/// Thread contract: the test's thread; construct it before the code under test opens its bus.
class DeviceOwnerBus {
public:
    struct Services {
        bool polkit = true;
        bool fprintd = true;
    };

    explicit DeviceOwnerBus(Services services);
    ~DeviceOwnerBus();
    DeviceOwnerBus(const DeviceOwnerBus&) = delete;
    DeviceOwnerBus& operator=(const DeviceOwnerBus&) = delete;

    /// Whether the bus and the mocks came up; a test that needs them asserts it.
    [[nodiscard]] bool isRunning() const { return m_connection != nullptr; }

    /// Whether polkit lists the program's action.
    void polkitKnowsAction(bool known);
    /// How polkit answers the check: "authorized", "no-agent", "dismissed" or "refused".
    void polkitAnswers(const std::string& answer);

    /// A reader (the first is the default) with `fingers` enrolled for the caller; its object.
    std::string addReader(const std::string& name, const std::vector<std::string>& fingers);
    /// The reader answers `method` with fprintd's error `error` ("NoSuchDevice", ...).
    void fprintdRefuses(const std::string& reader, const std::string& method, const std::string& error);
    /// The rider's finger: the reader's VerifyStatus.
    void finger(const std::string& reader, const std::string& result);
    /// The arguments of each call of `method` fprintd's object at `path` received.
    std::vector<std::vector<sdbus::Variant>> fprintdCalls(const std::string& path, const std::string& method);

    /// Both services stop answering (their processes stopped) until `thaw`; the bus still runs.
    void freeze();
    void thaw();

private:
    void controlPolkit(const std::string& method, const std::string& inSignature, const std::string& outSignature,
                       const std::string& code);
    sdbus::IProxy& proxy(const std::string& service, const std::string& path);

    std::filesystem::path m_folder;
    pid_t m_runner = -1;
    int m_runnerInput = -1;
    std::vector<pid_t> m_mocks;
    bool m_frozen = false;
    std::unique_ptr<sdbus::IConnection> m_connection;
    std::map<std::string, std::unique_ptr<sdbus::IProxy>> m_proxies;
};

} // namespace VexloKeychain::testing
