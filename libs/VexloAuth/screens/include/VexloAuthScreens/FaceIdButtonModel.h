#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuth/FaceIdButtonViewModel.h"
#include "VexloAuthScreens/LoginAlertTexts.h"
#include "VexloAuthScreens/VexloAuthScreensExport.h"

namespace VexloAuth {

class AuthContainer;

/// The biometric re-login button's model for the view: whether it shows (the authenticator
/// offers a reader, as it has answered so far), its symbol, its turn (one full turn more for each
/// value `animate` publishes, the current one included, so it starts at one turn), the alert a
/// refused sign-in raises, and the prompt while a finger is awaited (the reader's name, its
/// Cancel and its way to the password form). Every rule lives in `FaceIdButtonViewModel`.
/// Thread contract: main thread. `container` must outlive it.
class VEXLOAUTHSCREENS_EXPORT FaceIdButtonModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in screens")
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY symbolChanged)
    Q_PROPERTY(int animationAmount READ animationAmount NOTIFY animationAmountChanged)
    /// animationAmount × 360 degrees, about the vertical axis.
    Q_PROPERTY(int turnAngle READ turnAngle NOTIFY animationAmountChanged)
    Q_PROPERTY(bool alertPresented READ alertPresented NOTIFY alertPresentedChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertTitleChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertMessageChanged)
    Q_PROPERTY(QString alertButton READ alertButton NOTIFY alertButtonChanged)
    Q_PROPERTY(bool fingerAwaited READ fingerAwaited NOTIFY fingerAwaitedChanged)
    Q_PROPERTY(QString readerName READ readerName NOTIFY readerNameChanged)

public:
    FaceIdButtonModel(const AuthContainer& container, std::shared_ptr<BioMetricIDAuthProtocol> biometricManager,
                      std::string email, QObject* parent = nullptr);
    ~FaceIdButtonModel() override;

    bool available() const { return m_available; }
    QString symbol() const { return m_symbol; }
    int animationAmount() const { return m_animationAmount; }
    int turnAngle() const { return m_animationAmount * 360; }
    bool alertPresented() const { return m_alert.presented; }
    QString alertTitle() const { return m_alert.title; }
    QString alertMessage() const { return m_alert.message; }
    QString alertButton() const { return m_alert.button; }
    bool fingerAwaited() const { return m_fingerAwaited; }
    QString readerName() const { return m_readerName; }
    const std::string& email() const { return m_viewModel->email(); }
    FaceIdButtonViewModel& viewModel() { return *m_viewModel; }

    /// The button's action.
    Q_INVOKABLE void press();
    Q_INVOKABLE void dismissAlert();
    /// The prompt's Cancel.
    Q_INVOKABLE void cancelFinger();
    /// The prompt's way to the password form: the authenticator is told, then `passwordChosen`.
    Q_INVOKABLE void usePassword();

signals:
    void availableChanged();
    void symbolChanged();
    void animationAmountChanged();
    void alertPresentedChanged();
    void alertTitleChanged();
    void alertMessageChanged();
    void alertButtonChanged();
    void fingerAwaitedChanged();
    void readerNameChanged();
    /// The rider asked for the password form instead of a finger.
    void passwordChosen();

private:
    void refreshAvailability();
    void showAlert(const std::optional<LoginAlertsBuilder>& alert);
    void showPrompt(const std::optional<VexloKeychain::AwaitedFinger>& awaited);

    std::shared_ptr<BioMetricIDAuthProtocol> m_biometricManager;
    std::shared_ptr<FaceIdButtonViewModel> m_viewModel;
    bool m_available = false;
    QString m_symbol;
    int m_animationAmount = 0;
    LoginAlertTexts m_alert;
    bool m_fingerAwaited = false;
    QString m_readerName;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloAuth
