/*
 * Answers whether a password exists for a username by passing the question to a use case freshly
 * resolved from the container.
 */
#include "VexloAuth/AuthViewModel.h"

#include "VexloAuth/AuthContainer.h"

namespace VexloAuth {

void AuthViewModel::existPassword(const std::string& username, std::function<void(bool)> completion) const
{
    m_container->resolveGetExistPasswordUserCase(username)->execute(std::move(completion));
}

} // namespace VexloAuth
