#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Domain/LocalizationKey.h"

class QUrl;

namespace Dispatch {
class Scheduler;
}
namespace VexloDevices {
class ListDevicesScreenModel;
}
namespace VexloProfile {
class ProfileScreenModel;
}
namespace VexloSettings {
class ConfigurationScreenModel;
}

namespace VexloContainers {

class AppContainer;

/// The settings screen's model for the signed-in rider, for the program and the tests alike: the
/// rows over the rider's record, the web links' addresses from the string tables and the
/// program's version; the detail column shows the rider's profile (a new one at each showing, as
/// the profile row opens it too), and the devices row opens the devices screen there (not modal,
/// no close button); a rider with an avatar address has the profile's header over the column (the
/// stored rider's names and avatar alone). The profile's and the devices' screens are made by
/// their own containers. Kept by the application container (`AppContainer::getSettingsContainer`).
/// Thread contract: the main thread; the application container outlives it and what it makes.
class SettingsContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
        /// The profile screen, made by the profile's container; its sign-out calls the argument.
        std::function<std::unique_ptr<VexloProfile::ProfileScreenModel>(std::function<void()> setNotLogged)>
            profileScreen;
        /// The devices screen as the detail column shows it (not modal, no close button), made by
        /// the devices screen's container.
        std::function<std::unique_ptr<VexloDevices::ListDevicesScreenModel>()> devicesScreen;
    };

    explicit SettingsContainer(Dependencies dependencies);

    /// `localized` reads the web links' addresses; `versionText` is shown as it is; addresses open
    /// through `openInBrowser`; the profile's sign-out calls `setNotLogged` (the shell's state).
    [[nodiscard]] std::unique_ptr<VexloSettings::ConfigurationScreenModel>
    getConfigurationScreen(const VexloDomain::Localizer& localized, const std::string& versionText,
                           std::function<void(const QUrl&)> openInBrowser, std::function<void()> setNotLogged);

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
    std::function<std::unique_ptr<VexloProfile::ProfileScreenModel>(std::function<void()> setNotLogged)>
        m_profileScreen;
    std::function<std::unique_ptr<VexloDevices::ListDevicesScreenModel>()> m_devicesScreen;
};

} // namespace VexloContainers
