#include "VexloAuthScreens/AuthScreenModel.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Foundation/NotificationCenter.h"
#include "PasswordFieldAccessible.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloAuth/Authentication.h"
#include "VexloAuth/RegisterService.h"

namespace VexloAuth {

AuthScreenModel::AuthScreenModel(std::unique_ptr<AuthViewModel> viewModel, Authentication& authentication,
                                 std::shared_ptr<RegisterService> registerService, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_authentication(&authentication),
      m_registerService(std::move(registerService)), m_edge(Dispatch::DispatchQueue::main())
{
    // Before the login form's password field is first read by an assistive client.
    PasswordFieldAccessible::install();
    m_edge.followNow(authentication.showLogin.publisher(), [this](const bool& value) { setShowLogin(value); });
    // The screens stay made for the process: after a sign-out they start afresh, with nothing
    // of the rider who left (a form kept would sign that rider in again with the password it held).
    m_edge.follow(Foundation::NotificationCenter::defaultCenter().publisher(std::string(notificationLogoutSuccess)),
                  [this](const Foundation::Notification&) { startAfresh(); });
}

AuthScreenModel::~AuthScreenModel() = default;

void AuthScreenModel::setShowLogin(bool value)
{
    if (value == m_showLogin) {
        return;
    }
    replaceForm(value);
}

void AuthScreenModel::replaceForm(bool shown)
{
    // Each time the form opens it starts afresh with a view model of its own.
    auto previous = std::exchange(
        m_loginForm, shown ? std::make_unique<LoginFormModel>(m_viewModel->container(), *m_authentication) : nullptr);
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_showLogin, shown, &AuthScreenModel::showLoginChanged);
        updates.assign(m_announcedLoginForm, m_loginForm.get(), &AuthScreenModel::loginFormChanged);
    }
    // The view still reads the form going out in this turn.
    if (previous) {
        previous.release()->deleteLater();
    }
}

void AuthScreenModel::startAfresh()
{
    replaceForm(m_showLogin);
    // The sign-out has forgotten the rider's name, or kept it with the password for the re-login.
    emit rememberedUsernameChanged();
    // A success before the sign-out is trusted no more: the button asks a new authenticator,
    // which asks for the finger again.
    if (m_faceIdButton) {
        m_faceIdButton.release()->deleteLater(); // the view still reads it in this turn
    }
    if (m_biometrics) {
        askTheMachine();
    }
    refreshReLogin();
}

void AuthScreenModel::askTheMachine()
{
    m_biometrics = m_viewModel->container().resolveBioMetricIDAuth();
    m_biometricsAnswers = m_biometrics->answered().sink(
        m_edge.callback<Reactive::Void>([this](const Reactive::Void&) { refreshReLogin(); }));
}

QString AuthScreenModel::rememberedUsername() const
{
    return QString::fromStdString(m_authentication->username().value_or(std::string()));
}

void AuthScreenModel::refreshReLogin()
{
    const auto username = m_authentication->username();
    const bool shown = m_existUser && username.has_value() && m_biometrics &&
                       m_biometrics->biometricType() != VexloKeychain::BiometricType::none;
    std::unique_ptr<FaceIdButtonModel> previous;
    if (!shown) {
        previous = std::move(m_faceIdButton);
    } else if (!m_faceIdButton || m_faceIdButton->email() != *username) {
        previous = std::exchange(
            m_faceIdButton, std::make_unique<FaceIdButtonModel>(m_viewModel->container(), m_biometrics, *username));
        connect(m_faceIdButton.get(), &FaceIdButtonModel::passwordChosen, this, &AuthScreenModel::openLogin);
    }
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_announcedFaceIdButton, m_faceIdButton.get(), &AuthScreenModel::faceIdButtonChanged);
        updates.assign(m_reLoginShown, shown, &AuthScreenModel::reLoginVisibleChanged);
    }
    // The view still reads the button going out in this turn.
    if (previous) {
        previous.release()->deleteLater();
    }
}

void AuthScreenModel::appear()
{
    emit rememberedUsernameChanged();
    const auto username = m_authentication->username();
    if (!username) {
        return;
    }
    // A new authenticator each time: the reader may have come or gone since.
    askTheMachine();
    m_viewModel->existPassword(*username, m_edge.callback<bool>([this](const bool& answer) {
        m_existUser = answer;
        refreshReLogin();
    }));
}

void AuthScreenModel::openLogin()
{
    m_authentication->showLogin.set(true);
}

void AuthScreenModel::startRegistration()
{
    m_registerService->call(
        m_edge.callback<std::optional<Foundation::Url>, std::optional<VexloApiUser::WebAuthenticationSessionError>>(
            [this](const std::optional<Foundation::Url>& url,
                   const std::optional<VexloApiUser::WebAuthenticationSessionError>& error) {
                handleRegisterResult(url, error);
            }));
}

void AuthScreenModel::handleRegisterResult(const std::optional<Foundation::Url>& callbackURL,
                                           const std::optional<VexloApiUser::WebAuthenticationSessionError>& error)
{
    // The page's outcome is this platform's authorization: the session's callbacks hear of it.
    if (callbackURL) {
        m_authentication->authorizationControllerDidCompleteWithAuthorization({});
    } else if (error) {
        m_authentication->authorizationControllerDidCompleteWithError(*error);
    }
    if (callbackURL && callbackURL->absoluteString().find("login") != std::string::npos) {
        m_authentication->showLogin.set(true);
        setRegisterAlert(std::nullopt);
        return;
    }
    if (error) {
        setRegisterAlert(
            AlertsRegisterBuilder::registeredWithVerify([this] { m_authentication->showLogin.set(true); }));
        return;
    }
    if (callbackURL) {
        setRegisterAlert(AlertsRegisterBuilder::registeredWithoutVerifyOption([this] {
            m_registerService->cancelAuthSession();
            m_authentication->showLogin.set(true);
        }));
    }
}

void AuthScreenModel::setRegisterAlert(std::optional<AlertsRegisterBuilder> alert)
{
    m_registerAlert = std::move(alert);
    auto shown = RegisterAlertTexts::of(m_registerAlert);
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_registerAlertShown.presented, shown.presented, &AuthScreenModel::registerAlertPresentedChanged);
    updates.assign(m_registerAlertShown.title, std::move(shown.title), &AuthScreenModel::registerAlertTitleChanged);
    updates.assign(m_registerAlertShown.message, std::move(shown.message),
                   &AuthScreenModel::registerAlertMessageChanged);
    updates.assign(m_registerAlertShown.primary, std::move(shown.primary),
                   &AuthScreenModel::registerAlertPrimaryChanged);
    updates.assign(m_registerAlertShown.primaryVerbatim, shown.primaryVerbatim,
                   &AuthScreenModel::registerAlertPrimaryVerbatimChanged);
    updates.assign(m_registerAlertShown.secondary, std::move(shown.secondary),
                   &AuthScreenModel::registerAlertSecondaryChanged);
}

AuthScreenModel::RegisterAlertTexts
AuthScreenModel::RegisterAlertTexts::of(const std::optional<AlertsRegisterBuilder>& alert)
{
    if (!alert) {
        return {};
    }
    const auto secondary = alert->secondaryButton();
    return {true,
            QString::fromStdString(alert->titleText()),
            QString::fromStdString(alert->messageText()),
            QString::fromStdString(alert->primaryButton().label),
            alert->primaryButton().verbatim,
            secondary ? QString::fromStdString(secondary->label) : QString()};
}

void AuthScreenModel::pressRegisterAlertPrimary()
{
    if (!m_registerAlert) {
        return;
    }
    auto action = m_registerAlert->primaryButton().action;
    setRegisterAlert(std::nullopt);
    if (action) {
        action();
    }
}

void AuthScreenModel::pressRegisterAlertSecondary()
{
    if (!m_registerAlert) {
        return;
    }
    const auto secondary = m_registerAlert->secondaryButton();
    setRegisterAlert(std::nullopt);
    if (secondary && secondary->action) {
        secondary->action();
    }
}

void AuthScreenModel::dismissRegisterAlert()
{
    setRegisterAlert(std::nullopt);
}

} // namespace VexloAuth
