#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

class AuthContainer;

/// The biometric re-login: local authentication, then the stored password, then the normal
/// sign-in with it. A refused authentication only says why on the debug output; no stored
/// password holds `success` false for 4 s; a refused sign-in raises its alert through the
/// button's target. `animate` toggles when the password is looked up, then follows the
/// sign-in's loading. A press while the last one's authentication, lookup or sign-in runs starts
/// nothing.
/// Thread contract: main thread. `container` must outlive it; make it with `std::make_shared`.
/// Every completion holds it weakly; the 4-second timer keeps it until it fires.
class VEXLOAUTH_EXPORT FaceIdButtonViewModel : public std::enable_shared_from_this<FaceIdButtonViewModel> {
public:
    using AlertTarget = std::function<void(std::optional<LoginAlertsBuilder>)>;

    FaceIdButtonViewModel(const AuthContainer& container, std::shared_ptr<BioMetricIDAuthProtocol> biometricManager,
                          std::string email);
    ~FaceIdButtonViewModel();

    /// Whether the button takes space at all: false when the authenticator reports none.
    bool isVisible() const { return m_biometricManager->biometricType() != VexloKeychain::BiometricType::none; }
    /// "faceid" or "touchid".
    std::string symbolName() const;
    const std::string& email() const { return m_email; }
    const BioMetricIDAuthProtocol& biometricManager() const { return *m_biometricManager; }

    void authenticate(AlertTarget typeAlert);
    void recoverPassword(AlertTarget typeAlert);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> success{objectWillChange, false};
    Reactive::Published<bool> animate{objectWillChange, false};

private:
    void setSuccessLater();

    std::string m_email;
    std::shared_ptr<BioMetricIDAuthProtocol> m_biometricManager;
    std::optional<Reactive::AnyCancellable> m_subscriber;
    const AuthContainer* m_container;
    bool m_running = false;
};

} // namespace VexloAuth
