#include "VexloAuthScreens/LoginFormModel.h"

#include <algorithm>

#include "Dispatch/DispatchQueue.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloKeychain/BioMetricIDAuth.h"

namespace VexloAuth {

LoginFormModel::LoginFormModel(const AuthContainer& container, Authentication& authentication, QObject* parent)
    : QObject(parent), m_authentication(&authentication), m_viewModel(container),
      m_edge(Dispatch::DispatchQueue::main())
{
    m_username = QString::fromStdString(authentication.username().value_or(std::string()));
    m_edge.followNow(m_viewModel.loading.publisher(), [this](const bool& value) {
        if (value == m_loading) {
            return;
        }
        m_loading = value;
        emit canSignInChanged();
    });
    m_edge.followNow(m_viewModel.signedIn.publisher(), [this](const bool& value) {
        if (value != m_signedIn) {
            m_signedIn = value;
            emit canSignInChanged();
        }
    });
    m_edge.followNow(m_viewModel.typeAlert.publisher(), [this](const std::optional<LoginAlertsBuilder>& value) {
        if (value == m_alert) {
            return;
        }
        m_alert = value;
        emit alertChanged();
    });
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
    askForStoredPassword();
}

bool LoginFormModel::biometricButtonVisible() const
{
    return m_existUser && !m_username.isEmpty() &&
           VexloKeychain::sharedBioMetricIDAuth().biometricType() != VexloKeychain::BiometricType::none;
}

void LoginFormModel::askForStoredPassword()
{
    if (m_username.isEmpty()) {
        return;
    }
    // Each answer is kept as it arrives, also one for a name typed before.
    m_viewModel.existPassword(m_username.toStdString(), m_edge.callback<bool>([this](const bool& answer) {
        DispatchQt::QtEdge::assign(m_existUser, answer, this, &LoginFormModel::biometricButtonVisibleChanged);
    }));
}

QString LoginFormModel::alertTitle() const
{
    return m_alert ? QString::fromStdString(m_alert->titleText()) : QString();
}

QString LoginFormModel::alertMessage() const
{
    return m_alert ? QString::fromStdString(m_alert->messageText()) : QString();
}

QString LoginFormModel::alertButton() const
{
    return m_alert ? QString::fromStdString(m_alert->primaryButton().label) : QString();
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
    // The view model's own flag too: a second press in the same turn, before the edge mirrored
    // the first, must not send a second sign-in either.
    if (!canSignIn() || m_viewModel.loading.get() || m_viewModel.signedIn.get()) {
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
