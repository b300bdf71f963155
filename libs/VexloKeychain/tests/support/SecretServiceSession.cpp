/*
 * Builds a throwaway desktop session for tests: a home folder, a session bus and an unlocked
 * keyring, each step depending on the one before. The constructor stops at the first step that
 * fails and records why, and m_ready is set only after the Secret Service has appeared on the bus.
 * The environment it changes is the process's own, and that is how the daemons, runProgram() and
 * libraries loaded in the test find the session.
 */
#include "SecretServiceSession.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"

namespace VexloKeychain::testing {

SecretServiceSession::SecretServiceSession()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-keyring-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        m_failure = "mkdtemp failed";
        return;
    }
    m_home = pattern;
    for (const auto* folder : {"data", "config", "cache", "run"}) {
        std::filesystem::create_directories(m_home / folder);
    }
    // The XDG specification requires that the runtime folder be accessible to its owner alone.
    chmod((m_home / "run").c_str(), 0700);
    // These are set before any daemon starts, because spawn() passes on the environment as it is
    // at that moment.
    setenv("HOME", m_home.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_home / "run").c_str(), 1);

    // No service folders: nothing is activated behind the keyring we start.
    const auto config = m_home / "bus.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the bus daemon reads it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir="
                          << (m_home / "run").string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    // With --nofork the spawned pid remains the daemon's own, so stop() reaches it; the address
    // arrives on the piped stdout.
    auto bus = spawn({"dbus-daemon", "--nofork", "--nosyslog", "--config-file=" + config.string(), "--print-address"},
                     false, true, true);
    if (bus.pid < 0) {
        m_failure = "dbus-daemon did not start";
        return;
    }
    m_bus = bus.pid;
    m_busAddress = readLine(bus.output);
    close(bus.output);
    // An empty line means that the output ended before an address was printed.
    if (m_busAddress.empty()) {
        m_failure = "dbus-daemon gave no address";
        return;
    }
    // The keyring and gdbus both find the bus through this variable, so it must precede them.
    setenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.c_str(), 1);

    auto keyring =
        spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, true, false, true);
    if (keyring.pid < 0) {
        m_failure = "gnome-keyring-daemon did not start";
        return;
    }
    m_keyring = keyring.pid;
    // The daemon takes its whole input as the password: there is no newline, and closing the pipe
    // marks the end.
    const std::string password = "vexlo-test-keyring";
    (void)!write(keyring.input, password.data(), password.size());
    close(keyring.input);

    // Starting the process does not mean that its name is on the bus yet; this blocks until it is,
    // or fails after 60 seconds.
    const auto waited = runProgram({"gdbus", "wait", "--session", "--timeout", "60", "org.freedesktop.secrets"});
    if (waited.status != 0) {
        m_failure = "the Secret Service did not appear on the bus";
        return;
    }
    m_ready = true;
}

SecretServiceSession::~SecretServiceSession()
{
    // The keyring is a client of the bus and goes first; the folder goes last, when neither daemon
    // uses it. stop() skips a pid of -1, so a session that came up only in part is handled too.
    stop(m_keyring);
    stop(m_bus);
    if (!m_home.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_home, error);
    }
}

bool SecretServiceSession::lockDefaultCollection() const
{
    const auto locked = runProgram({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                                    "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                                    "['/org/freedesktop/secrets/aliases/default']"});
    // Only the exit status of gdbus counts; its printed reply is not examined.
    return locked.status == 0;
}

SecretServiceSession& SecretServiceSession::shared()
{
    // Built on the first call and destroyed at process exit; the language guarantees one
    // construction even with concurrent callers.
    static SecretServiceSession session;
    return session;
}

ProgramResult runProgram(const std::vector<std::string>& arguments)
{
    ProgramResult result;
    auto child = spawn(arguments, false, true);
    if (child.pid < 0) {
        return result;
    }
    // Output is drained before waiting: a child that filled the pipe would otherwise block and
    // never exit.
    result.output = readAll(child.output);
    close(child.output);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 3 gives 3, while death by a signal gives -1, the same as a program that
    // never started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& folder, const std::string& text)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // The error-code forms end the walk instead of throwing, so a folder that does not exist gives
    // an empty list.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        // Binary mode compares the raw bytes, so text embedded in a non-text file is found as
        // well.
        std::ifstream file(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) {
            found.push_back(it->path());
        }
    }
    return found;
}

} // namespace VexloKeychain::testing
