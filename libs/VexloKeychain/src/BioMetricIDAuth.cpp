/*
 * Checks whether the device owner can be verified, runs that verification and turns its failures
 * into texts for the user. `authenticateUser` asks the shared context first, then passes the
 * caller's completion along with the request; none means success, a text means failure. The thread
 * of the completion depends on the outcome: success is queued on the main queue, while failures
 * arrive directly.
 */
#include "VexloKeychain/BioMetricIDAuth.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"

namespace VexloKeychain {

BioMetricIDAuth::BioMetricIDAuth()
    : m_context(std::make_shared<LocalAuthenticationContext>(180.0)), m_loginReason("main_login_button_text")
{}

bool BioMetricIDAuth::canEvaluatePolicy() const
{
    return m_context->canEvaluateDeviceOwnerPolicy();
}

BiometricType BioMetricIDAuth::biometricType() const
{
    if (!canEvaluatePolicy()) {
        // Without a usable policy the context's own type is not consulted, so callers see none.
        return BiometricType::none;
    }
    return m_context->biometryType();
}

void BioMetricIDAuth::authenticateUser(std::function<void(std::optional<std::string>)> completion) const
{
    if (!canEvaluatePolicy()) {
        if (completion) {
            // Runs before `authenticateUser` returns, on the caller's own thread.
            completion(std::string("Touch ID not available"));
        }
        return;
    }
    m_context->evaluatePolicy(m_loginReason,
                              [completion = std::move(completion)](std::optional<LocalAuthenticationError> error) {
                                  // Calling an empty `std::function` throws, so a caller that
                                  // passed none is let through here.
                                  if (!completion) {
                                      return;
                                  }
                                  if (!error) {
                                      Dispatch::DispatchQueue::main().async([completion] { completion(std::nullopt); });
                                      return;
                                  }
                                  // Failures reach the caller on the reply's own thread.
                                  completion(authenticationFailureText(error));
                              });
}

std::string authenticationFailureText(const std::optional<LocalAuthenticationError>& error)
{
    using Code = LocalAuthenticationError::Code;
    // A missing error is treated as `other`, so it gets the general text after the switch.
    switch (error ? error->code : Code::other) {
    case Code::authenticationFailed:
        return "There was a problem verifying your identity.";
    case Code::userCancel:
        return "You pressed cancel.";
    case Code::userFallback:
        return "You pressed password.";
    case Code::biometryNotAvailable:
        return "Face ID/Touch ID is not available.";
    case Code::biometryNotEnrolled:
        return "Face ID/Touch ID is not set up.";
    case Code::biometryLockout:
        return "Face ID/Touch ID is locked.";
    case Code::other:
        break;
    }
    return "Face ID/Touch ID may not be configured";
}

const BioMetricIDAuth& sharedBioMetricIDAuth()
{
    // Built on the first call, thread-safely, so all users of this function share one context.
    static const BioMetricIDAuth shared;
    return shared;
}

} // namespace VexloKeychain
