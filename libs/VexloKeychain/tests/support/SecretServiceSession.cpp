#include "SecretServiceSession.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VexloKeychain::testing {

namespace {

struct Spawned {
    pid_t pid = -1;
    int input = -1;  // write end of the child's stdin, when asked
    int output = -1; // read end of the child's stdout, when asked
};

// A daemon's standard error goes to /dev/null (`quiet`), so that a test process that dies
// early does not leave CTest waiting on a pipe the daemon still holds.
Spawned spawn(const std::vector<std::string>& arguments, bool pipeInput, bool pipeOutput, bool quiet = false)
{
    Spawned spawned;
    std::array<int, 2> in{-1, -1};
    std::array<int, 2> out{-1, -1};
    if ((pipeInput && pipe2(in.data(), O_CLOEXEC) != 0) || (pipeOutput && pipe2(out.data(), O_CLOEXEC) != 0)) {
        return spawned;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    }
    if (pipeOutput) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    }
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (!pipeOutput) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeInput) {
        close(in[0]);
    }
    if (pipeOutput) {
        close(out[1]);
    }
    if (rc != 0) {
        if (pipeInput) {
            close(in[1]);
        }
        if (pipeOutput) {
            close(out[0]);
        }
        return spawned;
    }
    spawned.pid = pid;
    spawned.input = pipeInput ? in[1] : -1;
    spawned.output = pipeOutput ? out[0] : -1;
    return spawned;
}

std::string readAll(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const auto n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

std::string readLine(int fd)
{
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line.push_back(c);
    }
    return line;
}

void stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

} // namespace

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
    chmod((m_home / "run").c_str(), 0700);
    setenv("HOME", m_home.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_home / "run").c_str(), 1);

    // No service folders: nothing is activated behind the keyring we start.
    const auto config = m_home / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir="
                          << (m_home / "run").string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    auto bus = spawn({"dbus-daemon", "--nofork", "--nosyslog", "--config-file=" + config.string(), "--print-address"},
                     false, true, true);
    if (bus.pid < 0) {
        m_failure = "dbus-daemon did not start";
        return;
    }
    m_bus = bus.pid;
    m_busAddress = readLine(bus.output);
    close(bus.output);
    if (m_busAddress.empty()) {
        m_failure = "dbus-daemon gave no address";
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.c_str(), 1);

    auto keyring =
        spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, true, false, true);
    if (keyring.pid < 0) {
        m_failure = "gnome-keyring-daemon did not start";
        return;
    }
    m_keyring = keyring.pid;
    const std::string password = "vexlo-test-keyring";
    (void)!write(keyring.input, password.data(), password.size());
    close(keyring.input);

    const auto waited = runProgram({"gdbus", "wait", "--session", "--timeout", "60", "org.freedesktop.secrets"});
    if (waited.status != 0) {
        m_failure = "the Secret Service did not appear on the bus";
        return;
    }
    m_ready = true;
}

SecretServiceSession::~SecretServiceSession()
{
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
    return locked.status == 0;
}

SecretServiceSession& SecretServiceSession::shared()
{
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
    result.output = readAll(child.output);
    close(child.output);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& folder, const std::string& text)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        std::ifstream file(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) {
            found.push_back(it->path());
        }
    }
    return found;
}

} // namespace VexloKeychain::testing
