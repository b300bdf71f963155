#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace VexloKeychain::testing {

/// A private session bus with an unlocked gnome-keyring on it, in a fresh home folder: HOME and
/// the XDG folders point inside it, DBUS_SESSION_BUS_ADDRESS at the bus. Made once per test
/// process (libsecret and GDBus keep their bus connection for the process); the daemons stop
/// and the folder is removed when it goes away.
class SecretServiceSession {
public:
    SecretServiceSession();
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    /// The one session of this process.
    static SecretServiceSession& shared();

    const std::filesystem::path& home() const { return m_home; }
    const std::string& busAddress() const { return m_busAddress; }
    bool ready() const { return m_ready; }
    const std::string& failure() const { return m_failure; }
    /// Locks the keyring's default collection, as the desktop does when the screen locks; the
    /// session has no prompter to unlock it again, so it refuses writes for the process's life.
    bool lockDefaultCollection() const;

private:
    std::filesystem::path m_home;
    std::string m_busAddress;
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
    bool m_ready = false;
    std::string m_failure;
};

/// Runs a program with the process's environment and returns its exit status and output.
struct ProgramResult {
    int status = -1;
    std::string output;
};
ProgramResult runProgram(const std::vector<std::string>& arguments);

/// Every file under `folder` whose bytes contain `text`.
std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& folder, const std::string& text);

} // namespace VexloKeychain::testing
