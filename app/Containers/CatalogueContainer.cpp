/*
 * Makes the catalogue, class detail and filters screen models, a new one on each call, from
 * services asked of the rider's AppContainer at that moment. The two AppContainer members defined
 * here are the way in: one yields this container, the other a factory of class players for other
 * containers. A screen's ClassPictures comes from makePictures() and becomes its Qt child, unless
 * the detail is given one to share. A started class travels from the ClassPlayer back to
 * AppContainer::playClass.
 */
#include "Containers/CatalogueContainer.h"

#include <utility>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "CatalogueScreenModel.h"
#include "ClassPictures.h"
#include "Components/ClassPlayer.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/ListOfClassContainer.h"
#include "Containers/MediaItemContainer.h"
#include "DetailScreenModel.h"
#include "Devices/SemaphoreService.h"
#include "Dispatch/Scheduler.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/UserMapping.h"
#include "FiltersScreenModel.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloConnDevice/DeviceManager.h"

namespace VexloContainers {

namespace {
/// The bytes of decoded class pictures the catalogue keeps: a few screens of cells.
constexpr qsizetype picturesKept = qsizetype(64) * 1024 * 1024;
} // namespace

std::shared_ptr<CatalogueContainer> AppContainer::getCatalogueContainer()
{
    // The new container receives `*this` by reference, not as a shared pointer, so being held by
    // the application container creates no ownership cycle.
    return keep(m_catalogueContainer, [this] {
        return std::make_shared<CatalogueContainer>(
            CatalogueContainer::Dependencies{.appContainer = *this, .main = mainScheduler()});
    });
}

std::function<std::shared_ptr<VexloComponents::ClassPlayer>()> AppContainer::classPlayers()
{
    // The showing containers go before the catalogue's at the reset: the rider's container
    // outlives every call.
    return [this]() -> std::shared_ptr<VexloComponents::ClassPlayer> {
        // Looked up when the factory is called, so handing the factory out creates nothing yet.
        // Each call then yields a separate player.
        const auto catalogue = getCatalogueContainer();
        return catalogue ? catalogue->getClassPlayer() : nullptr;
    };
}

CatalogueContainer::CatalogueContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main)
{}

std::unique_ptr<VexloCatalogue::CatalogueScreenModel> CatalogueContainer::getCatalogueScreen()
{
    auto& container = *m_appContainer;
    auto screen = std::make_unique<VexloCatalogue::CatalogueScreenModel>(
        container.getListOfClassContainer()->getListOfClassViewModelDependencies(), container.getMainObjectContext(),
        container.backgroundContext());
    auto pictures = makePictures();
    // The screen is now the Qt parent, yet the unique_ptr must still let go on the next line:
    // otherwise it would delete the pictures at the return and leave the screen with a dangling
    // pointer.
    pictures->setParent(screen.get()); // it goes with the screen
    screen->setPictures(pictures.release());
    return screen;
}

// Pictures passed in are only borrowed: no parent is set on them here, so the caller must keep
// them alive for as long as the detail uses them.
std::unique_ptr<VexloCatalogue::DetailScreenModel>
CatalogueContainer::getDetailScreen(const VexloComponents::MediaItemAndAnalytics& pick,
                                    VexloCatalogue::ClassPictures* pictures)
{
    auto& container = *m_appContainer;
    auto viewModel = container.getMediaItemContainer()->getDetailMediaItemViewModel(pick, container);
    // Pictures of its own when none are given: the screen's child once it is made.
    auto own = pictures ? nullptr : makePictures();
    auto detail = std::make_unique<VexloCatalogue::DetailScreenModel>(
        VexloCatalogue::DetailScreenModel::Dependencies{
            std::move(viewModel), getClassPlayer(), container.getMainObjectContext(), container.getInstructorService(),
            &container.managerAnalyticsService(), container.semaphoreService()},
        pictures ? pictures : own.get(), *m_main);
    if (own) {
        // Handed over only once the screen exists: until then `own` still frees the pictures if
        // the construction throws.
        own.release()->setParent(detail.get());
    }
    return detail;
}

std::unique_ptr<VexloCatalogue::FiltersScreenModel>
CatalogueContainer::getFiltersScreen(std::shared_ptr<VexloCatalogue::FiltersService> service)
{
    auto pictures = makePictures();
    // The constructor takes the pictures, so they are made before the screen and parented after
    // it, the reverse of getCatalogueScreen().
    auto screen = std::make_unique<VexloCatalogue::FiltersScreenModel>(std::move(service), pictures.get(), *m_main);
    pictures.release()->setParent(screen.get()); // it goes with the screen
    return screen;
}

std::unique_ptr<VexloCatalogue::ClassPictures> CatalogueContainer::makePictures() const
{
    auto& container = *m_appContainer;
    // The byte limit, 64 * 1024 * 1024 = 67,108,864, is given to each ClassPictures separately,
    // not shared between screens. The download callback refers to the container, which must
    // therefore outlive the pictures.
    return std::make_unique<VexloCatalogue::ClassPictures>(
        [&container](const VexloContainer::Uuid& uuid) { return container.getDownloadPhoto(uuid); },
        container.backgroundContext(), picturesKept);
}

// The player asks about the rider through two callbacks. They capture the user and the device
// manager as they are now, but read the profile and the connection states only when called.
// Without a user the profile does not count as incomplete. The start callback holds the container
// weakly, so a player that lives on does not prolong the session.
std::shared_ptr<VexloComponents::ClassPlayer> CatalogueContainer::getClassPlayer()
{
    auto& container = *m_appContainer;
    VexloComponents::ClassPlayer::Rider rider{
        .isProfileIncomplete =
            [user = container.user()] { return user && VexloDomain::UserMapping::isProfileIncomplete(*user); },
        .anyDeviceConnected =
            [devices = container.deviceManager()] {
                if (!devices) {
                    return false;
                }
                // Reads the current list on each call, skips null entries and stops at the first
                // connected device: a null, a disconnected and a connected entry give true at the
                // third, an empty list gives false.
                for (const auto& device : devices->devices().get()) {
                    if (device && device->state().get() == VexloConnDevice::DeviceConnectionState::connected) {
                        return true;
                    }
                }
                return false;
            }};
    // The signed-in shell rides the class; a start still waiting when the session ends (the
    // container gone) hands nothing over.
    return std::make_shared<VexloComponents::ClassPlayer>(
        *m_main, std::move(rider),
        Reactive::whileAlive(
            container.weak_from_this(), [](AppContainer& self, const VexloComponents::MediaItemAndAnalytics& played) {
                // The uuid is read through `selected`, so a played pick must carry a selected
                // item.
                LogCentral::Logger::info("Class to play: " + played.selected->uuid().lowercasedString(), __FILE__,
                                         __func__, LogCentral::GenericLogIdentifier);
                self.playClass(played);
            }));
}

} // namespace VexloContainers
