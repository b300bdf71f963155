// vexlo-devices: the device library's diagnostic tool. Finds devices, shows their values and
// steers trainers from a shell, through the same facade and delegate an application uses.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "EventHub.h"
#include "Output.h"
#include <VXCommDeviceFramework/SimulatedBluetooth.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace {

using namespace VXCommDeviceFramework;
using Tools::EventHub;
using Tools::Output;

enum ExitCode : int {
    EXIT_OK = 0,
    EXIT_FAILED = 1, // the radio is unavailable or the device cannot do what was asked
    EXIT_USAGE = 2,
    EXIT_NOT_FOUND = 3,
    EXIT_NOT_CONNECTED = 4,
};

constexpr int kDefaultScanSeconds = 5;
constexpr int kDefaultWatchSeconds = 10;
constexpr int kDefaultSetSeconds = 5;
constexpr int kMaxSeconds = 24 * 60 * 60;
// Finding and connecting have their own limits, so `--seconds` is the time values are shown.
constexpr auto kFindLimit = std::chrono::seconds{15};
constexpr auto kConnectLimit = std::chrono::seconds{15};
constexpr auto kAdapterLimit = std::chrono::seconds{3};
// A trainer tells what it can be steered by only after it connected (its feature read).
constexpr auto kCapabilityLimit = std::chrono::seconds{10};
// One step of a virtual clock: short enough that every report keeps its own instant.
constexpr auto kVirtualStep = std::chrono::milliseconds{10};

constexpr std::string_view kUsage =
    "usage: vexlo-devices [--backend bluez|simulated] [--simulated] [--virtual-time] [--json] COMMAND\n"
    "  scan [--seconds N]              list the devices in range\n"
    "  watch DEVICE [--seconds N]      connect and print values for N seconds\n"
    "  set-power DEVICE WATTS [--seconds N]\n"
    "                                  set a trainer's target power, then print values for N seconds\n"
    "  set-resistance DEVICE PERCENT [--seconds N]\n"
    "                                  set a trainer's resistance, then print values for N seconds\n"
    "The backend is BlueZ when it has an adapter, else none; --simulated is --backend simulated.\n"
    "--virtual-time runs the simulated radios and the library on a virtual clock, as fast as the\n"
    "machine allows (the times given are virtual).\n"
    "DEVICE is a name or a handle. Exit codes: 0 ok, 1 failed, 2 usage, 3 not found, 4 not connected.\n";

struct Arguments {
    bool simulated = false;
    bool virtualTime = false;
    std::optional<std::string> backend; // "bluez" or "simulated"
    bool json = false;
    std::optional<int> seconds;
    std::vector<std::string> positional;
};

template <typename Number>
std::optional<Number> parseNumber(std::string_view text)
{
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Arguments> parseArguments(int argc, char** argv)
{
    Arguments arguments;
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto word = words[i];
        if (word == "--simulated") {
            arguments.simulated = true;
        } else if (word == "--virtual-time") {
            arguments.virtualTime = true;
        } else if (word == "--backend") {
            if (i + 1 >= words.size() || (words[i + 1] != "bluez" && words[i + 1] != "simulated")) {
                return std::nullopt;
            }
            arguments.backend = std::string(words[++i]);
        } else if (word == "--json") {
            arguments.json = true;
        } else if (word == "--seconds") {
            if (i + 1 >= words.size()) {
                return std::nullopt;
            }
            const auto seconds = parseNumber<int>(words[++i]);
            if (!seconds || *seconds < 0 || *seconds > kMaxSeconds) {
                return std::nullopt;
            }
            arguments.seconds = seconds;
        } else if (word.starts_with("--")) {
            return std::nullopt;
        } else {
            arguments.positional.emplace_back(word);
        }
    }
    if (arguments.virtualTime && arguments.backend == "bluez") {
        return std::nullopt; // a real radio keeps real time
    }
    if (arguments.backend == "simulated" || arguments.virtualTime) {
        arguments.simulated = true;
    }
    return arguments;
}

/// Library log lines go to standard error, so standard output stays the tool's own.
class StderrLog final : public ILoggerDelegate {
public:
    void writeLog(int /*level*/, const std::string& text) override { std::fputs(text.c_str(), stderr); }
};

/// Points standard output at standard error until `restore`: the facade logs to standard output
/// while it is built, before a log delegate can be installed, and that would mix with the
/// tool's own lines (and break `--json`).
class StdoutDiverted {
public:
    StdoutDiverted()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        if (m_saved >= 0 && ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            ::close(m_saved);
            m_saved = -1;
        }
    }
    ~StdoutDiverted() { restore(); }
    StdoutDiverted(const StdoutDiverted&) = delete;
    StdoutDiverted& operator=(const StdoutDiverted&) = delete;

    void restore()
    {
        if (m_saved < 0) {
            return;
        }
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

private:
    int m_saved = -1;
};

/// The radios a session talks to: the simulated ones (on a virtual clock when asked), else the
/// platform's.
struct Radios {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<SimulatedBluetooth> simulated;
    bool virtualTime = false;

    [[nodiscard]] static Radios choose(const Arguments& arguments)
    {
        if (!arguments.simulated) {
            return {SteadyClock::shared(), nullptr, false};
        }
        std::shared_ptr<Clock> clock =
            arguments.virtualTime ? std::shared_ptr<Clock>(std::make_shared<VirtualClock>()) : SteadyClock::shared();
        return {clock, SimulatedBluetooth::create(clock), arguments.virtualTime};
    }

    [[nodiscard]] VXCommDeviceOptions options() const
    {
        VXCommDeviceOptions options;
        options.clock = clock;
        if (simulated) {
            simulated->configure(options);
        }
        return options;
    }
};

/// The facade with the Bluetooth LE stack added and the tool's delegate installed.
class Session {
public:
    explicit Session(const Radios& radios) : m_radios(radios), m_comms(radios.options())
    {
        EventHub::Step step;
        if (m_radios.virtualTime) {
            step = [this] { return stepVirtualTime(); };
        }
        m_events = std::make_shared<EventHub>(m_radios.clock, std::move(step));
        m_comms.setLogDelegate(std::make_shared<StderrLog>());
        m_comms.setLogLevel(LOG_LEVEL_ERROR);
        m_comms.setDelegate(m_events);
        m_diverted.restore();
    }
    ~Session()
    {
        m_comms.stopScan();
        if (m_active) {
            m_comms.deviceDeactivate(*m_active);
        }
        m_comms.setDelegate(nullptr);
        if (m_radios.simulated) {
            // Nothing reports into the facade while it is taken down.
            m_radios.simulated->shutdown();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] Clock::time_point now() const { return m_radios.clock->now(); }
    VXCommDevice& comms() { return m_comms; }
    EventHub& events() { return *m_events; }

    /// Adds Bluetooth LE and ANT and waits for a usable adapter; false when there is none.
    bool startRadio()
    {
        m_comms.addProtocol(PROTOCOL_BTLE);
        m_comms.addProtocol(PROTOCOL_ANT);
        const auto deadline = now() + kAdapterLimit;
        std::uint64_t generation = 0;
        while (!m_comms.isProtocolAvailable(PROTOCOL_BTLE) && !m_comms.isProtocolAvailable(PROTOCOL_ANT)) {
            if (now() >= deadline) {
                return false;
            }
            generation =
                m_events->waitForChange(generation, std::min(deadline, now() + std::chrono::milliseconds{100}));
        }
        return true;
    }

    void scanFor(std::chrono::seconds span)
    {
        m_comms.setScanningTimeout(static_cast<int>(std::chrono::milliseconds{span}.count()));
        m_comms.startScan();
    }

    /// Scans until a device named `device` (or with that handle) shows up.
    std::optional<int> find(const std::string& device)
    {
        const auto wanted = parseNumber<int>(device);
        const auto deadline = now() + kFindLimit;
        scanFor(kFindLimit);
        std::uint64_t generation = 0;
        for (;;) {
            for (const int handle : m_comms.discoveredDeviceList(CATEGORY_NONE)) {
                if ((wanted && *wanted == handle) || m_comms.getDevName(handle) == device ||
                    m_comms.getDevBtleName(handle) == device) {
                    return handle;
                }
            }
            if (now() >= deadline) {
                return std::nullopt;
            }
            generation = m_events->waitForChange(generation, deadline);
        }
    }

    bool connect(int handle)
    {
        m_active = handle;
        m_comms.deviceActivate(handle);
        const auto outcome = m_events->waitForConnection(handle, now() + kConnectLimit);
        return (outcome && *outcome) || m_comms.deviceIsActive(handle);
    }

private:
    /// One step of virtual time: the radios, the library's device thread and the radios again
    /// (a report may hop between them within one instant) get through what fell due.
    bool stepVirtualTime()
    {
        std::static_pointer_cast<VirtualClock>(m_radios.clock)->advance(kVirtualStep);
        return m_radios.simulated->quiesce() && m_comms.quiesce() && m_radios.simulated->quiesce();
    }

    StdoutDiverted m_diverted; // first: it must cover the facade's construction
    Radios m_radios;
    VXCommDevice m_comms;
    std::shared_ptr<EventHub> m_events;
    std::optional<int> m_active;
};

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "vexlo-devices: %s\n", message.c_str());
    return code;
}

int usage()
{
    std::fputs(kUsage.data(), stderr);
    return EXIT_USAGE;
}

int runScan(const Arguments& arguments, const Output& output)
{
    if (arguments.positional.size() != 1) {
        return usage();
    }
    Session session(Radios::choose(arguments));
    if (!session.startRadio()) {
        return fail(EXIT_FAILED, "Bluetooth LE is not available (try --simulated)");
    }
    const auto span = std::chrono::seconds{arguments.seconds.value_or(kDefaultScanSeconds)};
    session.scanFor(span);
    const auto deadline = session.now() + span;
    std::uint64_t generation = 0;
    while (session.now() < deadline) {
        generation = session.events().waitForChange(generation, deadline);
    }
    auto& comms = session.comms();
    for (const int handle : comms.discoveredDeviceList(CATEGORY_NONE)) {
        std::string protocols;
        for (const auto& [protocol, name] : {std::pair{PROTOCOL_BTLE, "BTLE"}, std::pair{PROTOCOL_ANT, "ANT"}}) {
            if (comms.deviceHasProtocol(handle, protocol)) {
                protocols += protocols.empty() ? name : std::string{"+"} + name;
            }
        }
        output.device(handle, comms.getDevName(handle), comms.getDeviceCategory(handle),
                      comms.getDevManufacturerName(handle), comms.getDeviceSignalStrength(handle), protocols);
    }
    return EXIT_OK;
}

/// Finds and connects `device`; the handle, or the exit code to stop with.
std::pair<std::optional<int>, int> findAndConnect(Session& session, const std::string& device)
{
    if (!session.startRadio()) {
        return {std::nullopt, fail(EXIT_FAILED, "Bluetooth LE is not available (try --simulated)")};
    }
    const auto handle = session.find(device);
    if (!handle) {
        return {std::nullopt, fail(EXIT_NOT_FOUND, "device not found: " + Output::printable(device))};
    }
    if (!session.connect(*handle)) {
        return {std::nullopt, fail(EXIT_NOT_CONNECTED, "could not connect to " + Output::printable(device))};
    }
    return {handle, EXIT_OK};
}

/// Prints the values of `handle` until `span` has passed, and its lost links as they happen.
void showValues(Session& session, const Output& output, int handle, const std::string& name, std::chrono::seconds span)
{
    const auto deadline = session.now() + span;
    while (const auto value = session.events().nextValue(handle, deadline)) {
        for (int drops = session.events().takeDisconnects(handle); drops > 0; --drops) {
            output.event("disconnected", name);
        }
        output.value(value->type, value->value);
    }
}

/// Waits until `ready` holds, looking again on every event and at least every 100 ms; false
/// when the deadline passes first.
template <typename Condition>
bool waitUntil(Session& session, Clock::time_point deadline, Condition ready)
{
    std::uint64_t generation = 0;
    while (!ready()) {
        if (session.now() >= deadline) {
            return false;
        }
        generation = session.events().waitForChange(generation,
                                                    std::min(deadline, session.now() + std::chrono::milliseconds{100}));
    }
    return true;
}

/// Waits until the connected device takes `config` and is live; false when it does not in time.
bool waitForCapability(Session& session, int handle, CommsConfigType config)
{
    const auto deadline = session.now() + kCapabilityLimit;
    if (!waitUntil(session, deadline, [&] { return session.comms().deviceSupportsConfig(handle, config); })) {
        return false;
    }
    // A device is sent the stored configuration once it is ready, which may come just after its
    // capabilities. Its first measurement after them shows it is ready, so the new setting never
    // races that first round.
    const auto seen = session.events().measurementCount(handle);
    waitUntil(session, deadline, [&] { return session.events().measurementCount(handle) > seen; });
    return true;
}

int runWatch(const Arguments& arguments, const Output& output)
{
    if (arguments.positional.size() != 2) {
        return usage();
    }
    Session session(Radios::choose(arguments));
    const auto [handle, code] = findAndConnect(session, arguments.positional[1]);
    if (!handle) {
        return code;
    }
    const std::string name = session.comms().getDevName(*handle);
    output.event("connected", name);
    showValues(session, output, *handle, name, std::chrono::seconds{arguments.seconds.value_or(kDefaultWatchSeconds)});
    return EXIT_OK;
}

int runSet(const Arguments& arguments, const Output& output, CommsConfigType config)
{
    if (arguments.positional.size() != 3) {
        return usage();
    }
    const auto value = parseNumber<float>(arguments.positional[2]);
    const bool power = config == CONFIG_TARGET_POWER;
    const float limit = power ? 4000.0F : 100.0F;
    if (!value || !(*value >= 0.0F && *value <= limit)) {
        return usage();
    }
    Session session(Radios::choose(arguments));
    const auto [handle, code] = findAndConnect(session, arguments.positional[1]);
    if (!handle) {
        return code;
    }
    const bool controllable = waitForCapability(session, *handle, config);
    if (controllable) {
        session.comms().setConfigValue(config, *value);
    }
    output.setting(power ? "target power" : "resistance", *value, power ? "W" : "%", controllable);
    if (!controllable) {
        return EXIT_FAILED;
    }
    // The simulated trainer lives in this process: keep the link and show the trainer following
    // the new setting, as `watch` would.
    showValues(session, output, *handle, session.comms().getDevName(*handle),
               std::chrono::seconds{arguments.seconds.value_or(kDefaultSetSeconds)});
    return EXIT_OK;
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = parseArguments(argc, argv);
    if (!arguments || arguments->positional.empty()) {
        return usage();
    }
    if (arguments->backend == "bluez") {
        // Read by the platform layer when the facade creates its adapters.
        ::setenv("VX_BLUETOOTH", "bluez", 1);
    }
    const Output output(arguments->json);
    try {
        const std::string& command = arguments->positional.front();
        if (command == "scan") {
            return runScan(*arguments, output);
        }
        if (command == "watch") {
            return runWatch(*arguments, output);
        }
        if (command == "set-power") {
            return runSet(*arguments, output, CONFIG_TARGET_POWER);
        }
        if (command == "set-resistance") {
            return runSet(*arguments, output, CONFIG_BASIC_RESISTANCE);
        }
        return usage();
    } catch (const std::exception& error) {
        return fail(EXIT_FAILED, error.what());
    }
}
