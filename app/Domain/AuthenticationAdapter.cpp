/*
 * Answers each question about the session by asking the referenced authentication object at the
 * time of the call, so nothing is kept here.
 */
#include "Domain/AuthenticationAdapter.h"

#include "VexloAuth/Authentication.h"

namespace VexloDomain {

std::optional<std::string> AuthenticationAdapter::getAccesstoken() const
{
    return m_authentication.getAccesstoken();
}

std::optional<std::string> AuthenticationAdapter::getRefreshToken() const
{
    return m_authentication.getRefreshToken();
}

std::optional<std::string> AuthenticationAdapter::username() const
{
    return m_authentication.username();
}

} // namespace VexloDomain
