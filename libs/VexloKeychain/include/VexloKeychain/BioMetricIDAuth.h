#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// The local authentication context that keychain reads share. This platform offers no
/// device-owner authentication to programs, so it can evaluate no policy; it keeps the
/// reuse duration the keychain sets.
/// Thread contract: any thread.
class VEXLOKEYCHAIN_EXPORT LocalAuthenticationContext {
public:
    explicit LocalAuthenticationContext(double reuseDurationSeconds) : m_reuseDuration(reuseDurationSeconds) {}

    void setTouchIDAuthenticationAllowableReuseDuration(double seconds) { m_reuseDuration.store(seconds); }
    double touchIDAuthenticationAllowableReuseDuration() const { return m_reuseDuration.load(); }
    /// No biometric sensor and no device-password policy reaches a program here.
    bool canEvaluateDeviceOwnerPolicy() const { return false; }

private:
    std::atomic<double> m_reuseDuration;
};

/// Which biometric method the machine offers.
enum class BiometricType { none, touchID, faceID };

/// Asks the rider to prove presence before a stored password is used. On this platform there
/// is no biometric or device-owner authentication, so it always reports none and refuses.
/// Thread contract: any thread; `authenticateUser` answers on the caller's thread.
class VEXLOKEYCHAIN_EXPORT BioMetricIDAuth {
public:
    /// A context with a reuse duration of 180 s; the prompt's reason is "main_login_button_text".
    BioMetricIDAuth();

    bool canEvaluatePolicy() const;
    BiometricType biometricType() const;
    /// Without a usable policy: the completion gets "Touch ID not available" at once.
    void authenticateUser(const std::function<void(std::optional<std::string>)>& completion) const;

    /// Shared by copies, as the platform's context object is.
    const std::shared_ptr<LocalAuthenticationContext>& context() const { return m_context; }
    const std::string& loginReason() const { return m_loginReason; }

private:
    std::shared_ptr<LocalAuthenticationContext> m_context;
    std::string m_loginReason;
};

/// The process's one authenticator, made on first use; its context authorises password reads.
VEXLOKEYCHAIN_EXPORT const BioMetricIDAuth& sharedBioMetricIDAuth();

} // namespace VexloKeychain
