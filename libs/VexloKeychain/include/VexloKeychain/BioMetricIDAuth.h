#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloKeychain/BiometricType.h"
#include "VexloKeychain/LocalAuthenticationContext.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// Asks the rider to prove presence before a stored password is used: a finger on the machine's
/// reader (fprintd) or the account's password (polkit), as `LocalAuthenticationContext` says.
/// A small value: copies share one context.
/// Thread contract: any thread. `canEvaluatePolicy` and `biometricType` answer on the caller's
/// thread from what the bus last said (none until then). `authenticateUser` answers a success on
/// the main queue and a failure on the bus thread; without a usable policy it answers "Touch ID
/// not available" at once, on the caller's thread, before returning.
class VEXLOKEYCHAIN_EXPORT BioMetricIDAuth {
public:
    /// polkit's action of the program, installed with it (`auth_self`: the account's own password).
    static constexpr std::string_view policyAction = "com.vexlo.VexloDezedoz.authenticate";

    /// A context with a reuse duration of 180 s; the prompt's reason is "main_login_button_text".
    BioMetricIDAuth();

    bool canEvaluatePolicy() const;
    /// none without a usable policy; otherwise what the context's reader offers.
    BiometricType biometricType() const;
    /// The completion gets none on success, else the text of the failure:
    /// authenticationFailed "There was a problem verifying your identity.", userCancel "You
    /// pressed cancel.", userFallback "You pressed password.", biometryNotAvailable "Face
    /// ID/Touch ID is not available.", biometryNotEnrolled "Face ID/Touch ID is not set up.",
    /// biometryLockout "Face ID/Touch ID is locked.", anything else "Face ID/Touch ID may not
    /// be configured".
    void authenticateUser(std::function<void(std::optional<std::string>)> completion) const;
    /// The bus's answers as they arrive (see `LocalAuthenticationContext::answers`).
    Reactive::AnyPublisher<DeviceOwnerAnswers, Reactive::Never> answers() const { return m_context->answers(); }

    /// Shared by copies, as the platform's context object is.
    const std::shared_ptr<LocalAuthenticationContext>& context() const { return m_context; }
    const std::string& loginReason() const { return m_loginReason; }

private:
    std::shared_ptr<LocalAuthenticationContext> m_context;
    std::string m_loginReason;
};

/// The failure text of `authenticateUser` for an evaluation's error.
VEXLOKEYCHAIN_EXPORT std::string authenticationFailureText(const std::optional<LocalAuthenticationError>& error);

/// The process's one authenticator, made on first use; its context authorises password reads.
VEXLOKEYCHAIN_EXPORT const BioMetricIDAuth& sharedBioMetricIDAuth();

} // namespace VexloKeychain
