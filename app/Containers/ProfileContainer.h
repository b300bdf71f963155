#pragma once

#include <functional>
#include <memory>

namespace Dispatch {
class Scheduler;
}
namespace VexloProfile {
class ProfileScreenModel;
class ProfileView;
} // namespace VexloProfile
namespace VexloQuestionnaire {
class PARQ;
class PARQScreenModel;
} // namespace VexloQuestionnaire

namespace VexloContainers {

class AppContainer;

/// The profile screen's and the readiness questionnaire's models for the signed-in rider, for
/// the program and the tests alike: each over a new user service of the rider's container, the
/// store's main context, analytics, the browser and the deployment's account-deletion page.
/// Kept by the application container (`AppContainer::getProfileContainer`); the settings'
/// container is handed its profile screen.
/// Thread contract: the main thread; the application container outlives it and what it makes.
class ProfileContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
    };

    explicit ProfileContainer(Dependencies dependencies);

    /// `setNotLogged` marks the program signed out (the shell's state).
    [[nodiscard]] std::shared_ptr<VexloProfile::ProfileView> getProfileView(std::function<void()> setNotLogged);
    [[nodiscard]] std::unique_ptr<VexloProfile::ProfileScreenModel>
    getProfileScreen(std::function<void()> setNotLogged);
    /// `showLogout`: true for the program's questionnaire sheet.
    [[nodiscard]] std::shared_ptr<VexloQuestionnaire::PARQ> getPARQ(bool showLogout);
    [[nodiscard]] std::unique_ptr<VexloQuestionnaire::PARQScreenModel> getPARQScreen(bool showLogout);

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
