/*
 * Builds the models of the rider's profile and questionnaire from objects it asks of the
 * application container at each call. A screen model is made in two steps: first the view or
 * questionnaire, then a wrapper over it that also takes the main scheduler. The container holds
 * plain pointers, not shares, to the application container and the scheduler. Both kinds of model
 * are given the same date check.
 */
#include "Containers/ProfileContainer.h"

#include <chrono>
#include <utility>

#include <QUrl>

#include "Containers/AppContainer.h"
#include "Dispatch/Scheduler.h"
#include "Domain/DownloadImage.h"
#include "Domain/EndPoints.h"
#include "Domain/UserService.h"
#include "OpenInBrowser.h"
#include "PARQScreenModel.h"
#include "Profile/BirthdayField.h"
#include "Profile/ProfileView.h"
#include "ProfileScreenModel.h"
#include "Questionnaire/PARQ.h"

namespace VexloContainers {

namespace {

bool isAfterToday(Foundation::Date date)
{
    // The clock is read at each call, so a model left open past midnight is checked against the
    // new time, not the time it was built.
    return VexloProfile::BirthdayField().isAfterToday(date, std::chrono::system_clock::now());
}

} // namespace

std::shared_ptr<ProfileContainer> AppContainer::getProfileContainer()
{
    return keep(m_profileContainer, [this] {
        return std::make_shared<ProfileContainer>(
            ProfileContainer::Dependencies{.appContainer = *this, .main = mainScheduler()});
    });
}

// The parameter is a local copy, but its members are references, so the addresses kept are those
// of the caller's objects and stay good after the call.
ProfileContainer::ProfileContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main)
{}

std::shared_ptr<VexloProfile::ProfileView> ProfileContainer::getProfileView(std::function<void()> setNotLogged)
{
    auto& container = *m_appContainer;
    // There may be no page for this deployment; the view then gets nullopt in place of an address.
    const auto page = VexloDomain::EndPointsValues::deleteAccountURL(VexloDomain::Deployment::standard());
    return VexloProfile::ProfileView::make(
        {.userService = container.getUserService(),
         .context = container.getMainObjectContext(),
         .setNotLogged = std::move(setNotLogged),
         .sendEvent = {},
         .openInBrowser =
             [](const std::string& url) { VexloComponents::openInBrowser(QUrl(QString::fromStdString(url))); },
         .deleteAccountURL = page ? std::optional<std::string>(*page) : std::nullopt,
         .isAfterToday = isAfterToday},
        *m_main);
}

std::unique_ptr<VexloProfile::ProfileScreenModel> ProfileContainer::getProfileScreen(std::function<void()> setNotLogged)
{
    // The lambda copies this pointer instead of capturing `this`, so loading an image later needs
    // the application container alive, but not this object.
    auto* container = m_appContainer;
    return std::make_unique<VexloProfile::ProfileScreenModel>(
        getProfileView(std::move(setNotLogged)),
        [container](std::string url) { return container->getDownloadImage(std::move(url)); }, *m_main);
}

std::shared_ptr<VexloQuestionnaire::PARQ> ProfileContainer::getPARQ(bool showLogout)
{
    auto& container = *m_appContainer;
    return VexloQuestionnaire::PARQ::make({.user = container.user(),
                                           .userService = container.getUserService(),
                                           .context = container.getMainObjectContext(),
                                           .isAfterToday = isAfterToday,
                                           .showClose = true,
                                           .showVideo = true,
                                           .showLogout = showLogout});
}

std::unique_ptr<VexloQuestionnaire::PARQScreenModel> ProfileContainer::getPARQScreen(bool showLogout)
{
    return std::make_unique<VexloQuestionnaire::PARQScreenModel>(getPARQ(showLogout), *m_main);
}

} // namespace VexloContainers
