#include "MainBarRows.h"

#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

#include "CatalogueScreenModel.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/ConnectionsContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/HistoryContainer.h"
#include "Destinations.h"
#include "DetailScreenModel.h"
#include "DetailSheets.h"
#include "HistoryScreenModel.h"
#include "ListDevicesScreenModel.h"
#include "Shell/VexloScreens.h"
#include "ThirdPartiesScreenModel.h"

// The rows' QML modules are linked statically.
Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloDevicesPlugin)
Q_IMPORT_QML_PLUGIN(VexloConnectionsPlugin)

namespace VexloShell {

namespace {

/// The class catalogue; the device list (or questionnaire) a class detail asks for opens in the
/// shell's sheet.
std::unique_ptr<QObject> makeCatalogue(const MainBarRowContext& context)
{
    return VexloContainers::CatalogueContainer(context.container)
        .getCatalogueScreen(
            [sheets = QPointer<FullScreenPresenter>(context.sheets)](VexloCatalogue::DetailScreenModel& detail) {
                if (sheets) {
                    new DetailSheets(detail, *sheets); // a child of the detail
                }
            });
}

/// The devices screen as a sidebar row.
std::unique_ptr<QObject> makeDevices(const MainBarRowContext& context)
{
    return VexloContainers::DevicesScreenContainer::getListDevicesScreen(context.container, false, false);
}

/// The training history; a picked activity opens its detail in the shell's sheet.
std::unique_ptr<QObject> makeHistory(const MainBarRowContext& context)
{
    return VexloContainers::HistoryContainer(context.container)
        .getHistoryScreen([sheets = QPointer<FullScreenPresenter>(context.sheets)](
                              const VexloComponents::ActivityAndAnalytics& pick) {
            if (sheets) {
                sheets->present(VexloScreens::DetailActivity{pick});
            }
        });
}

/// The rider's links to outside training networks; an empty row while the container has no
/// connection service (no access token).
std::unique_ptr<QObject> makeConnections(const MainBarRowContext& context)
{
    return VexloContainers::ConnectionsContainer(context.container).getThirdPartiesScreen();
}

} // namespace

std::vector<MainBarRow> mainBarRows()
{
    return {
        {QStringLiteral("listofclass"), QUrl(QStringLiteral("qrc:/VexloCatalogue/qml/CatalogueView.qml")),
         makeCatalogue},
        {QStringLiteral("history"), QUrl(QStringLiteral("qrc:/VexloHistory/qml/HistoryView.qml")), makeHistory},
        {QStringLiteral("devices"), QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")), makeDevices},
        {QStringLiteral("connections"), QUrl(QStringLiteral("qrc:/VexloConnections/qml/ThirdParties.qml")),
         makeConnections},
    };
}

} // namespace VexloShell
