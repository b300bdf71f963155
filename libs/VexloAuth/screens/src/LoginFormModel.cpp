#include "VexloAuthScreens/LoginFormModel.h"

#include <algorithm>
#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/PropertyUpdates.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"

namespace VexloAuth {

LoginFormModel::LoginFormModel(const AuthContainer& container, Authentication& authentication, QObject* parent)
    : QObject(parent), m_container(&container), m_authentication(&authentication), m_viewModel(container),
      m_edge(Dispatch::DispatchQueue::main())
{
    m_username = QString::fromStdString(authentication.username().value_or(std::string()));
    // Each value arrives before its owner stores it: the other flag is read from this model.
    m_edge.followNow(m_viewModel.loading.publisher(), [this](const bool& value) { showProgress(value, m_signedIn); });
    m_edge.followNow(m_viewModel.signedIn.publisher(), [this](const bool& value) { showProgress(m_loading, value); });
    m_edge.followNow(m_viewModel.typeAlert.publisher(),
                     [this](const std::optional<LoginAlertsBuilder>& value) { showAlert(value); });
    m_biometrics = container.resolveBioMetricIDAuth();
    m_edge.follow(m_biometrics->answered(), [this](const Reactive::Void&) { refreshBiometricSlot(); });
    askForStoredPassword();
}

LoginFormModel::~LoginFormModel()
{
    std::fill(m_password.begin(), m_password.end(), '\0');
}

void LoginFormModel::setUsername(const QString& value)
{
    if (value == m_username) {
        return;
    }
    m_username = value;
    emit usernameChanged();
    refreshBiometricSlot();
    askForStoredPassword();
}

void LoginFormModel::refreshBiometricSlot()
{
    const auto username = m_username.toStdString();
    std::unique_ptr<FaceIdButtonModel> previous;
    if (!m_existUser || username.empty()) {
        previous = std::move(m_faceIdButton);
    } else if (!m_faceIdButton || m_faceIdButton->email() != username) {
        // The slot's identity is the name typed: a button of its own for each.
        previous =
            std::exchange(m_faceIdButton, std::make_unique<FaceIdButtonModel>(*m_container, m_biometrics, username));
    }
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_announcedFaceIdButton, m_faceIdButton.get(), &LoginFormModel::faceIdButtonChanged);
        updates.assign(m_biometricButtonVisible,
                       m_faceIdButton && m_biometrics->biometricType() != VexloKeychain::BiometricType::none,
                       &LoginFormModel::biometricButtonVisibleChanged);
    }
    if (previous) {
        previous.release()->deleteLater();
    }
}

void LoginFormModel::askForStoredPassword()
{
    if (m_username.isEmpty()) {
        return;
    }
    // Each answer is kept as it arrives, also one for a name typed before.
    m_viewModel.existPassword(m_username.toStdString(), m_edge.callback<bool>([this](const bool& answer) {
        m_existUser = answer;
        refreshBiometricSlot();
    }));
}

void LoginFormModel::showProgress(bool loading, bool signedIn)
{
    if (signedIn && !m_password.empty()) {
        // Its work is done: the form keeps no password for a later press.
        setPassword(QString());
    }
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_loading, loading, &LoginFormModel::loadingChanged);
    updates.assign(m_signedIn, signedIn, &LoginFormModel::signedInChanged);
    updates.assign(m_canSignIn, !loading && !signedIn, &LoginFormModel::canSignInChanged);
}

void LoginFormModel::showAlert(const std::optional<LoginAlertsBuilder>& alert)
{
    LoginAlertTexts::show(this, m_alert, alert,
                          {&LoginFormModel::alertPresentedChanged, &LoginFormModel::alertTitleChanged,
                           &LoginFormModel::alertMessageChanged, &LoginFormModel::alertButtonChanged});
}

void LoginFormModel::setPassword(const QString& value)
{
    const bool had = hasPassword();
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password = value.toStdString();
    if (had != hasPassword()) {
        emit hasPasswordChanged();
    }
}

void LoginFormModel::login()
{
    // The view model refuses a second press too, also in the same turn, before the edge mirrored
    // the first.
    if (!canSignIn()) {
        return;
    }
    m_viewModel.login(m_username.toStdString(), m_password);
}

void LoginFormModel::dismissAlert()
{
    m_viewModel.typeAlert.set(std::nullopt);
}

void LoginFormModel::presentForgotPassword()
{
    if (!m_forgotPasswordPresented) {
        m_forgotPasswordPresented = true;
        emit forgotPasswordPresentedChanged();
    }
}

void LoginFormModel::cancelForgotPassword()
{
    if (m_forgotPasswordPresented) {
        m_forgotPasswordPresented = false;
        emit forgotPasswordPresentedChanged();
    }
}

void LoginFormModel::confirmForgotPassword()
{
    cancelForgotPassword();
    m_viewModel.remindPassword(m_username.toStdString());
}

void LoginFormModel::back()
{
    m_authentication->showLogin.set(false);
}

} // namespace VexloAuth
