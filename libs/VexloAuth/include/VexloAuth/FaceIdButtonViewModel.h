#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/BioMetricIDAuth.h"

namespace VexloAuth {

class AuthContainer;

/// The biometric re-login: local authentication, then the stored password, then the normal
/// sign-in. The button is shown only when the machine offers biometrics (never on this platform).
/// Thread contract: main thread. `container` must outlive it; make it with `std::make_shared`.
class VEXLOAUTH_EXPORT FaceIdButtonViewModel : public std::enable_shared_from_this<FaceIdButtonViewModel> {
public:
    using AlertTarget = std::function<void(std::optional<LoginAlertsBuilder>)>;

    FaceIdButtonViewModel(const AuthContainer& container, VexloKeychain::BioMetricIDAuth biometricManager,
                          std::string email);
    ~FaceIdButtonViewModel();

    /// Whether the button takes space at all: false when the authenticator reports none.
    bool isVisible() const { return m_biometricManager.biometricType() != VexloKeychain::BiometricType::none; }
    /// "faceid" or "touchid".
    std::string symbolName() const;

    void authenticate(AlertTarget typeAlert);
    void recoverPassword(AlertTarget typeAlert);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> success{objectWillChange, false};
    Reactive::Published<bool> animate{objectWillChange, false};

private:
    void setSuccessLater();

    std::string m_email;
    VexloKeychain::BioMetricIDAuth m_biometricManager;
    std::optional<Reactive::AnyCancellable> m_subscriber;
    const AuthContainer* m_container;
};

} // namespace VexloAuth
