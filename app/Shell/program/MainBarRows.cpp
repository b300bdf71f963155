#include "MainBarRows.h"

#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "Catalogue/StartGateOver.h"
#include "CatalogueScreenModel.h"
#include "ClassPictures.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/DeviceContainer.h"
#include "Containers/ListOfClassContainer.h"
#include "Destinations.h"
#include "DetailScreenModel.h"
#include "DetailSheets.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/InstructorService.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "Domain/UserMapping.h"
#include "ListDevicesScreenModel.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "SessionServices.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/InstructorUseCases.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"
#include "VexloHttpFetcher/Client.h"
#include "Workout/LoadInGameViewModel.h"

// The rows' QML modules are linked statically.
Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloDevicesPlugin)

namespace VexloShell {

namespace {

/// A picked class's detail: a class service and a paginator of its own, the class-document and
/// instructor use cases, and the workout core's gate (the rider's profile, then a connected
/// device).
std::unique_ptr<VexloCatalogue::DetailScreenModel> makeDetail(VexloContainers::AppContainer& container,
                                                              VexloCatalogue::ClassPictures* pictures,
                                                              const VexloCatalogue::MediaItemAndAnalytics& pick)
{
    auto& main = Dispatch::DispatchQueue::main();
    const auto client = container.client();
    const auto mainContext = container.getMainObjectContext();
    const auto background = container.backgroundContext();
    auto authentication = std::make_shared<VexloDomain::AuthenticationAdapter>(container.authentication());
    auto dezedoz = std::make_shared<const VexloDezedozApi::DezedozClient>(client);
    auto viewModel = VexloCatalogue::DetailMediaItemViewModel::make(
        pick,
        {std::make_shared<VexloDomain::MediaItemService>(
             VexloDomain::MediaItemService::Dependencies{client, nullptr, nullptr, mainContext, background}),
         std::make_shared<VexloDomain::PaginationService>(
             std::make_shared<VexloDomain::MediaApiPagination>(dezedoz, authentication, main), main),
         background,
         [client, &states = container.managerStates(), background] {
             return std::make_shared<VexloUseCases::GetDetailMediaItemImpl>(
                 std::make_shared<const VexloDezedozApi::MediaItemApiProviderImpl>(*client), states, background);
         },
         std::make_shared<VexloUseCases::GetInstructorUseCaseImpl>(background), &container.managerAnalyticsService()},
        main);
    auto gate = VexloWorkout::LoadInGameViewModel::make(
        [user = container.user()] { return user && VexloDomain::UserMapping::isProfileIncomplete(*user); },
        [devices = container.deviceManager()] {
            if (!devices) {
                return false;
            }
            for (const auto& device : devices->devices().get()) {
                if (device && device->state().get() == VexloConnDevice::DeviceConnectionState::connected) {
                    return true;
                }
            }
            return false;
        });
    auto instructors = makeInstructorService(container);
    return std::make_unique<VexloCatalogue::DetailScreenModel>(
        VexloCatalogue::DetailScreenModel::Dependencies{
            viewModel, std::make_shared<VexloCatalogue::StartGateOver<VexloWorkout::LoadInGameViewModel>>(gate),
            mainContext, instructors, &container.managerStates(), &container.managerAnalyticsService(),
            // The shell follows the class to play into its workout.
            [&appContext = container.appContext()](const VexloCatalogue::MediaItemAndAnalytics& played) {
                LogCentral::Logger::info("Class to play: " + played.selected->uuid().lowercasedString(), __FILE__,
                                         __func__, LogCentral::GenericLogIdentifier);
                appContext.itemSelectedToplay = played;
            },
            container.semaphoreService()},
        pictures, main);
}

/// The class catalogue over the rider's kept catalogue services; a picked class opens its detail
/// over it.
std::unique_ptr<QObject> makeCatalogue(const MainBarRowContext& context)
{
    auto& container = context.container;
    auto screen = std::make_unique<VexloCatalogue::CatalogueScreenModel>(
        container.getListOfClassContainer()->getListOfClassViewModelDependencies(), container.getMainObjectContext(),
        container.backgroundContext());
    auto* pictures = new VexloCatalogue::ClassPictures(
        [fetcher = container.client()->fetcher()](const VexloContainer::Uuid& uuid) {
            return std::make_shared<VexloDomain::DownloadPhoto>(uuid, fetcher, Dispatch::DispatchQueue::main());
        },
        container.backgroundContext(), 240, screen.get());
    screen->setPictures(pictures);
    // The detail's device list (or questionnaire) opens in the shell's sheet.
    screen->setDetailFactory([&container, pictures, sheets = QPointer<FullScreenPresenter>(context.sheets)](
                                 const VexloCatalogue::MediaItemAndAnalytics& pick) {
        auto detail = makeDetail(container, pictures, pick);
        if (sheets) {
            new DetailSheets(*detail, *sheets); // a child of the detail
        }
        return detail;
    });
    return screen;
}

/// The devices screen as a sidebar row.
std::unique_ptr<QObject> makeDevices(const MainBarRowContext& context)
{
    return makeListDevicesScreen(context.container, false, false);
}

} // namespace

std::vector<MainBarRow> mainBarRows()
{
    return {
        {QStringLiteral("listofclass"), QUrl(QStringLiteral("qrc:/VexloCatalogue/qml/CatalogueView.qml")),
         makeCatalogue},
        {QStringLiteral("devices"), QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")), makeDevices},
    };
}

} // namespace VexloShell
