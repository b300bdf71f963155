/*
 * Starts a private dbus-daemon and a dbusmock process as children, then drives the mock through
 * its own connection to that bus. start() works in a fixed order, since each step needs the one
 * before: folder, daemon, printed address, environment variable, mock process, connection, wait
 * for the name. A step that fails there records a test failure and returns with m_connection null,
 * which is what isRunning() looks at. After that, the calls to the mock go through cached proxies
 * and wait for its reply, while waitUntil() processes the signals that arrive in between. stop()
 * takes everything down again and also copes with a start that ended halfway.
 */
#include "MockBluez.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// POSIX leaves it to the program to declare environ. Handing it to posix_spawnp lets a child see
// variables set with setenv just before it starts.
extern char** environ;

namespace VXCommDeviceFramework::test {

namespace {

constexpr const char* kMockInterface = "org.bluez.Mock";
constexpr const char* kDbusMockInterface = "org.freedesktop.DBus.Mock";
// Bounds the wait for org.bluez and each waitUntil as a whole; while the daemon's address is read
// it applies to each poll separately.
constexpr auto kBound = std::chrono::seconds{20};

/// Starts `argv` with its standard output on `out` (or /dev/null when -1); its pid or -1.
pid_t spawn(const std::vector<std::string>& argv, int out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) {
        // The copy made by dup2 does not carry close-on-exec, so the child keeps its standard
        // output while the original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const auto& arg : argv) {
        // posix_spawnp wants non-const pointers. They borrow the strings in argv, which outlive
        // the call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, and leaves pid unspecified on
    // failure, hence the reset to -1.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void end(pid_t& pid)
{
    // The guard matters: kill with -1 would signal every process the user may signal. After the
    // blocking waitpid the pid is gone, so -1 also turns a second call into a no-op.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

} // namespace

MockBluez::MockBluez()
{
    start();
}

MockBluez::~MockBluez()
{
    stop();
}

void MockBluez::start()
{
    std::array<char, 64> pattern{};
    // mkdtemp replaces the X characters in place, so the pattern has to be in a writable buffer.
    std::snprintf(pattern.data(), pattern.size(), "%s", "/tmp/vexlo-bluez-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    m_directory = pattern.data();
    std::array<int, 2> pipe{};
    // With O_CLOEXEC neither child inherits stray pipe ends; the daemon gets its end only as
    // standard output, through spawn().
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    // --print-address=1 writes to descriptor 1, which spawn() has tied to the pipe. --nofork keeps
    // the daemon in the spawned process, so m_daemon is the pid that end() must signal.
    m_daemon = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1", "--nosyslog",
                      "--address=unix:path=" + m_directory + "/system_bus_socket"},
                     pipe[1]);
    ::close(pipe[1]);
    // The daemon prints its address once it listens.
    std::string line;
    pollfd ready{pipe[0], POLLIN, 0};
    // The address may arrive in several pieces, so reading goes on until a newline completes the
    // line.
    while (line.find('\n') == std::string::npos &&
           ::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds{kBound}.count())) > 0) {
        std::array<char, 256> buffer{};
        const auto count = ::read(pipe[0], buffer.data(), buffer.size());
        // Zero is end of file. It comes as soon as no process holds the write end, so a daemon
        // that exits early or never started ends the loop without using up the bound.
        if (count <= 0) {
            break;
        }
        line.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(pipe[0]);
    if (m_daemon < 0 || line.find('\n') == std::string::npos) {
        ADD_FAILURE() << "dbus-daemon did not start";
        return;
    }
    m_address = line.substr(0, line.find('\n'));
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
    // Spawned only after setenv, because the child copies the environment at that moment and
    // --system makes dbusmock look up the system bus there. With VEXLO_MOCK_LOG set, its output
    // goes to our standard error.
    m_mock = spawn({VEXLO_SYSTEM_PYTHON, "-m", "dbusmock", "--system", "--template", VEXLO_BLUEZ_MOCK_TEMPLATE},
                   std::getenv("VEXLO_MOCK_LOG") != nullptr ? STDERR_FILENO : -1);
    if (m_mock < 0) {
        ADD_FAILURE() << "python3 -m dbusmock did not start";
        return;
    }
    m_connection = sdbus::createSessionBusConnectionWithAddress(m_address);
    if (!waitForMock()) {
        ADD_FAILURE() << "the mock did not take org.bluez";
        m_connection.reset();
        return;
    }
    // The handler is empty because only the arrival counts: the match makes the bus send these
    // signals here, which ends the poll in waitUntil(). Dropping the slot would remove the match.
    m_calls = m_connection->addMatch("type='signal',interface='org.freedesktop.DBus.Mock',member='MethodCalled'",
                                     [](sdbus::Message&) {});
}

bool MockBluez::waitForMock()
{
    bool owned = false;
    // Subscribes before asking for the current owner. In the other order, a name taken between the
    // question and the subscription would go unnoticed.
    auto match =
        m_connection->addMatch("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.bluez'",
                               [&owned](sdbus::Message&) { owned = true; });
    auto driver = sdbus::createProxy(*m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    driver->callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string{"org.bluez"})
        .storeResultsTo(owned);
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!owned && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_mock, &status, WNOHANG) == m_mock) {
            // waitpid has already reaped the child, so the pid may be reused; -1 keeps end() from
            // signalling a stranger.
            m_mock = -1; // it ended before taking the name
            return false;
        }
        // Messages already read into the connection's queue do not make the descriptor readable,
        // so the queue is emptied before polling.
        if (m_connection->processPendingRequest()) {
            continue;
        }
        const auto data = m_connection->getEventLoopPollData();
        // The short poll lets the loop look at the child's exit and the deadline even when the bus
        // is silent.
        pollfd fd{data.fd, data.events, 0};
        ::poll(&fd, 1, 200);
    }
    return owned;
}

bool MockBluez::waitUntil(const std::function<bool()>& ready)
{
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    // The condition is tested before the deadline, so one that already holds succeeds without
    // waiting. It runs on this thread and may itself call the mock.
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Wakes on the next message; the bound only keeps library-side progress looked at.
        while (m_connection->processPendingRequest()) {
        }
        const auto data = m_connection->getEventLoopPollData();
        pollfd fd{data.fd, data.events, 0};
        ::poll(&fd, 1, 100);
        while (m_connection->processPendingRequest()) {
        }
    }
    return true;
}

void MockBluez::stop()
{
    // The slot and the proxies belong to the connection and go before it; the mock ends before the
    // bus it is connected to.
    m_calls.reset();
    m_proxies.clear();
    m_connection.reset();
    end(m_mock);
    end(m_daemon);
    if (!m_directory.empty()) {
        // The overload with an error code does not throw on a file system error, which matters
        // because the destructor calls this.
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
}

sdbus::IProxy& MockBluez::proxy(const std::string& path)
{
    // The lookup inserts an empty slot for a new path, filled below. Map nodes do not move, so a
    // returned reference holds until stop() clears the map.
    auto& slot = m_proxies[path];
    if (!slot) {
        slot = sdbus::createProxy(*m_connection, "org.bluez", path);
    }
    return *slot;
}

std::string MockBluez::addAdapter(const std::string& name)
{
    std::string path;
    proxy("/")
        .callMethod("AddAdapter")
        .onInterface(kMockInterface)
        .withArguments(name, std::string{"vexlo"})
        .storeResultsTo(path);
    return path;
}

void MockBluez::removeAdapter(const std::string& name)
{
    // With no result to store, the call is made when the temporary invoker is destroyed at the end
    // of the statement. It still waits for the reply, and an error reply is thrown as
    // sdbus::Error.
    proxy("/").callMethod("RemoveAdapter").onInterface(kMockInterface).withArguments(name);
}

std::string MockBluez::addPeripheral(const std::string& adapter, const std::string& address, const std::string& name,
                                     const std::string& kind)
{
    std::string path;
    proxy("/")
        .callMethod("AddPeripheral")
        .onInterface(kMockInterface)
        .withArguments(adapter, address, name, kind)
        .storeResultsTo(path);
    return path;
}

void MockBluez::setConnectBehaviour(const std::string& device, const std::string& behaviour)
{
    // Wrapping the path in ObjectPath sends it with the D-Bus type "o"; a plain string would
    // travel as "s".
    proxy("/")
        .callMethod("SetConnectBehaviour")
        .onInterface(kMockInterface)
        .withArguments(sdbus::ObjectPath{device}, behaviour);
}

void MockBluez::refuseWrites(const std::string& device, const std::string& name, const std::string& message)
{
    proxy("/")
        .callMethod("RefuseWrites")
        .onInterface(kMockInterface)
        .withArguments(sdbus::ObjectPath{device}, name, message);
}

void MockBluez::dropLink(const std::string& device)
{
    proxy("/").callMethod("DropLink").onInterface(kMockInterface).withArguments(sdbus::ObjectPath{device});
}

void MockBluez::notify(const std::string& device, const std::string& uuid, const Bytes& value)
{
    proxy("/").callMethod("Notify").onInterface(kMockInterface).withArguments(sdbus::ObjectPath{device}, uuid, value);
}

std::string MockBluez::characteristicPath(const std::string& device, const std::string& uuid)
{
    sdbus::ObjectPath path;
    proxy("/")
        .callMethod("CharacteristicPath")
        .onInterface(kMockInterface)
        .withArguments(sdbus::ObjectPath{device}, uuid)
        .storeResultsTo(path);
    return path;
}

void MockBluez::updateProperties(const std::string& path, const std::string& interface, const Properties& properties)
{
    // This goes to the object at `path` itself, unlike the org.bluez.Mock methods, which are
    // called on "/".
    proxy(path).callMethod("UpdateProperties").onInterface(kDbusMockInterface).withArguments(interface, properties);
}

void MockBluez::emitSignal(const std::string& path, const std::string& interface, const std::string& name,
                           const std::string& signature, const std::vector<sdbus::Variant>& arguments)
{
    // The arguments travel as variants; the signature tells the mock which types the emitted
    // signal must have.
    proxy(path)
        .callMethod("EmitSignal")
        .onInterface(kDbusMockInterface)
        .withArguments(interface, name, signature, arguments);
}

std::vector<std::vector<sdbus::Variant>> MockBluez::calls(const std::string& path, const std::string& method)
{
    // Each record is a time and the argument list of one call; only the list is kept. Reading does
    // not clear the mock's log, so a later call returns the earlier records again.
    std::vector<sdbus::Struct<std::uint64_t, std::vector<sdbus::Variant>>> found;
    proxy(path)
        .callMethod("GetMethodCalls")
        .onInterface(kDbusMockInterface)
        .withArguments(method)
        .storeResultsTo(found);
    std::vector<std::vector<sdbus::Variant>> arguments;
    for (const auto& call : found) {
        arguments.push_back(std::get<1>(call));
    }
    return arguments;
}

} // namespace VXCommDeviceFramework::test
