#include "VexloAuth/Authentication.h"

#include "VexloAuth/AuthContainer.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloAuth {

Authentication::Authentication(AuthContainer& container) : m_container(&container) {}

std::optional<std::string> Authentication::getAccesstoken() const
{
    return m_container->resolveKeychainController()->getAccesstoken();
}

std::optional<std::string> Authentication::getRefreshToken() const
{
    return m_container->resolveKeychainController()->getRefreshToken();
}

void Authentication::removeAll()
{
    m_userId.set(std::nullopt);
    // A refusal is logged by the controller.
    (void)m_container->resolveKeychainController()->removeCredentialsOnKeychain();
}

} // namespace VexloAuth
