#include "Containers/SettingsContainer.h"

#include <utility>

#include <QString>
#include <QUrl>

#include "ConfigurationScreenModel.h"
#include "Containers/AppContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/ProfileContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "ListDevicesScreenModel.h"
#include "ProfileHeaderModel.h"
#include "ProfileScreenModel.h"
#include "VexloContainer/User.h"

namespace VexloContainers {

SettingsContainer::SettingsContainer(AppContainer& appContainer) : m_appContainer(&appContainer) {}

std::unique_ptr<VexloSettings::ConfigurationScreenModel>
SettingsContainer::getConfigurationScreen(const VexloDomain::Localizer& localized, const std::string& versionText,
                                          std::function<void(const QUrl&)> openInBrowser,
                                          std::function<void()> setNotLogged)
{
    auto& container = *m_appContainer;
    VexloSettings::ConfigurationScreenModel::Destination header;
    if (container.user() && container.user()->avatarURL()) {
        // The header shows the stored rider's names and avatar only: no profile screen behind it.
        header = {QUrl(QStringLiteral("qrc:/VexloProfile/qml/ProfileHeaderView.qml")),
                  [&container]() -> std::unique_ptr<QObject> {
                      const auto user = container.user();
                      return std::make_unique<VexloProfile::ProfileHeaderModel>(
                          user, container.getDownloadImage(user->avatarURL().value_or("")),
                          container.getMainObjectContext(), Dispatch::DispatchQueue::main());
                  }};
    }
    VexloSettings::ConfigurationScreenModel::Destinations destinations{
        .profile = {QUrl(QStringLiteral("qrc:/VexloProfile/qml/ProfileView.qml")),
                    [&container, setNotLogged = std::move(setNotLogged)]() -> std::unique_ptr<QObject> {
                        return ProfileContainer(container).getProfileScreen(setNotLogged);
                    }},
        .devices = {QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")),
                    [&container]() -> std::unique_ptr<QObject> {
                        return DevicesScreenContainer::getListDevicesScreen(container, false, false);
                    }},
        .header = std::move(header)};
    return std::make_unique<VexloSettings::ConfigurationScreenModel>(container.user() && container.user()->logged(),
                                                                     localized, QString::fromStdString(versionText),
                                                                     std::move(destinations), std::move(openInBrowser));
}

} // namespace VexloContainers
