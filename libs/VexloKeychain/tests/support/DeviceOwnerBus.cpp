/*
 * Runs a private D-Bus system bus with mocked polkit and fprintd and steers what they answer. The
 * constructor starts a runner script, reads the bus address and the mocks' process ids from its
 * output, publishes the address in the environment and opens a connection of its own. The steering
 * methods go over that connection through cached proxies, so they need isRunning() to be true. The
 * destructor undoes it all in reverse, with closing the runner's input as the signal to shut down.
 */
#include "DeviceOwnerBus.h"

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace VexloKeychain::testing {

namespace {

// The mocks take their control calls on this interface, at the same object paths as the services
// they imitate.
constexpr const char* mockInterface = "org.freedesktop.DBus.Mock";
constexpr const char* polkitService = "org.freedesktop.PolicyKit1";
constexpr const char* polkitPath = "/org/freedesktop/PolicyKit1/Authority";
constexpr const char* polkitInterface = "org.freedesktop.PolicyKit1.Authority";
constexpr const char* fprintdService = "net.reactivated.Fprint";
constexpr const char* fprintdManager = "/net/reactivated/Fprint/Manager";
constexpr const char* action = "com.vexlo.VexloDezedoz.authenticate";

} // namespace

DeviceOwnerBus::DeviceOwnerBus(Services services)
{
    // mkdtemp() writes the final name over the X's in place, so the string afterwards holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-system-bus-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    m_folder = pattern;
    std::vector<std::string> arguments{VEXLO_SYSTEM_PYTHON, VEXLO_DEVICE_OWNER_BUS, m_folder.string()};
    // Services are opted out, not in: with polkit wanted and fprintd not, the script gets
    // "--without fprintd".
    for (const auto& [wanted, name] : {std::pair{services.polkit, "polkit"}, std::pair{services.fprintd, "fprintd"}}) {
        if (!wanted) {
            arguments.insert(arguments.end(), {"--without", name});
        }
    }
    // The runner's standard error is discarded unless VEXLO_MOCK_LOG is set.
    auto runner = spawn(arguments, true, true, std::getenv("VEXLO_MOCK_LOG") == nullptr);
    if (runner.pid < 0) {
        ADD_FAILURE() << "device_owner_bus.py did not start";
        return;
    }
    m_runner = runner.pid;
    m_runnerInput = runner.input;
    // The order of these two reads is the protocol: the first line is the address, the second the
    // process ids, with "-" where there is none. A second line of "812 -" leaves one mock, 812.
    const auto address = readLine(runner.output);
    std::istringstream pids(readLine(runner.output));
    ::close(runner.output);
    for (std::string pid; pids >> pid;) {
        if (pid != "-") {
            m_mocks.push_back(static_cast<pid_t>(std::stoi(pid)));
        }
    }
    if (address.empty()) {
        ADD_FAILURE() << "the private system bus did not come up";
        return;
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    // This is the last step, so after any early return the connection is null and isRunning() is
    // false.
    m_connection = sdbus::createSessionBusConnectionWithAddress(address);
}

DeviceOwnerBus::~DeviceOwnerBus()
{
    // Stopped processes would not act on a request to terminate until continued, and the wait
    // below could then hang.
    thaw();
    // The proxies were created on the connection, so they go before it.
    m_proxies.clear();
    m_connection.reset();
    if (m_runnerInput >= 0) {
        ::close(m_runnerInput); // the runner stops the mocks and the bus, then ends
    }
    // Waiting comes after the close, since the runner ends only once its input does.
    if (m_runner > 0) {
        int status = 0;
        ::waitpid(m_runner, &status, 0);
    }
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!m_folder.empty()) {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

sdbus::IProxy& DeviceOwnerBus::proxy(const std::string& service, const std::string& path)
{
    // The first use of a service and path inserts an empty slot, which is then filled; later calls
    // reuse that proxy.
    auto& slot = m_proxies[service + path];
    if (!slot) {
        slot = sdbus::createProxy(*m_connection, service, path);
    }
    return *slot;
}

void DeviceOwnerBus::controlPolkit(const std::string& method, const std::string& inSignature,
                                   const std::string& outSignature, const std::string& code)
{
    // Installs `code`, Python that assigns the reply to `ret`, as the body of the polkit method,
    // so a later call replaces the earlier answer.
    proxy(polkitService, polkitPath)
        .callMethod("AddMethod")
        .onInterface(mockInterface)
        .withArguments(std::string(polkitInterface), method, inSignature, outSignature, code);
}

void DeviceOwnerBus::polkitKnowsAction(bool known)
{
    // The reply is a list of structures with six strings, three numbers and a dictionary. A known
    // action gives one entry with only its id filled in, an unknown one an empty list.
    controlPolkit("EnumerateActions", "s", "a(ssssssuuua{ss})",
                  known ? std::string("ret = [('") + action + "', '', '', '', '', '', 0, 0, 2, {})]" : "ret = []");
}

void DeviceOwnerBus::polkitAnswers(const std::string& answer)
{
    // Each triple is authorized, challenge and details. "dismissed" and "refused" have the same
    // two flags and differ only in the details. An answer outside the table makes at() throw.
    const std::map<std::string, std::string> results{{"authorized", "(True, False, {})"},
                                                     {"no-agent", "(False, True, {})"},
                                                     {"dismissed", "(False, False, {'polkit.dismissed': 'true'})"},
                                                     {"refused", "(False, False, {})"}};
    controlPolkit("CheckAuthorization", "(sa{sv})sa{ss}us", "(bba{ss})", "ret = " + results.at(answer));
}

std::string DeviceOwnerBus::addReader(const std::string& name, const std::vector<std::string>& fingers)
{
    sdbus::ObjectPath path;
    auto& manager = proxy(fprintdService, fprintdManager);
    manager.callMethod("AddDevice").onInterface(mockInterface).withArguments(name).storeResultsTo(path);
    manager.callMethod("SetEnrolledFingers").onInterface(mockInterface).withArguments(path, fingers);
    return path;
}

void DeviceOwnerBus::fprintdRefuses(const std::string& reader, const std::string& method, const std::string& error)
{
    // The call goes to the manager object, and the reader is named by the path argument.
    proxy(fprintdService, fprintdManager)
        .callMethod("SetError")
        .onInterface(mockInterface)
        .withArguments(sdbus::ObjectPath(reader), method, error);
}

void DeviceOwnerBus::finger(const std::string& reader, const std::string& result)
{
    proxy(fprintdService, fprintdManager)
        .callMethod("EmitVerifyStatus")
        .onInterface(mockInterface)
        .withArguments(sdbus::ObjectPath(reader), result, true);
}

std::vector<std::vector<sdbus::Variant>> DeviceOwnerBus::fprintdCalls(const std::string& path,
                                                                      const std::string& method)
{
    // Each record pairs a timestamp with the call's arguments; only the arguments are kept, one
    // list per call.
    std::vector<sdbus::Struct<std::uint64_t, std::vector<sdbus::Variant>>> calls;
    proxy(fprintdService, path)
        .callMethod("GetMethodCalls")
        .onInterface(mockInterface)
        .withArguments(method)
        .storeResultsTo(calls);
    std::vector<std::vector<sdbus::Variant>> arguments;
    for (const auto& call : calls) {
        arguments.push_back(std::get<1>(call));
    }
    return arguments;
}

void DeviceOwnerBus::freeze()
{
    // A stopped process keeps its bus connection and name, so calls to it go unanswered instead of
    // failing at once for want of a service.
    for (const auto pid : m_mocks) {
        ::kill(pid, SIGSTOP);
    }
    m_frozen = true;
}

void DeviceOwnerBus::thaw()
{
    // Without an earlier freeze() this does nothing, which lets the destructor call it
    // unconditionally.
    if (!m_frozen) {
        return;
    }
    for (const auto pid : m_mocks) {
        ::kill(pid, SIGCONT);
    }
    m_frozen = false;
}

} // namespace VexloKeychain::testing
