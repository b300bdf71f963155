#include "MainBarRows.h"

#include <QtQml/qqmlextensionplugin.h>

#include "CatalogueScreenModel.h"
#include "Containers/AppContainer.h"
#include "Containers/DeviceContainer.h"
#include "Containers/ListOfClassContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "ListDevicesScreenModel.h"

// The rows' QML modules are linked statically.
Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloDevicesPlugin)

namespace VexloShell {

namespace {

/// The class catalogue over the rider's kept catalogue services; a picked class opens its detail.
std::unique_ptr<QObject> makeCatalogue(const MainBarRowContext& context)
{
    auto& container = context.container;
    auto screen = std::make_unique<VexloCatalogue::CatalogueScreenModel>(
        container.getListOfClassContainer()->getListOfClassViewModelDependencies(), container.getMainObjectContext(),
        container.backgroundContext());
    QObject::connect(screen.get(), &VexloCatalogue::CatalogueScreenModel::classRequested, screen.get(),
                     [open = context.open](const QString& uuid) {
                         open({uuid.toStdString(), VexloContainers::Host::classDetails});
                     });
    return screen;
}

/// The devices screen over the session's one device view model, with the readiness light.
std::unique_ptr<QObject> makeDevices(const MainBarRowContext& context)
{
    auto& container = context.container;
    const auto devices = container.getDeviceContainer();
    if (!devices) {
        return nullptr;
    }
    const auto screen = devices->getListDevices(false, false);
    return std::make_unique<VexloDevices::ListDevicesScreenModel>(
        VexloDevices::ListDevicesScreenModel::Dependencies{screen.deviceManagerViewModel, container.semaphoreService(),
                                                           screen.managerAnalyticsService, screen.isModal,
                                                           screen.showClose},
        Dispatch::DispatchQueue::main());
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
