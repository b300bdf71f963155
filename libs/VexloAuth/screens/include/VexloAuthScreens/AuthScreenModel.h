#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "Foundation/Url.h"
#include "VexloApiUser/WebAuthenticationSession.h"
#include "VexloAuth/AlertsRegisterBuilder.h"
#include "VexloAuth/AuthViewModel.h"
#include "VexloAuthScreens/LoginFormModel.h"
#include "VexloAuthScreens/VexloAuthScreensExport.h"

namespace VexloAuth {

class Authentication;
class RegisterService;

/// The sign-in entry screen's view model: whether the login form is shown (and the form's own
/// model while it is), the re-login prompt for the remembered rider, and the registration
/// button with the alert its outcome raises.
/// Thread contract: main thread.
class VEXLOAUTHSCREENS_EXPORT AuthScreenModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SignInViewFactory")
    Q_PROPERTY(bool showLogin READ showLogin NOTIFY showLoginChanged)
    Q_PROPERTY(VexloAuth::LoginFormModel* loginForm READ loginForm NOTIFY showLoginChanged)
    Q_PROPERTY(QString rememberedUsername READ rememberedUsername NOTIFY rememberedUsernameChanged)
    Q_PROPERTY(bool reLoginVisible READ reLoginVisible NOTIFY reLoginVisibleChanged)
    Q_PROPERTY(bool registerAlertPresented READ registerAlertPresented NOTIFY registerAlertChanged)
    Q_PROPERTY(QString registerAlertTitle READ registerAlertTitle NOTIFY registerAlertChanged)
    Q_PROPERTY(QString registerAlertMessage READ registerAlertMessage NOTIFY registerAlertChanged)
    Q_PROPERTY(QString registerAlertPrimary READ registerAlertPrimary NOTIFY registerAlertChanged)
    Q_PROPERTY(bool registerAlertPrimaryVerbatim READ registerAlertPrimaryVerbatim NOTIFY registerAlertChanged)
    Q_PROPERTY(QString registerAlertSecondary READ registerAlertSecondary NOTIFY registerAlertChanged)

public:
    AuthScreenModel(std::unique_ptr<AuthViewModel> viewModel, Authentication& authentication,
                    std::shared_ptr<RegisterService> registerService, QObject* parent = nullptr);
    ~AuthScreenModel() override;

    bool showLogin() const { return m_loginForm != nullptr; }
    LoginFormModel* loginForm() const { return m_loginForm.get(); }
    QString rememberedUsername() const;
    /// The prompt and the re-login button: a remembered rider with a stored password on a
    /// machine that offers biometrics (none here, so it stays hidden).
    bool reLoginVisible() const;
    bool registerAlertPresented() const { return m_registerAlert.has_value(); }
    QString registerAlertTitle() const;
    QString registerAlertMessage() const;
    QString registerAlertPrimary() const;
    /// The primary label is shown as written ("Ok!"), not looked up as a key.
    bool registerAlertPrimaryVerbatim() const;
    QString registerAlertSecondary() const;

    /// Runs the saved-password check; the screen calls it each time it is shown.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void openLogin();
    /// Opens the registration page in a web authentication session.
    Q_INVOKABLE void startRegistration();
    /// Runs the pressed button's action and closes the alert.
    Q_INVOKABLE void pressRegisterAlertPrimary();
    Q_INVOKABLE void pressRegisterAlertSecondary();
    Q_INVOKABLE void dismissRegisterAlert();

    /// The registration page's outcome: a callback containing "login" opens the login form;
    /// an error or another callback raises the matching registered alert.
    void handleRegisterResult(const std::optional<Foundation::Url>& callbackURL,
                              const std::optional<VexloApiUser::WebAuthenticationSessionError>& error);

signals:
    void showLoginChanged();
    void rememberedUsernameChanged();
    void reLoginVisibleChanged();
    void registerAlertChanged();

private:
    void setShowLogin(bool value);
    void setRegisterAlert(std::optional<AlertsRegisterBuilder> alert);

    std::unique_ptr<AuthViewModel> m_viewModel;
    Authentication* m_authentication;
    std::shared_ptr<RegisterService> m_registerService;
    std::unique_ptr<LoginFormModel> m_loginForm;
    bool m_existUser = false;
    std::optional<AlertsRegisterBuilder> m_registerAlert;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloAuth
