/*
 * Builds the settings screen's model together with the recipes for what can be shown beside it.
 * Each destination pairs a QML address with a function that makes the matching model, so that
 * model is built when the function is called and not with the settings. The profile and devices
 * functions are injected and forward to those screens' own containers, while the header is made
 * here from the stored rider.
 */
#include "Containers/SettingsContainer.h"

#include <utility>

#include <QString>
#include <QUrl>

#include "ConfigurationScreenModel.h"
#include "Containers/AppContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/ProfileContainer.h"
#include "Dispatch/Scheduler.h"
#include "ListDevicesScreenModel.h"
#include "ProfileHeaderModel.h"
#include "ProfileScreenModel.h"
#include "VexloContainer/User.h"

namespace VexloContainers {

std::shared_ptr<SettingsContainer> AppContainer::getSettingsContainer()
{
    // The screens are asked of their owners when the column shows them; the owners outlive this
    // container (the reset drops it first).
    return keep(m_settingsContainer, [this] {
        return std::make_shared<SettingsContainer>(SettingsContainer::Dependencies{
            .appContainer = *this,
            .main = mainScheduler(),
            .profileScreen =
                [this](std::function<void()> setNotLogged) -> std::unique_ptr<VexloProfile::ProfileScreenModel> {
                // The profile's container is looked up when the screen is wanted, not when the
                // settings' container is made. A null container gives a null screen.
                const auto profile = getProfileContainer();
                return profile ? profile->getProfileScreen(std::move(setNotLogged)) : nullptr;
            },
            .devicesScreen = [this]() -> std::unique_ptr<VexloDevices::ListDevicesScreenModel> {
                const auto devices = getDevicesScreenContainer();
                return devices ? devices->getListDevicesScreen(false, false) : nullptr;
            }});
    });
}

SettingsContainer::SettingsContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main),
      m_profileScreen(std::move(dependencies.profileScreen)), m_devicesScreen(std::move(dependencies.devicesScreen))
{}

std::unique_ptr<VexloSettings::ConfigurationScreenModel>
SettingsContainer::getConfigurationScreen(const VexloDomain::Localizer& localized, const std::string& versionText,
                                          std::function<void(const QUrl&)> openInBrowser,
                                          std::function<void()> setNotLogged)
{
    auto& container = *m_appContainer;
    // Stays empty for a rider without an avatar address, or when there is no rider, and is passed
    // on in that state.
    VexloSettings::ConfigurationScreenModel::Destination header;
    // The rider is tested first, because the second half of the condition reads through the
    // pointer.
    if (container.user() && container.user()->avatarURL()) {
        // The header shows the stored rider's names and avatar only: no profile screen behind it.
        header = {QUrl(QStringLiteral("qrc:/VexloProfile/qml/ProfileHeaderView.qml")),
                  [&container, &main = *m_main]() -> std::unique_ptr<QObject> {
                      // The rider is read again here, so the header shows the record as it is when
                      // the header is made. The lambda refers to the application container and the
                      // scheduler themselves and not to `this`, so it does not depend on this
                      // object's lifetime.
                      const auto user = container.user();
                      return std::make_unique<VexloProfile::ProfileHeaderModel>(
                          user, container.getDownloadImage(user->avatarURL().value_or("")),
                          container.getMainObjectContext(), main);
                  }};
    }
    // The functions are copied or moved into the destinations, so the finished screen model needs
    // nothing from this container's members.
    VexloSettings::ConfigurationScreenModel::Destinations destinations{
        .profile = {QUrl(QStringLiteral("qrc:/VexloProfile/qml/ProfileView.qml")),
                    [make = m_profileScreen, setNotLogged = std::move(setNotLogged)]() -> std::unique_ptr<QObject> {
                        // The callback is passed as a copy, since this function can run more than
                        // once: a second profile gets the same sign-out callback as the first.
                        // Testing `make` matters because calling an empty std::function throws.
                        return make ? make(setNotLogged) : nullptr;
                    }},
        .devices = {QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")),
                    [make = m_devicesScreen]() -> std::unique_ptr<QObject> { return make ? make() : nullptr; }},
        .header = std::move(header)};
    // With no rider the test stops at the null pointer and the screen is told false; otherwise the
    // rider's own logged() decides.
    return std::make_unique<VexloSettings::ConfigurationScreenModel>(container.user() && container.user()->logged(),
                                                                     localized, QString::fromStdString(versionText),
                                                                     std::move(destinations), std::move(openInBrowser));
}

} // namespace VexloContainers
