#include "MainBarRows.h"

#include <QDesktopServices>
#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

#include "CatalogueScreenModel.h"
#include "Components/VexloConstants.h"
#include "ConfigurationScreenModel.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/ConnectionsContainer.h"
#include "Containers/DashboardContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/HistoryScreenContainer.h"
#include "Containers/ProfileContainer.h"
#include "Containers/SettingsContainer.h"
#include "DashboardScreenModel.h"
#include "Destinations.h"
#include "HistoryScreenModel.h"
#include "ListDevicesScreenModel.h"
#include "ProfileScreenModel.h"
#include "ScreenSheets.h"
#include "Settings/SettingsRows.h"
#include "Shell/AppState.h"
#include "Shell/VexloScreens.h"
#include "ThirdPartiesScreenModel.h"
#include "VexloDezedozUI/LocalizationTables.h"

// The rows' QML modules are linked statically.
Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloDevicesPlugin)
Q_IMPORT_QML_PLUGIN(VexloProfilePlugin)
Q_IMPORT_QML_PLUGIN(VexloDashboardPlugin)
Q_IMPORT_QML_PLUGIN(VexloSettingsPlugin)
Q_IMPORT_QML_PLUGIN(VexloConnectionsPlugin)

namespace VexloShell {

namespace {

/// A sign-out from the profile (a sidebar row, or the settings' detail column).
void setNotLogged()
{
    AppStateAction::shared().changeState(AppState::notLogged);
}

/// The dashboard: a picked class or activity opens in the shell's sheet, 1200 by 800, and so does
/// the device list (or questionnaire) its start gate asks for; its invitation to ride a class opens
/// the class list as a program link does.
std::unique_ptr<QObject> makeDashboard(const MainBarRowContext& context)
{
    static constexpr FullScreenPresenter::FixedFrame dashboardSheet{.width = 1200, .height = 800};
    const QPointer<FullScreenPresenter> sheets(context.sheets);
    const auto dashboard = context.container.getDashboardContainer();
    if (!dashboard) {
        return nullptr;
    }
    auto screen = dashboard->getDashboardScreen(
        [sheets](const VexloComponents::MediaItemAndAnalytics& pick) {
            if (sheets) {
                sheets->present(VexloScreens::Detail{pick}, dashboardSheet);
            }
        },
        [sheets](const VexloComponents::ActivityAndAnalytics& pick) {
            if (sheets) {
                sheets->present(VexloScreens::DetailActivity{pick}, dashboardSheet);
            }
        },
        [open = context.open] {
            if (open) {
                open({std::nullopt, VexloContainers::Host::listOfClass});
            }
        });
    if (sheets) {
        new ScreenSheets<VexloDashboard::DashboardScreenModel>(*screen, *sheets); // a child of the dashboard
    }
    return screen;
}

/// The settings: the web links' addresses are the shell's string-table entries, and the store page
/// the rating row opens is the deployment's `appStoreLink`; they open in the browser. The profile
/// in its detail column signs out as the profile row does.
std::unique_ptr<QObject> makeSettings(const MainBarRowContext& context, const std::string& appStoreLink)
{
    const auto strings = VexloDezedozUI::stringTable(QStringLiteral(":/VexloShell/strings/en.json"));
    const auto settings = context.container.getSettingsContainer();
    if (!settings) {
        return nullptr;
    }
    return settings->getConfigurationScreen(
        [strings, appStoreLink](std::string_view key) {
            return key == VexloComponents::VexloConstants::rateAppRawValue ? appStoreLink : strings.localized(key);
        },
        VexloSettings::SettingsRows::appVersionText(VEXLO_VERSION, VEXLO_BUILD_NUMBER),
        [](const QUrl& url) { QDesktopServices::openUrl(url); }, setNotLogged);
}

/// The class catalogue; a picked class opens its detail in the shell's sheet, over the catalogue,
/// and the pick empties when that sheet goes.
std::unique_ptr<QObject> makeCatalogue(const MainBarRowContext& context)
{
    const auto catalogue = context.container.getCatalogueContainer();
    if (!catalogue) {
        return nullptr;
    }
    auto screen = catalogue->getCatalogueScreen();
    screen->setPresentPick([sheets = QPointer<FullScreenPresenter>(context.sheets),
                            catalogue = QPointer<VexloCatalogue::CatalogueScreenModel>(screen.get())](
                               const VexloComponents::MediaItemAndAnalytics& pick) {
        if (!sheets) {
            return;
        }
        sheets->present(VexloScreens::Detail{pick}, std::nullopt, [catalogue] {
            if (catalogue) {
                catalogue->detailClosed();
            }
        });
    });
    return screen;
}

/// The devices screen as a sidebar row.
std::unique_ptr<QObject> makeDevices(const MainBarRowContext& context)
{
    const auto devices = context.container.getDevicesScreenContainer();
    return devices ? devices->getListDevicesScreen(false, false) : nullptr;
}

/// The training history, only while the session holds both its access and its refresh token (an
/// empty row otherwise, asked again at the next showing); a picked activity opens its detail in
/// the shell's sheet.
std::unique_ptr<QObject> makeHistory(const MainBarRowContext& context)
{
    const auto& session = context.container.appContext();
    if (!session.accessToken() || !session.refreshToken()) {
        return nullptr;
    }
    const auto history = context.container.getHistoryScreenContainer();
    if (!history) {
        return nullptr;
    }
    return history->getHistoryScreen(
        [sheets = QPointer<FullScreenPresenter>(context.sheets)](const VexloComponents::ActivityAndAnalytics& pick) {
            if (sheets) {
                sheets->present(VexloScreens::DetailActivity{pick});
            }
        });
}

/// The rider's profile; its sign-out marks the program signed out.
std::unique_ptr<QObject> makeProfile(const MainBarRowContext& context)
{
    const auto profile = context.container.getProfileContainer();
    return profile ? profile->getProfileScreen(setNotLogged) : nullptr;
}

/// The rider's links to outside training networks; an empty row while the container has no
/// connection service (no access token).
std::unique_ptr<QObject> makeConnections(const MainBarRowContext& context)
{
    const auto connections = context.container.getConnectionsContainer();
    return connections ? connections->getThirdPartiesScreen() : nullptr;
}

} // namespace

std::vector<MainBarRow> mainBarRows(const std::string& appStoreLink)
{
    // The sidebar's order: dashboard, classes, history, devices, profile, connections, settings;
    // each row with its title key and icon.
    const auto row = [](const char* name, const char* view, MainBarRow::ScreenFactory make, const char* titleKey,
                        const char* icon) {
        return MainBarRow{QString::fromLatin1(name), QUrl(QString::fromLatin1(view)), std::move(make),
                          QString::fromLatin1(titleKey), QString::fromLatin1(icon)};
    };
    return {
        row("dashboard", "qrc:/VexloShell/qml/DashboardPage.qml", makeDashboard, "TABBAR.TITLE.DASHBOARD", "home"),
        row("listofclass", "qrc:/VexloCatalogue/qml/CatalogueView.qml", makeCatalogue, "TABBAR.TITLE.CLASSES",
            "list.bullet"),
        row("history", "qrc:/VexloHistory/qml/HistoryView.qml", makeHistory, "TABBAR.TITLE.HISTORY", "calendar"),
        row("devices", "qrc:/VexloDevices/qml/ListDevices.qml", makeDevices, "TABBAR.TITLE.LISTDEVICE", "deviceOn"),
        row("profile", "qrc:/VexloProfile/qml/ProfileView.qml", makeProfile, "profile_top_title_label_text",
            "icon-user"),
        row("connections", "qrc:/VexloConnections/qml/ThirdParties.qml", makeConnections, "configuration_connections",
            "link"),
        row(
            "configuration", "qrc:/VexloSettings/qml/ConfigurationView.qml",
            [appStoreLink](const MainBarRowContext& context) { return makeSettings(context, appStoreLink); },
            "TABBAR.TITLE.CONFIGURATION", "config"),
    };
}

} // namespace VexloShell
