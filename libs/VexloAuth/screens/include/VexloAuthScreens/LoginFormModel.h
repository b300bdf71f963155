#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuth/LoginViewModel.h"
#include "VexloAuthScreens/FaceIdButtonModel.h"
#include "VexloAuthScreens/LoginAlertTexts.h"
#include "VexloAuthScreens/VexloAuthScreensExport.h"

namespace VexloAuth {

class AuthContainer;
class Authentication;

/// The login form's view model: the typed user name, the password (write-only: it never goes
/// back to QML; kept, as the field keeps it, for the next attempt until the form goes), the
/// button's enabled state, the alert on screen, the forgot-password dialog and the biometric
/// re-login button beside the user name (over one authenticator of this machine for the form).
/// Every rule lives in `LoginViewModel` and `FaceIdButtonViewModel`.
/// Thread contract: main thread.
class VEXLOAUTHSCREENS_EXPORT LoginFormModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in screens")
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY hasPasswordChanged)
    Q_PROPERTY(bool canSignIn READ canSignIn NOTIFY canSignInChanged)
    Q_PROPERTY(bool biometricButtonVisible READ biometricButtonVisible NOTIFY biometricButtonVisibleChanged)
    /// The re-login button's model while the keychain holds a password for the name typed (the
    /// button itself shows nothing without a reader), else none; made anew for each name.
    Q_PROPERTY(VexloAuth::FaceIdButtonModel* faceIdButton READ faceIdButton NOTIFY faceIdButtonChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// A sign-in from this form succeeded and the start-up after it runs (or the rider is in):
    /// the Log in button is not pressable until the session ends.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(bool alertPresented READ alertPresented NOTIFY alertPresentedChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertTitleChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertMessageChanged)
    Q_PROPERTY(QString alertButton READ alertButton NOTIFY alertButtonChanged)
    Q_PROPERTY(bool forgotPasswordPresented READ forgotPasswordPresented NOTIFY forgotPasswordPresentedChanged)

public:
    /// Pre-fills the user name with the one remembered from the last sign-in.
    LoginFormModel(const AuthContainer& container, Authentication& authentication, QObject* parent = nullptr);
    ~LoginFormModel() override;

    QString username() const { return m_username; }
    void setUsername(const QString& value);
    bool hasPassword() const { return !m_password.empty(); }
    /// False while a sign-in runs: a press meanwhile sends nothing (the button stays enabled).
    /// Neither a sign-in nor the start-up after a successful one runs.
    bool canSignIn() const { return m_canSignIn; }
    /// The re-login button beside the user name: the keychain holds a password for the exact
    /// name typed and the machine offers biometrics.
    bool biometricButtonVisible() const { return m_biometricButtonVisible; }
    FaceIdButtonModel* faceIdButton() const { return m_faceIdButton.get(); }
    bool loading() const { return m_loading; }
    bool signedIn() const { return m_signedIn; }
    bool alertPresented() const { return m_alert.presented; }
    QString alertTitle() const { return m_alert.title; }
    QString alertMessage() const { return m_alert.message; }
    QString alertButton() const { return m_alert.button; }
    bool forgotPasswordPresented() const { return m_forgotPasswordPresented; }

    /// The password field's text.
    Q_INVOKABLE void setPassword(const QString& value);
    /// The log-in button and Return in the password field.
    Q_INVOKABLE void login();
    Q_INVOKABLE void dismissAlert();
    Q_INVOKABLE void presentForgotPassword();
    Q_INVOKABLE void cancelForgotPassword();
    /// Closes the dialog and sends the reminder for the current user name.
    Q_INVOKABLE void confirmForgotPassword();
    /// Back to the entry screen; a running sign-in goes on.
    Q_INVOKABLE void back();

    LoginViewModel& viewModel() { return m_viewModel; }

signals:
    void usernameChanged();
    void hasPasswordChanged();
    void canSignInChanged();
    void biometricButtonVisibleChanged();
    void faceIdButtonChanged();
    void loadingChanged();
    void signedInChanged();
    void alertPresentedChanged();
    void alertTitleChanged();
    void alertMessageChanged();
    void alertButtonChanged();
    void forgotPasswordPresentedChanged();

private:
    /// Stores the sign-in's progress and whether the form may send one.
    void showProgress(bool loading, bool signedIn);
    void showAlert(const std::optional<LoginAlertsBuilder>& alert);

    /// Asks the keychain whether it holds a password for the user name typed.
    void askForStoredPassword();
    /// The biometric slot from the keychain's last answer and the name typed.
    void refreshBiometricSlot();

    const AuthContainer* m_container;
    Authentication* m_authentication;
    LoginViewModel m_viewModel;
    QString m_username;
    std::string m_password;
    bool m_loading = false;
    bool m_signedIn = false;
    bool m_canSignIn = true;
    bool m_existUser = false;
    std::shared_ptr<BioMetricIDAuthProtocol> m_biometrics;
    std::unique_ptr<FaceIdButtonModel> m_faceIdButton;
    FaceIdButtonModel* m_announcedFaceIdButton = nullptr;
    bool m_biometricButtonVisible = false;
    LoginAlertTexts m_alert;
    bool m_forgotPasswordPresented = false;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloAuth
