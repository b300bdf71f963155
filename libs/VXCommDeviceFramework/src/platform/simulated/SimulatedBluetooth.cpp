/*
 * Builds the simulated radio world and hands it to a stack through an IOsWrapper. One Impl holds
 * the clock, the Bluetooth central with its standard peripherals, and weak references to the ANT
 * radios it has made. Bluetooth adapters share that one central, while each ANT adapter gets a
 * radio of its own. configure puts the clock and a wrapper factory into the options, and the
 * remaining calls steer or inspect the central. quiesce and shutdown act on the central's queue
 * first and then on the ANT radios that are still running.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "FitnessMachineTrainer.h"
#include "HeartRateStrap.h"
#include "IOsWrapper.h"
#include "SimulatedANTAdapter.h"
#include "SimulatedBTLEAdapter.h"
#include "SimulatedCentral.h"
#include "SimulatedPeripherals.h"
#include "ValueProfile.h"
#include "VexloTrainerPeripheral.h"
#include <VXCommDeviceFramework/SimulatedBluetooth.h>

namespace VXCommDeviceFramework {

namespace {

/// One simulated ANT radio handed to a stack, and whether the stack has stopped it (its queue then
/// runs nothing more, so it is not waited for).
struct AntRadio {
    std::shared_ptr<SimulatedANTAdapter> adapter;
    // Atomic because the stack's stop sets it while liveAntRadios may be reading it on another
    // thread; the mutex in Impl guards only the list.
    std::atomic<bool> stopped{false};
};

/// The stack owns its adapter; the radio itself stays reachable for quiesce.
class SharedAntAdapter final : public IANTAdapter {
public:
    explicit SharedAntAdapter(std::shared_ptr<AntRadio> radio) : m_radio(std::move(radio)) {}

    // The calls here go straight through to the radio; only stop does something more.
    [[nodiscard]] bool isAvailable() const override { return adapter().isAvailable(); }
    void start(IANT& stack) override { adapter().start(stack); }
    void attach(IANT& stack) override { adapter().attach(stack); }
    void startScan() override { adapter().startScan(); }
    void stopScan() override { adapter().stopScan(); }
    void run() override { adapter().run(); }
    [[nodiscard]] int maxChannels() const override { return adapter().maxChannels(); }
    [[nodiscard]] int maxNetworks() const override { return adapter().maxNetworks(); }
    void setNetworkKey(int network, int number, const AntNetworkKeys::Key& key) override
    {
        adapter().setNetworkKey(network, number, key);
    }
    void openChannel(int channel, int number, int rf, int period, int deviceType, int deviceNumber,
                     int transmissionType) override
    {
        adapter().openChannel(channel, number, rf, period, deviceType, deviceNumber, transmissionType);
    }
    void closeChannel(int channel, int deviceNumber, int deviceType) override
    {
        adapter().closeChannel(channel, deviceNumber, deviceType);
    }
    void sendMsg(const ANTMsg& message) override { adapter().sendMsg(message); }
    void startFirmwareUpdate(bool legacy, const std::vector<std::uint8_t>& antFsKey, int first, int second,
                             int rf) override
    {
        adapter().startFirmwareUpdate(legacy, antFsKey, first, second, rf);
    }
    void adapterReady() override { adapter().adapterReady(); }
    void setCapabilities(int channels, int networks) override { adapter().setCapabilities(channels, networks); }
    [[nodiscard]] int channelRf(int channel) const override { return adapter().channelRf(channel); }
    [[nodiscard]] int channelDeviceNumber(int channel) const override { return adapter().channelDeviceNumber(channel); }
    void setChannelOpen(int channel, bool open) override { adapter().setChannelOpen(channel, open); }
    [[nodiscard]] int scanError() const override { return adapter().scanError(); }
    void stop() override
    {
        // Marked before the radio stops, so a quiesce that collects the radios from now on leaves
        // this one out instead of waiting on a queue that is ending.
        m_radio->stopped.store(true);
        adapter().stop();
    }
    [[nodiscard]] AntNetworkKeys fallbackNetworkKeys() const override { return adapter().fallbackNetworkKeys(); }

private:
    // Not null: makeAntAdapter fills in the adapter before it wraps the radio.
    [[nodiscard]] SimulatedANTAdapter& adapter() const { return *m_radio->adapter; }

    std::shared_ptr<AntRadio> m_radio;
};

} // namespace

// The world shared by the handle and by each wrapper made from it; it lives until the last of them
// lets go.
struct SimulatedBluetooth::Impl {
    Impl(std::shared_ptr<Clock> clock, Options options)
        : clock(clock ? std::move(clock) : SteadyClock::shared()), options(options)
    {
        SimulatedCentral::Options centralOptions;
        centralOptions.poweredOn = options.poweredOn;
        // The parameter clock was moved from in the initialiser list and hides the member, so the
        // member has to be reached through this.
        central = SimulatedCentral::create(this->clock, centralOptions);
        for (auto& peripheral : makeStandardPeripherals(options.seed)) {
            central->addPeripheral(std::move(peripheral));
        }
    }

    std::unique_ptr<IANTAdapter> makeAntAdapter()
    {
        // With ANT switched off in the options the wrapper's getANTAdapter returns null.
        if (!options.ant) {
            return nullptr;
        }
        auto radio = std::make_shared<AntRadio>();
        // A new set of devices for each radio, built from the same seed; two stacks therefore do
        // not share ANT device objects, although they do share the Bluetooth peripherals.
        radio->adapter = std::make_shared<SimulatedANTAdapter>(clock, makeStandardAntDevices(options.seed));
        {
            std::lock_guard guard(mutex);
            // The list holds weak references, so a radio goes away with its adapter. Dead entries
            // are cleared here to keep the list from growing with each stack that is created.
            std::erase_if(antRadios, [](const std::weak_ptr<AntRadio>& weak) { return weak.expired(); });
            antRadios.push_back(radio);
        }
        return std::make_unique<SharedAntAdapter>(std::move(radio));
    }

    // Returns strong references, so the caller can wait on or stop the radios after the mutex is
    // released, even if a stack drops its adapter meanwhile.
    std::vector<std::shared_ptr<AntRadio>> liveAntRadios() const
    {
        std::vector<std::shared_ptr<AntRadio>> live;
        std::lock_guard guard(mutex);
        for (const auto& weak : antRadios) {
            if (auto radio = weak.lock(); radio && !radio->stopped.load()) {
                live.push_back(std::move(radio));
            }
        }
        return live;
    }

    std::shared_ptr<Clock> clock;
    const Options options;
    std::shared_ptr<SimulatedCentral> central;
    mutable std::mutex mutex; // guards antRadios
    std::vector<std::weak_ptr<AntRadio>> antRadios;
};

namespace {

/// The platform wrapper of the simulated radios: every adapter is a view of the same world.
class SimulatedOsWrapper final : public IOsWrapper {
public:
    explicit SimulatedOsWrapper(std::shared_ptr<SimulatedBluetooth::Impl> radios) : m_radios(std::move(radios)) {}

    [[nodiscard]] std::unique_ptr<IBTLEAdapter> getBTLEAdapter() override
    {
        // A new adapter on the common central: power changes and dropped links affect the adapters
        // of every stack configured from this handle.
        return std::make_unique<SimulatedBTLEAdapter>(m_radios->central);
    }
    [[nodiscard]] std::unique_ptr<IANTAdapter> getANTAdapter() override { return m_radios->makeAntAdapter(); }
    /// The simulated trainers' own test values, when the client and the settings file give none.
    [[nodiscard]] MakerSecrets fallbackMakerSecrets() const override { return VexloTrainerPeripheral::testSecrets(); }

private:
    std::shared_ptr<SimulatedBluetooth::Impl> m_radios;
};

} // namespace

std::shared_ptr<SimulatedBluetooth> SimulatedBluetooth::create(std::shared_ptr<Clock> clock, Options options)
{
    return std::shared_ptr<SimulatedBluetooth>(
        new SimulatedBluetooth(std::make_shared<Impl>(std::move(clock), options)));
}

std::shared_ptr<SimulatedBluetooth> SimulatedBluetooth::create(std::shared_ptr<Clock> clock)
{
    return create(std::move(clock), Options{});
}

SimulatedBluetooth::SimulatedBluetooth(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SimulatedBluetooth::~SimulatedBluetooth() = default;

void SimulatedBluetooth::configure(VXCommDeviceOptions& options) const
{
    // The facade gets the clock the radios run on, so its timing and theirs advance together, also
    // under a manual clock.
    options.clock = m_impl->clock;
    // The wrapper shares the radios, so they outlive this handle while a facade uses them.
    options.makeOsWrapper = [radios = m_impl] { return std::make_unique<SimulatedOsWrapper>(radios); };
}

const std::shared_ptr<Clock>& SimulatedBluetooth::clock() const
{
    return m_impl->clock;
}

void SimulatedBluetooth::setPoweredOn(bool on)
{
    m_impl->central->setPoweredOn(on);
}

bool SimulatedBluetooth::isPoweredOn() const
{
    return m_impl->central->isPoweredOn();
}

void SimulatedBluetooth::addHeartRateStrap(const std::string& identifier, const std::string& name, int rssi)
{
    // Each strap's noise has a seed of its own, so a crowd does not beat in step.
    const auto seed = static_cast<std::uint32_t>(std::hash<std::string>{}(identifier));
    // An identifier that is already present, in whatever case, is not added again; addPeripheral
    // logs a warning and keeps the first one.
    m_impl->central->addPeripheral(std::make_shared<HeartRateStrap>(
        VirtualPeripheral::Advertisement{identifier, name, rssi, {VirtualPeripheral::uuid16(0x180d)}, {}},
        VirtualPeripheral::Information{"Crowd", "HRM", "C", "1"}, ValueProfile::steady(120, 2, seed)));
}

bool SimulatedBluetooth::dropLink(const std::string& identifier)
{
    return m_impl->central->dropLink(identifier);
}

bool SimulatedBluetooth::isConnected(const std::string& identifier) const
{
    return m_impl->central->isConnected(identifier);
}

void SimulatedBluetooth::setConnectBehaviour(const std::string& identifier, ConnectBehaviour behaviour)
{
    using Central = SimulatedCentral::ConnectBehaviour;
    // Any value other than accept and refuse maps to ignore. The setting is read when a device
    // attaches, so it changes neither a running attempt nor an open link.
    const Central mapped = behaviour == ConnectBehaviour::accept   ? Central::accept
                           : behaviour == ConnectBehaviour::refuse ? Central::refuse
                                                                   : Central::ignore;
    m_impl->central->setConnectBehaviour(identifier, mapped);
}

std::optional<double> SimulatedBluetooth::targetPower(const std::string& identifier) const
{
    // The cast yields null both for an unknown identifier and for a peripheral that is no fitness
    // machine trainer, and the answer is then empty.
    const auto trainer = std::dynamic_pointer_cast<FitnessMachineTrainer>(m_impl->central->peripheral(identifier));
    return trainer ? trainer->targetPower() : std::nullopt;
}

bool SimulatedBluetooth::quiesce(std::chrono::milliseconds bound)
{
    // The bound applies to each queue separately. With 100 ms and two live ANT radios the three
    // waits can add up to 300 ms. The first queue that does not drain in time ends the check with
    // false.
    if (!m_impl->central->queue().drain(bound)) {
        return false;
    }
    return std::ranges::all_of(m_impl->liveAntRadios(),
                               [bound](const auto& radio) { return radio->adapter->queue().drain(bound); });
}

void SimulatedBluetooth::shutdown()
{
    m_impl->central->queue().shutdown();
    for (const auto& radio : m_impl->liveAntRadios()) {
        // This stops the radio directly and not through SharedAntAdapter, so the flag that takes
        // it out of later quiesce calls has to be set here.
        radio->stopped.store(true);
        radio->adapter->stop();
    }
}

} // namespace VXCommDeviceFramework
