/*
 * Builds the objects of one ride and wires them together. make checks the environment and turns
 * the class's blocks into values; getViewModel then creates the player, followed by the
 * controllers, data fields and device manager the session needs. Fields, player, device manager,
 * activity controller and view model are kept, so repeated requests share one instance, and the
 * power-or-heart-rate decision is likewise taken once. stop halts the fields and drops them with
 * the player, activity controller and view model; the getters for the player and view model build
 * nothing after that.
 */
#include "Workout/InGameContainer.h"

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Analytics/ManagerAnalyticsService.h"
#include "Analytics/MediaItemSuperProperty.h"
#include "Domain/UserMapping.h"
#include "Domain/WeekMinutesService.h"
#include "LogCentral/Logger.h"
#include "Reactive/Empty.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/CreateLocalActivityUseCase.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/InstructorUseCases.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "Workout/ActivityInGameUseCasesImpl.h"
#include "Workout/StoredClassActivityUseCase.h"

namespace VexloWorkout {
namespace {

/// The in-game screen event's properties: where the class was picked, with the class's and its
/// instructor's properties added (a key already there keeps its value). Nothing without an
/// instructor or when the look-up fails. The class is the main context's, as is its instructor.
Reactive::AnyPublisher<VexloAnalytics::AnalyticsProperties, Reactive::Never>
inGameViewProperties(const std::shared_ptr<VexloContainer::MediaItem>& item,
                     const VexloAnalytics::AnalyticsProperties& classProperties)
{
    // A missing class and a class without a context both end in an empty publisher, which
    // completes without sending properties.
    auto context = item ? item->managedObjectContext() : nullptr;
    if (!context) {
        return Reactive::Empty<VexloAnalytics::AnalyticsProperties, Reactive::Never>();
    }
    // A failed look-up becomes a null instructor through replaceError, and compactMap then drops
    // it, so failure and absence look the same to the subscriber.
    return VexloUseCases::GetInstructorUseCaseImpl(context)
        .execute(item->instructor())
        .replaceError(nullptr)
        .compactMap([item, classProperties](const std::shared_ptr<VexloContainer::Instructor>& instructor)
                        -> std::optional<VexloAnalytics::AnalyticsProperties> {
            if (!instructor) {
                return std::nullopt;
            }
            auto properties = classProperties;
            for (auto& entry : VexloAnalytics::MediaItemSuperProperty(item, instructor).properties()) {
                properties.insert(std::move(entry));
            }
            return properties;
        });
}

std::shared_ptr<VexloUseCases::UploadActivityUseCase>
uploadUseCase(const std::function<std::shared_ptr<const VexloDezedozApi::ActivityApiProvider>()>& provider,
              VexloUseCases::ManagerStates* states, Dispatch::Scheduler& main)
{
    // An empty provider function and one that returns null are treated alike. The result is null
    // without an API or states, so the caller has to check it.
    auto api = provider ? provider() : nullptr;
    if (!api || !states) {
        return nullptr;
    }
    return std::make_shared<VexloUseCases::UploadActivityUseCaseImpl>(std::move(api), *states, main);
}

std::shared_ptr<VexloUseCases::DeleteLocalActivityUseCase>
deleteUseCase(const std::function<std::shared_ptr<VexloContainer::ActivityCoreDataProvider>()>& provider,
              VexloUseCases::ManagerStates* states, const std::shared_ptr<VexloContainer::ObjectContext>& context,
              Dispatch::Scheduler& main)
{
    auto store = provider ? provider() : nullptr;
    if (!store || !states) {
        return nullptr;
    }
    return std::make_shared<VexloUseCases::DeleteLocalActivityUseCaseImpl>(std::move(store), *states, context, main);
}

/// Copies of the devices as they are now: the activity is made on the background queue, while
/// the manager's devices change on the main thread.
VexloConnDevice::DeviceSet snapshotOf(const VexloConnDevice::DeviceSet& devices)
{
    // Copying the set alone would share the same Device objects and their changing readings, so a
    // new device is built from the current values of each one.
    VexloConnDevice::DeviceSet snapshot;
    for (const auto& device : devices) {
        auto copy = std::make_shared<VexloConnDevice::Device>(device->uuid(), device->name(), device->deviceId(),
                                                              device->category(), device->state().get());
        copy->power() = device->power().get();
        copy->cadence() = device->cadence().get();
        copy->heartRate() = device->heartRate().get();
        copy->speed() = device->speed().get();
        snapshot.insert(std::move(copy));
    }
    return snapshot;
}

} // namespace

std::expected<std::shared_ptr<InGameContainer>, InGameContainerError>
InGameContainer::make(InGameEnvironment environment)
{
    // The methods below rely on these five without checking again, while the video platform and
    // the analytics service may be missing and are tested where they are used.
    if (!environment.platform.main || !environment.mediaItem || !environment.user || !environment.deviceManager ||
        !environment.backgroundContext) {
        return std::unexpected(InGameContainerError{"A workout needs the class, the rider, the devices and the store"});
    }
    std::vector<InfoBlockValue> blocks;
    for (const auto& block : environment.mediaItem->blocks()) {
        blocks.push_back(InfoBlockValue::of(*block));
    }
    if (blocks.empty()) {
        // The data fields and the session start from the first block: a class without one
        // cannot be ridden.
        return std::unexpected(InGameContainerError{"This class has no training blocks and cannot be ridden"});
    }
    const auto classUuid = environment.mediaItem->uuid();
    return std::make_shared<InGameContainer>(Token{}, std::move(environment), std::move(blocks), classUuid);
}

// Members are initialised in the order the class declares them, so m_env must be declared before
// m_classDurationSeconds, which reads it. The division drops the fraction: 3599999 ms becomes 3599
// s.
InGameContainer::InGameContainer(Token, InGameEnvironment environment, std::vector<InfoBlockValue> blocks,
                                 VexloContainer::Uuid classUuid)
    : m_env(std::move(environment)), m_blocks(std::move(blocks)), m_classUuid(classUuid),
      // Milliseconds to whole seconds in 32-bit arithmetic, as the class's length is stored.
      m_classDurationSeconds(static_cast<std::int32_t>(m_env.mediaItem->duration()) / 1000)
{}

InGameContainer::~InGameContainer()
{
    LogCentral::Logger::debug([] { return std::string("Deinit InGame Container"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

std::size_t InGameContainer::hash() const
{
    // Hashes the raw bytes of the class id, so two containers for the same class get the same
    // hash.
    const auto& bytes = m_classUuid.bytes();
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool InGameContainer::isPowerTraining()
{
    // Decided at the first call and then kept. A sensor that connects or drops out later changes
    // nothing, which keeps the compliance, calorie, block and activity controllers on the same
    // kind of training.
    if (!m_isPowerTraining) {
        const auto devices = m_env.deviceManager->devices().get();
        m_isPowerTraining = ComplianceController::decidePowerTraining(devices.powerConnected() != nullptr,
                                                                      devices.heartRateConnected() != nullptr);
    }
    return *m_isPowerTraining;
}

std::shared_ptr<PlayerController> InGameContainer::getPlayerController()
{
    // A failed attempt is not remembered: without a platform or a video address the result is null
    // and the next call tries again, until stop has run.
    if (!m_playerController && !m_stopped && m_env.platform.mediaPlatform) {
        const auto url = m_env.mediaItem->videoUrl();
        if (url) {
            m_playerController = PlayerController::make(main(), m_env.platform.mediaPlatform, *url,
                                                        m_env.mediaItem->title(), m_env.platform.screenFrame);
        }
    }
    return m_playerController;
}

std::shared_ptr<InGameViewModel> InGameContainer::getViewModel()
{
    // After stop the stored view model is null, so this returns null instead of building a second
    // session.
    if (m_viewModel || m_stopped) {
        return m_viewModel;
    }
    // The player comes first because a null one ends the method before the controllers and fields
    // have been created.
    auto player = getPlayerController();
    if (!player) {
        return nullptr;
    }
    InGameSessionParts parts;
    parts.playerController = std::move(player);
    parts.classDurationSeconds = m_classDurationSeconds;
    // Creates the three data fields on the way, if they do not exist yet, and leaves them cached
    // in the container, where stop can reach them.
    parts.complianceController = makeComplianceController();
    parts.devices = rideDevices();
    parts.infoblocksController = makeInfoBlockController();
    parts.activityController = makeActivityInGameController();
    parts.inGameDeviceController = makeInGameDeviceController();
    parts.caloriesController = makeCaloriesController();
    parts.sleepController = std::make_shared<SleepController>(m_env.platform.displaySleepInhibitor);
    parts.addWorkoutSeconds =
        Reactive::whileAlive(m_env.weekMinutesService, [](VexloDomain::WeekMinutesService& minutes,
                                                          std::int64_t seconds) { minutes.addWorkout(seconds); });
    if (auto* analytics = m_env.analyticsService) {
        // The two callbacks capture the class, its properties and the analytics pointer but not
        // the container, so they do not depend on its lifetime. The analytics pointer is a plain
        // one: the service has to outlive the callbacks.
        parts.inGameViewProperties = [item = m_env.mediaItem, classProperties = m_env.analytics] {
            return inGameViewProperties(item, classProperties);
        };
        parts.showInGame = [analytics](const VexloAnalytics::AnalyticsProperties& properties) {
            analytics->showInGame(properties);
        };
    }
    m_viewModel = InGameViewModel::make(main(), std::move(parts));
    return m_viewModel;
}

std::shared_ptr<CadenceDataField> InGameContainer::makeCadenceDataField()
{
    if (!m_cadenceDataField) {
        // make refuses a class without blocks, so front has an element here and in the two methods
        // below.
        m_cadenceDataField = std::make_shared<CadenceDataField>(main(), m_blocks.front());
    }
    return m_cadenceDataField;
}

std::shared_ptr<PowerDataField> InGameContainer::makePowerDataField()
{
    if (!m_powerDataField) {
        m_powerDataField = std::make_shared<PowerDataField>(main(), m_blocks.front(), m_env.user->ftp());
    }
    return m_powerDataField;
}

std::shared_ptr<HeartRateDataField> InGameContainer::makeHeartRateDataField()
{
    if (!m_heartRateDataField) {
        // The maximum is narrowed to 16 bits just as in makeInfoBlockController, so the field's
        // range and the block controller work from the same number.
        m_heartRateDataField = std::make_shared<HeartRateDataField>(
            main(), m_blocks.front(), static_cast<float>(static_cast<std::int16_t>(m_env.user->fcMax())));
    }
    return m_heartRateDataField;
}

std::shared_ptr<RideDeviceManager> InGameContainer::rideDevices()
{
    if (!m_rideDevices) {
        // The weight goes in as stored, without the division by 1000 that wholeKilograms applies
        // for calories.
        m_rideDevices = std::make_shared<RideDeviceManager>(
            m_env.deviceManager, static_cast<float>(static_cast<std::int32_t>(m_env.user->weight())));
    }
    return m_rideDevices;
}

std::shared_ptr<ActivityInGameController> InGameContainer::makeActivityInGameController()
{
    if (!m_activityInGameController) {
        ActivityInGameUseCasesImpl::Factories factories;
        // Runs now, so the device copies inside it date from the creation of this controller, not
        // from the end of the ride.
        factories.createLocalActivity = makeCreateLocalActivityUseCase();
        // The upload and the deletion are built when the ride ends, as the use cases are.
        factories.makeUploadActivity = [provider = m_env.activityApiProvider, states = m_env.managerStates,
                                        &main = main()] { return uploadUseCase(provider, states, main); };
        // Like the upload above, this lambda captures what it needs and not the container, which
        // may be gone when the ride ends. The scheduler and the states are still referred to and
        // must outlive it.
        factories.makeDeleteLocalActivity = [provider = m_env.activityCoreDataProvider, states = m_env.managerStates,
                                             context = m_env.backgroundContext,
                                             &main = main()] { return deleteUseCase(provider, states, context, main); };
        factories.keep = m_env.keepSubscription;
        factories.analytics = m_env.analyticsService;
        m_activityInGameController =
            ActivityInGameController::make(main(), m_env.backgroundContext, isPowerTraining(),
                                           ActivityInGameUseCasesImpl::make(main(), std::move(factories)));
    }
    return m_activityInGameController;
}

std::shared_ptr<InfoBlockController> InGameContainer::makeInfoBlockController()
{
    return InfoBlockController::make(main(), m_blocks, isPowerTraining(),
                                     static_cast<std::int16_t>(m_env.user->fcMax()));
}

std::shared_ptr<InGameDeviceController> InGameContainer::makeInGameDeviceController()
{
    // The same cached manager goes into the session parts, so the reconnections followed here are
    // those of the devices the session uses.
    auto devices = rideDevices();
    auto controller = std::make_shared<InGameDeviceController>(main(), devices);
    controller->subscribeReconnections(devices->reconnectingPublisher());
    return controller;
}

std::shared_ptr<CaloriesController> InGameContainer::makeCaloriesController()
{
    return std::make_shared<CaloriesController>(isPowerTraining(), genderOf(m_env.user->gender()), riderAge(),
                                                wholeKilograms(m_env.user->weight()));
}

std::shared_ptr<ComplianceController> InGameContainer::makeComplianceController()
{
    // The container's decision holds: the controller is told the sources that reproduce it.
    const bool power = isPowerTraining();
    // Passing power and its opposite makes decidePowerTraining return power again: true gives true
    // || true, and false gives false || false.
    return std::make_shared<ComplianceController>(main(), makeCadenceDataField(), makePowerDataField(),
                                                  makeHeartRateDataField(), power, !power);
}

std::shared_ptr<VexloUseCases::CreateLocalActivityUseCase> InGameContainer::makeCreateLocalActivityUseCase()
{
    // The class and the rider are read again where the activity is made, on the background
    // context's queue; the devices are copies taken now on the main thread.
    return std::make_shared<StoredClassActivityUseCase>(
        m_classUuid, m_env.user->uuid(),
        [devices = snapshotOf(m_env.deviceManager->devices().get())] { return devices; });
}

std::shared_ptr<VexloUseCases::DeleteLocalActivityUseCase> InGameContainer::makeDeleteLocalActivityUseCase()
{
    return deleteUseCase(m_env.activityCoreDataProvider, m_env.managerStates, m_env.backgroundContext, main());
}

std::shared_ptr<VexloUseCases::UploadActivityUseCase> InGameContainer::makeUploadActivityUseCase()
{
    return uploadUseCase(m_env.activityApiProvider, m_env.managerStates, main());
}

void InGameContainer::stop()
{
    // Other session parts may still hold the fields, so releasing them here would not be sure to
    // end their subscriptions; they are stopped explicitly first. A field that was never requested
    // is null and skipped.
    for (const std::shared_ptr<DataField>& field :
         {std::shared_ptr<DataField>(m_powerDataField), std::shared_ptr<DataField>(m_cadenceDataField),
          std::shared_ptr<DataField>(m_heartRateDataField)}) {
        if (field) {
            field->stop();
        }
    }
    // Set before the view model and player are released, so a getter called while they are torn
    // down does not build new ones.
    m_stopped = true;
    m_viewModel.reset();
    m_powerDataField.reset();
    m_cadenceDataField.reset();
    m_playerController.reset();
    m_heartRateDataField.reset();
    m_activityInGameController.reset();
}

CaloriesController::Gender InGameContainer::genderOf(std::int64_t stored)
{
    // A stored value other than 1, 0 included, counts as male.
    return stored == 1 ? CaloriesController::Gender::female : CaloriesController::Gender::male;
}

float InGameContainer::wholeKilograms(std::int64_t grams)
{
    // Whole division comes before the conversion to float: 72900 g gives 72, not 72.9.
    return static_cast<float>(static_cast<std::int32_t>(grams) / 1000);
}

int InGameContainer::riderAge() const
{
    // A stored 0 is taken as no birth date and gives age 0 rather than an age counted from that
    // value.
    if (m_env.user->birthDate() == 0) {
        return 0;
    }
    const auto now = m_env.now ? m_env.now() : std::chrono::system_clock::now();
    return VexloDomain::UserMapping::age(*m_env.user, now);
}

} // namespace VexloWorkout
