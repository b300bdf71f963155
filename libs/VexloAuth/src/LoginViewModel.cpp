/*
 * Drives the sign-in form: checks the typed text, starts a sign-in or a password reminder, and
 * publishes what happens through loading, signedIn and typeAlert. The use cases answer through
 * callbacks that can come after the view model is gone, so these hold a weak pointer to m_alive
 * and test it before touching a member. A logout notification turns signedIn false, which also
 * lets login run again.
 */
#include "VexloAuth/LoginViewModel.h"

#include <utility>

#include "BundleIdentifier.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RegularExpression.h"
#include "LogCentral/Logger.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloAuth/RememberPasswordUseCase.h"

namespace VexloAuth {

namespace {

// Needs a local part, an @ and a domain; the dotted groups may be absent, so rider@host passes.
constexpr const char* kUsernamePattern = R"([a-zA-Z0-9!#$%&'*+/=?^_`{|}~.-]+@[a-zA-Z0-9-]+(\.[a-zA-Z0-9-]+)*$)";
// Anchored at both ends to bound the length: 5 or 31 characters find no match.
constexpr const char* kPasswordPattern = "^.{6,30}$";

} // namespace

LoginViewModel::LoginViewModel(const AuthContainer& container)
    : m_container(&container), m_loginService(container.resolveLoginService())
{
    // Posted on the main queue once the local session is cleared.
    m_signOutSubscriber = Foundation::NotificationCenter::defaultCenter()
                              .publisher(std::string(notificationLogoutSuccess))
                              .sink([](const Reactive::Completion<Reactive::Never>&) {},
                                    [this](const Foundation::Notification&) {
                                        // Setting false again would still publish a value, so a
                                        // logout while signed out is ignored.
                                        if (signedIn.get()) {
                                            signedIn.set(false);
                                        }
                                    });
}

LoginViewModel::~LoginViewModel()
{
    *m_alive = false;
    LogCentral::Logger::debug("Deinit LoginViewModel", __FILE__, "deinit", bundleIdentifier);
}

bool LoginViewModel::validate(const std::string& text, const std::string& pattern, LoginAlertsBuilder alert)
{
    const auto expression = Foundation::RegularExpression::make(pattern);
    // A pattern that does not compile counts as a failed check and raises the same alert.
    if (!expression || !expression->isFound(text)) {
        typeAlert.set(alert);
        return false;
    }
    return true;
}

bool LoginViewModel::validateUsername(const std::string& username)
{
    return validate(username, kUsernamePattern, LoginAlertsBuilder::Case::loginEmailNotValidated);
}

bool LoginViewModel::validatePassword(const std::string& password)
{
    return validate(password, kPasswordPattern, LoginAlertsBuilder::Case::loginPasswordNotValidated);
}

void LoginViewModel::login(const std::string& username, const std::string& password)
{
    // One sign-in at a time: two racing ones would each store their tokens.
    if (loading.get() || signedIn.get()) {
        return;
    }
    // The first failure stops the check, so a bad user name with a bad password raises one alert,
    // for the user name.
    if (!validateUsername(username) || !validatePassword(password)) {
        return;
    }
    auto useCase = m_container->resolveDoLoginUseCase(username, password);
    std::weak_ptr<bool> alive = m_alive;
    // The alert of a failure comes before the end of the sign-in.
    auto failed = std::make_shared<bool>(false);
    useCase->execute(
        [this, alive, failed](LoginAlertsBuilder alert) {
            *failed = true;
            if (alive.lock()) {
                typeAlert.set(alert);
            }
        },
        [this, alive, failed](bool value) {
            if (!alive.lock()) {
                return;
            }
            // The value is true at the start and false at the end. On success, true then false
            // sets signedIn; on failure the alert has set failed, so false only clears loading.
            // signedIn is set before loading drops, so the guard in login has no gap between the
            // two.
            if (!value && !*failed) {
                signedIn.set(true);
            }
            loading.set(value);
        });
}

void LoginViewModel::existPassword(const std::string& username, std::function<void(bool)> completion) const
{
    m_container->resolveGetExistPasswordUserCase(username)->execute(std::move(completion));
}

void LoginViewModel::remindPassword(const std::string& username)
{
    // Must be owned by a shared_ptr: execute calls shared_from_this and keeps the use case alive
    // after this method returns.
    auto useCase = std::make_shared<RememberPasswordUseCaseImpl>(m_container->client(), username);
    std::weak_ptr<bool> alive = m_alive;
    useCase->execute([this, alive](LoginAlertsBuilder alert) {
        if (alive.lock()) {
            typeAlert.set(alert);
        }
    });
}

} // namespace VexloAuth
