#include "VexloAuthScreens/LoginFormModel.h"

#include <algorithm>

#include "Dispatch/DispatchQueue.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"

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
        if (!value) {
            // The sign-in has ended: the password is not kept past it.
            clearPassword();
        }
        emit canSignInChanged();
    });
    m_edge.followNow(m_viewModel.typeAlert.publisher(), [this](const std::optional<LoginAlertsBuilder>& value) {
        if (value == m_alert) {
            return;
        }
        m_alert = value;
        emit alertChanged();
    });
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

void LoginFormModel::clearPassword()
{
    const bool had = hasPassword();
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
    if (had) {
        emit hasPasswordChanged();
    }
    emit passwordCleared();
}

void LoginFormModel::login()
{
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
