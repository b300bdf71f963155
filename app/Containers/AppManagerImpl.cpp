/*
 * Runs an application context's start-up sequence and the check for a required update.
 * setupAppContext wires logging and settings synchronously, then starts the store load and the
 * Bluetooth work, whose results come back later through the main scheduler. Outcomes land in
 * published flags, which bindAppContext forwards to the context; getVersion is separate and is not
 * part of the sequence. Callbacks that touch the manager hold it weakly, so a shared_ptr must
 * already own it when these methods run, and a result that arrives after its destruction is
 * dropped.
 */
#include "Containers/AppManagerImpl.h"

#include <cstdlib>
#include <utility>

#include "Containers/AppContext.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/EndPoints.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloConnDevice/LogListener.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/SharedResource.h"

namespace VexloContainers {
namespace {

/// Hands the device library's lines to the program's log manager.
class DeviceLogListener final : public VexloConnDevice::LogListener {
public:
    // Keeps only the address of the log manager, which must therefore outlive this listener.
    explicit DeviceLogListener(const VexloDomain::LogManager& logManager) : m_logManager(&logManager) {}

    void onLogReceived(VexloConnDevice::LogLevel level, const std::string& text) override
    {
        using Level = VexloDomain::LogManager::DeviceLogLevel;
        // The info case breaks out to the shared return below, so a level outside the four
        // enumerators is logged as info too. Without a default label, compilers can warn when a
        // new level is not mapped.
        const auto mapped = [level] {
            switch (level) {
            case VexloConnDevice::LogLevel::debug:
                return Level::debug;
            case VexloConnDevice::LogLevel::warning:
                return Level::warning;
            case VexloConnDevice::LogLevel::error:
                return Level::error;
            case VexloConnDevice::LogLevel::info:
                break;
            }
            return Level::info;
        }();
        m_logManager->onLogReceived(mapped, text);
    }

private:
    const VexloDomain::LogManager* m_logManager;
};

// Keeps unset apart from empty: an unset variable gives nullopt, one set to "" gives an engaged,
// empty string. The value is copied because getenv's storage belongs to the environment; the null
// test matters because a std::string must not be built from a null pointer.
std::optional<std::string> environmentVariable(const char* name)
{
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read at start-up only
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

AppManagerImpl::AppManagerImpl(std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager, Settings settings)
    : m_deviceManager(std::move(deviceManager)), m_settings(std::move(settings))
{}

AppManagerImpl::~AppManagerImpl() = default;

// The scheduler in the settings is a borrowed pointer, so whoever supplies it must keep it alive
// for as long as work may be scheduled on it.
Dispatch::Scheduler& AppManagerImpl::main() const
{
    return m_settings.main ? *m_settings.main : Dispatch::DispatchQueue::main();
}

Foundation::UserDefaults& AppManagerImpl::defaults() const
{
    return m_settings.defaults ? *m_settings.defaults : *Foundation::UserDefaults::standard();
}

// The flow is one way, from manager to context: a value written to the context's flag does not
// come back here.
void AppManagerImpl::bindAppContext(AppContext& context)
{
    checkingVersionFlag.publisher().assign(context.checkingVersion);
    needUpdate.publisher().assign(context.needUpdate);
    persistentStoreIsReady.publisher().assign(context.persistentStoreIsReady);
    persistentStoreError.publisher().assign(context.persistentStoreError);
}

void AppManagerImpl::setupAppContext(AppContext& context)
{
    // Set before loadKnownDevices makes its first calls to the device manager, so that the
    // listener is in place for lines they log.
    m_deviceManager->setLogListener(std::make_shared<DeviceLogListener>(context.logManager()));
    if (auto* gameController = context.gameController()) {
        gameController->start();
    }
    VexloDomain::LogManager::setup();

    // The this-> is needed: inside its own initializer, the new local already hides the method of
    // the same name.
    auto& defaults = this->defaults();
    const auto environment =
        VexloDomain::EndPointsValues::current(defaults, environmentVariable("ENVIRONMENT_SELECTED"));
    // A failed save is logged and start-up goes on; the store and the devices are still set up.
    if (auto saved =
            VexloDomain::EndPointsValues::saveBaseURLs(defaults, environment, VexloDomain::Deployment::standard());
        !saved) {
        LogCentral::Logger::error([&] { return saved.error().description(); }, __FILE__, "setupAppContext(appContext:)",
                                  LogCentral::GenericLogIdentifier);
    }
    // Before the first token check: the verifier reads its key once.
    if (auto key = VexloDomain::EndPointsValues::identityPublicKey(environment, VexloDomain::Deployment::standard())) {
        VexloApiUser::TokenHelper::setPublicKey(std::move(*key));
    } else {
        LogCentral::Logger::error([&] { return key.error().description() + ": no sign-in can be verified"; }, __FILE__,
                                  "setupAppContext(appContext:)", LogCentral::GenericLogIdentifier);
    }

    auto& container = context.managerContainer();
    LogCentral::Logger::debug([&] { return "ManagerContainer " + container.nameStack(); }, __FILE__,
                              "setupAppContext(appContext:)", LogCentral::GenericLogIdentifier);
    loadPersistentStore(container);
    loadKnownDevices();
}

void AppManagerImpl::loadPersistentStore(VexloContainer::ManagerContainer& managerContainer)
{
    // A configured folder wins over the program's data folder.
    const auto folder =
        m_settings.storeDirectory ? m_settings.storeDirectory : VexloContainer::SharedResource::urlModel();
    // An in-memory store needs no folder, so a missing one stops the load only for a store kept on
    // disk.
    if (!folder && !m_settings.inMemoryStore) {
        // No data folder to keep the store in: an error the shell shows, not a crash.
        const std::string message = "No data folder for the local store (set XDG_DATA_HOME or HOME)";
        LogCentral::Logger::error(message, __FILE__, "loadPersistentStore(managerContainer:)",
                                  LogCentral::GenericLogIdentifier);
        // Scheduled rather than assigned here, so this failure arrives a turn later, like the
        // outcomes of a real load. The message is captured by value because the local is gone by
        // then.
        main().schedule(Reactive::whileAlive(weak_from_this(),
                                             [message](AppManagerImpl& self) { self.persistentStoreError = message; }));
        return;
    }
    managerContainer.prepare(folder, m_settings.inMemoryStore)
        .receiveOn(main())
        .sink(
            [weak = weak_from_this()](const Reactive::Completion<VexloContainer::Error>& completion) {
                // Success needs nothing here: the value handler below raises
                // persistentStoreIsReady.
                if (!completion.isFailure()) {
                    return;
                }
                const auto& error = completion.error();
                LogCentral::Logger::error(error.message, __FILE__, "loadPersistentStore(managerContainer:)",
                                          LogCentral::GenericLogIdentifier);
                // The wrapped function is called on the spot, which is why capturing the error by
                // reference is sound; deferring it would leave the reference dangling.
                Reactive::whileAlive(weak, [&error](AppManagerImpl& self) {
                    self.persistentStoreError =
                        error.message.empty() ? std::string(toString(error.code)) : error.message;
                })();
            },
            Reactive::whileAlive(weak_from_this(), [](AppManagerImpl& self,
                                                      const Reactive::Void&) { self.persistentStoreIsReady = true; }))
        .store(m_subscribers);
}

void AppManagerImpl::loadKnownDevices()
{
    m_deviceManager->loadBTLEParameters(std::string(knownDevicesParameters));
    auto& background = m_settings.background ? *m_settings.background : Dispatch::DispatchQueue::global();
    // Switching Bluetooth on probes the adapter over D-Bus (up to half a second without BlueZ):
    // on the background queue, after the time-out is set on the main one.
    main().schedule([deviceManager = m_deviceManager, &background] {
        deviceManager->setScanningTimeout(scanningTimeout);
        background.schedule([deviceManager] { deviceManager->setBle(true); });
    });
    // The saved devices come back once, at the first known Bluetooth state, and only when it is
    // on; later states change nothing.
    m_reconnectDevicesCancellable =
        m_deviceManager->bleCurrentStatus()
            .publisher()
            .filter([](const std::optional<bool>& status) { return status.has_value(); })
            .first()
            .subscribeOn(background)
            .receiveOn(main())
            .sink(Reactive::whileAlive(weak_from_this(), [](AppManagerImpl& self, const std::optional<bool>& status) {
                // Dereferencing the status is valid because the filter passed only known values.
                // Missing and empty preferences are both skipped.
                if (auto preferences = self.defaults().string(VexloConnDevice::DeviceManager::preferencesKey);
                    *status && preferences && !preferences->empty()) {
                    self.m_deviceManager->recoverUserPreferences(*preferences);
                }
                self.m_reconnectDevicesCancellable.cancel();
            }));
}

void AppManagerImpl::getVersion()
{
    checkingVersionFlag = true;
    auto service = m_settings.versionService ? m_settings.versionService() : nullptr;
    // Having no factory, a factory that returns null and a service that forms no request all end
    // in the same branch below.
    auto check = service ? service->checkVersion(m_settings.installedVersion) : std::nullopt;
    if (!check) {
        LogCentral::Logger::error("Bad URL to get App Version", __FILE__, "getVersion()",
                                  LogCentral::GenericLogIdentifier);
        needUpdate = false;
        checkingVersionFlag = false;
        return;
    }
    // The subscription is kept in a member so that the check stays alive after this method
    // returns.
    m_versionSubscriber = check->receiveOn(main()).sink(
        // The service is held until the check ends.
        Reactive::whileAlive(
            weak_from_this(),
            [service](AppManagerImpl& self, const Reactive::Completion<VersionCheckError>& completion) {
                if (completion.isFailure()) {
                    LogCentral::Logger::error(completion.error().description, __FILE__, "getVersion()",
                                              LogCentral::GenericLogIdentifier);
                    // A failed check does not block the rider: it counts as no update required,
                    // even if an earlier check had set the flag.
                    self.needUpdate = false;
                }
                // Lowered on success and failure alike, and only at completion, after the value
                // handler has stored the answer; whoever waits for this flag then reads a settled
                // needUpdate.
                self.checkingVersionFlag = false;
            }),
        Reactive::whileAlive(weak_from_this(),
                             [](AppManagerImpl& self, const bool& required) { self.needUpdate = required; }));
}

} // namespace VexloContainers
