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
#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuthScreens/FaceIdButtonModel.h"
#include "VexloAuthScreens/LoginFormModel.h"
#include "VexloAuthScreens/VexloAuthScreensExport.h"

namespace VexloAuth {

class Authentication;
class RegisterService;

/// The sign-in entry screen's view model: whether the login form is shown (and the form's own
/// model while it is), the re-login prompt for the remembered rider with its button, and the
/// registration button with the alert its outcome raises. Each time the screen is shown it asks
/// a new authenticator of this machine whether it offers a reader; the button's way to the
/// password form opens the login form. After a sign-out it starts afresh: a shown form is
/// replaced by a new one, so nothing the last rider typed (the password above all) is kept.
/// Thread contract: main thread.
class VEXLOAUTHSCREENS_EXPORT AuthScreenModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SignInViewFactory")
    Q_PROPERTY(bool showLogin READ showLogin NOTIFY showLoginChanged)
    Q_PROPERTY(VexloAuth::LoginFormModel* loginForm READ loginForm NOTIFY loginFormChanged)
    Q_PROPERTY(QString rememberedUsername READ rememberedUsername NOTIFY rememberedUsernameChanged)
    Q_PROPERTY(bool reLoginVisible READ reLoginVisible NOTIFY reLoginVisibleChanged)
    /// The re-login button's model while the prompt shows, else none.
    Q_PROPERTY(VexloAuth::FaceIdButtonModel* faceIdButton READ faceIdButton NOTIFY faceIdButtonChanged)
    Q_PROPERTY(bool registerAlertPresented READ registerAlertPresented NOTIFY registerAlertPresentedChanged)
    Q_PROPERTY(QString registerAlertTitle READ registerAlertTitle NOTIFY registerAlertTitleChanged)
    Q_PROPERTY(QString registerAlertMessage READ registerAlertMessage NOTIFY registerAlertMessageChanged)
    Q_PROPERTY(QString registerAlertPrimary READ registerAlertPrimary NOTIFY registerAlertPrimaryChanged)
    Q_PROPERTY(
        bool registerAlertPrimaryVerbatim READ registerAlertPrimaryVerbatim NOTIFY registerAlertPrimaryVerbatimChanged)
    Q_PROPERTY(QString registerAlertSecondary READ registerAlertSecondary NOTIFY registerAlertSecondaryChanged)

public:
    AuthScreenModel(std::unique_ptr<AuthViewModel> viewModel, Authentication& authentication,
                    std::shared_ptr<RegisterService> registerService, QObject* parent = nullptr);
    ~AuthScreenModel() override;

    bool showLogin() const { return m_showLogin; }
    LoginFormModel* loginForm() const { return m_loginForm.get(); }
    QString rememberedUsername() const;
    /// The prompt and the re-login button: a remembered rider with a stored password on a
    /// machine that offers biometrics.
    bool reLoginVisible() const { return m_reLoginShown; }
    FaceIdButtonModel* faceIdButton() const { return m_faceIdButton.get(); }
    bool registerAlertPresented() const { return m_registerAlertShown.presented; }
    QString registerAlertTitle() const { return m_registerAlertShown.title; }
    QString registerAlertMessage() const { return m_registerAlertShown.message; }
    QString registerAlertPrimary() const { return m_registerAlertShown.primary; }
    /// The primary label is shown as written ("Ok!"), not looked up as a key.
    bool registerAlertPrimaryVerbatim() const { return m_registerAlertShown.primaryVerbatim; }
    QString registerAlertSecondary() const { return m_registerAlertShown.secondary; }

    /// Runs the saved-password check; the screen calls it each time it is shown.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void openLogin();
    /// Opens the registration page in a web authentication session.
    Q_INVOKABLE void startRegistration();
    /// Runs the pressed button's action and closes the alert.
    Q_INVOKABLE void pressRegisterAlertPrimary();
    Q_INVOKABLE void pressRegisterAlertSecondary();
    Q_INVOKABLE void dismissRegisterAlert();

    /// The registration page's outcome, first handed to the session's authorization callbacks:
    /// a callback containing "login" opens the login form; an error or another callback raises
    /// the matching registered alert.
    void handleRegisterResult(const std::optional<Foundation::Url>& callbackURL,
                              const std::optional<VexloApiUser::WebAuthenticationSessionError>& error);

signals:
    void showLoginChanged();
    void loginFormChanged();
    void rememberedUsernameChanged();
    void reLoginVisibleChanged();
    void faceIdButtonChanged();
    void registerAlertPresentedChanged();
    void registerAlertTitleChanged();
    void registerAlertMessageChanged();
    void registerAlertPrimaryChanged();
    void registerAlertPrimaryVerbatimChanged();
    void registerAlertSecondaryChanged();

private:
    /// The registration alert as the view shows it; all empty while none is up.
    struct RegisterAlertTexts {
        bool presented = false;
        QString title;
        QString message;
        QString primary;
        bool primaryVerbatim = false;
        QString secondary;
        static RegisterAlertTexts of(const std::optional<AlertsRegisterBuilder>& alert);
    };

    void setShowLogin(bool value);
    /// A new form when `shown` (the one before goes), none otherwise.
    void replaceForm(bool shown);
    /// After a sign-out: a new form in place of a shown one, the remembered rider forgotten.
    void startAfresh();
    void setRegisterAlert(std::optional<AlertsRegisterBuilder> alert);
    /// The prompt from what the keychain and the authenticator answered; its button made anew
    /// when the prompt appears or names another rider.
    void refreshReLogin();
    /// A new authenticator of this machine, followed until the next.
    void askTheMachine();

    std::unique_ptr<AuthViewModel> m_viewModel;
    Authentication* m_authentication;
    std::shared_ptr<RegisterService> m_registerService;
    bool m_showLogin = false;
    std::unique_ptr<LoginFormModel> m_loginForm;
    /// The form's model as the view last heard of it (not owned).
    LoginFormModel* m_announcedLoginForm = nullptr;
    bool m_existUser = false;
    /// The machine's authenticator asked when the screen was last shown.
    std::shared_ptr<BioMetricIDAuthProtocol> m_biometrics;
    std::optional<Reactive::AnyCancellable> m_biometricsAnswers;
    bool m_reLoginShown = false;
    std::unique_ptr<FaceIdButtonModel> m_faceIdButton;
    /// The button's model as the view last heard of it (not owned).
    FaceIdButtonModel* m_announcedFaceIdButton = nullptr;
    std::optional<AlertsRegisterBuilder> m_registerAlert;
    RegisterAlertTexts m_registerAlertShown;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloAuth
