/*
 * Gives access to the stored tokens, clears the local session and reports the results of an
 * authorization sheet. Token reads and removal go through a keychain controller resolved from the
 * container on each call, so no token is cached here. The user id is the one piece of session
 * state held by this class. The authorization callbacks only write debug lines and change neither
 * the tokens nor the user id.
 */
#include "VexloAuth/Authentication.h"

#include <string>

#include "BundleIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloAuth {

namespace {

// The window an authorization's sheet would be shown over: nothing to hold here.
class EmptyPresentationAnchor final : public VexloApiUser::PresentationContextProviding {};

// Gives the code a readable name for the log. The failed case leaves the switch to share the final
// return with values outside the enumeration.
std::string codeName(VexloApiUser::WebAuthenticationSessionError::Code code)
{
    using Code = VexloApiUser::WebAuthenticationSessionError::Code;
    switch (code) {
    case Code::canceledLogin:
        return "canceledLogin";
    case Code::presentationContextNotProvided:
        return "presentationContextNotProvided";
    case Code::presentationContextInvalid:
        return "presentationContextInvalid";
    case Code::failed:
        break;
    }
    return "failed";
}

// The debug output: the logger at debug level.
void debugPrint(const std::string& line, std::string_view function)
{
    LogCentral::Logger::debug(line, __FILE__, function, bundleIdentifier);
}

} // namespace

// Only the address of the container is stored, so the container must outlive this object.
Authentication::Authentication(AuthContainer& container) : m_container(&container) {}

std::optional<std::string> Authentication::getAccesstoken() const
{
    return m_container->resolveKeychainController()->getAccesstoken();
}

std::optional<std::string> Authentication::getRefreshToken() const
{
    return m_container->resolveKeychainController()->getRefreshToken();
}

// The user id is cleared before the keychain is touched, so it is gone even when the keychain
// refuses to remove the credentials.
void Authentication::removeAll()
{
    m_userId.set(std::nullopt);
    // A refusal is logged by the controller.
    (void)m_container->resolveKeychainController()->removeCredentialsOnKeychain();
}

void Authentication::authorizationControllerDidCompleteWithAuthorization(const Authorization& authorization) const
{
    debugPrint("Authorization did complete", __func__);
    if (authorization.isPasswordCredential) {
        debugPrint("A password credential was received", __func__);
    }
}

void Authentication::authorizationControllerDidCompleteWithError(
    const VexloApiUser::WebAuthenticationSessionError& error) const
{
    debugPrint("Authorization failed: " + codeName(error.code) + " " + error.localizedDescription, __func__);
}

// Each call returns a new, empty object owned by the caller.
std::shared_ptr<VexloApiUser::PresentationContextProviding> Authentication::presentationAnchor() const
{
    return std::make_shared<EmptyPresentationAnchor>();
}

} // namespace VexloAuth
