#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Containers/Deeplinker.h"

class QQuickView;

namespace Dispatch {
class Scheduler;
}
namespace VexloContainers {
class AppContext;
}
namespace VexloConnDevice {
class DeviceManager;
}
namespace VexloDevices {
class LateGameControllerPlatform;
}
namespace VexloAuth {
class AuthScreenModel;
}
namespace VexloHttpFetcher {
class Client;
}
namespace VexloPlayer {
class PlayerControllerHandle;
}

namespace VexloSettings {
class AppVersionModel;
}

namespace VexloShell {

class LinksMenuModel;
class LoginLinkFollower;
class LoadAppContentScreenModel;
class MainScreenModel;
class ServiceProbePath;

/// The program's object graph: the HTTP client, the device manager over the device library, the
/// application context, the deep linker, the window's view models, the sign-in screens' intro
/// video and the one window's content. Thread contract: made, used and destroyed on the main thread.
class VexloDezedozApp {
public:
    /// `main` is the main queue bound to Qt's loop and `window` the program's window
    /// (`makeProgramWindow`), whose engine loads the views; both must outlive the program object.
    VexloDezedozApp(Dispatch::Scheduler& main, QQuickView& window);
    ~VexloDezedozApp();
    VexloDezedozApp(const VexloDezedozApp&) = delete;
    VexloDezedozApp& operator=(const VexloDezedozApp&) = delete;

    /// Puts the views in the window, the loading logo's pulse going on from `loadingPulseOrigin`
    /// (`Program::load`); false when they cannot be loaded.
    bool load(std::optional<double> loadingPulseOrigin);

    [[nodiscard]] VexloContainers::Deeplinker& deeplinker() { return m_deeplinker; }

    /// A link from outside (this launch's, or one a later launch handed over; empty: none):
    /// checked, handed to the deep linker, and the window brought to the front.
    void openLink(const std::string& link);

private:
    /// The intro video's player made or released as the window's content changes.
    void followIntroVideo();

    Dispatch::Scheduler& m_main;
    QQuickView& m_window;
    std::shared_ptr<const VexloHttpFetcher::Client> m_client;
    std::shared_ptr<VexloConnDevice::DeviceManager> m_deviceManager;
    std::unique_ptr<VexloContainers::AppContext> m_appContext;
    VexloContainers::Deeplinker m_deeplinker;
    /// Opens the login form for a login link.
    std::unique_ptr<LoginLinkFollower> m_loginLinks;
    std::unique_ptr<MainScreenModel> m_mainScreenModel;
    std::unique_ptr<LoadAppContentScreenModel> m_loadAppContentScreenModel;
    std::unique_ptr<VexloAuth::AuthScreenModel> m_signInModel;
    std::unique_ptr<LinksMenuModel> m_linksModel;
    /// The update-required screen's store link.
    std::unique_ptr<VexloSettings::AppVersionModel> m_appVersionModel;
    /// The sign-in screens' intro video; none when the deployment names none. Made after the
    /// content's first frame: the media framework's start (a scan of its plugins on a fresh cache
    /// folder) would otherwise come before anything is on screen. Released while the signed-in
    /// shell shows, and made again when the sign-in screens come back.
    std::optional<std::string> m_introVideoURL;
    std::unique_ptr<VexloPlayer::PlayerControllerHandle> m_introController;
    /// The game controllers, opened after the content's first frame too: SDL's start scans the
    /// machine's input devices.
    std::shared_ptr<VexloDevices::LateGameControllerPlatform> m_gamepads;
};

} // namespace VexloShell
