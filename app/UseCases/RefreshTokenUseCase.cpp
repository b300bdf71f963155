#include "UseCases/RefreshTokenUseCase.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Domain/UserService.h"
#include "Reactive/Just.h"
#include "UseCases/SessionContext.h"
#include "VexloApiUser/ClientLoginUserType.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloApiUser/UserClient.h"
#include "VexloHttpFetcher/ClientError.h"

namespace VexloUseCases {
namespace {

using VexloDomain::BasicAlertError;

BasicAlertError alertError(const VexloApiUser::Error& error)
{
    const auto* client = error.as<VexloHttpFetcher::ClientError>();
    return client && client->kind() == VexloHttpFetcher::ClientError::Case::noReachability
               ? BasicAlertError::noReachability
               : BasicAlertError::genericError;
}

} // namespace

std::shared_ptr<RefreshTokenUseCaseImpl> RefreshTokenUseCaseImpl::make(SessionContext& appContext)
{
    auto accessToken = appContext.getAccesstoken();
    auto refreshToken = appContext.getRefreshToken();
    auto username = appContext.username();
    if (!accessToken || !refreshToken || !username) {
        return nullptr;
    }
    return std::make_shared<RefreshTokenUseCaseImpl>(std::move(*accessToken), std::move(*refreshToken),
                                                     std::move(*username), appContext.keychainController(),
                                                     appContext.userClient());
}

RefreshTokenUseCaseImpl::RefreshTokenUseCaseImpl(std::string accessToken, std::string refreshToken,
                                                 std::string username,
                                                 std::shared_ptr<VexloKeychain::KeychainController> keychainController,
                                                 std::shared_ptr<const VexloApiUser::ClientLoginUserType> client,
                                                 Clock now)
    : m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken)), m_username(std::move(username)),
      m_keychainController(std::move(keychainController)), m_client(std::move(client)),
      m_now(clockOrSystem(std::move(now)))
{}

Reactive::AnyPublisher<Reactive::Void, BasicAlertError> RefreshTokenUseCaseImpl::execute()
{
    const auto expired = VexloApiUser::TokenHelper::isExpired(
        m_accessToken, std::chrono::time_point_cast<std::chrono::system_clock::duration>(m_now()));
    if (!expired || !*expired) {
        // Still valid, or unreadable (which counts as valid): nothing to ask. The publisher
        // finishes so that a caller waiting for the end goes on.
        return Reactive::Just(Reactive::Void{}).setFailureType<BasicAlertError>();
    }
    auto& main = Dispatch::DispatchQueue::main();
    return m_client->refreshToken(m_username, m_accessToken, m_refreshToken)
        .mapError(alertError)
        .receiveOn(main)
        .timeout(refreshTimeout, main, [] { return BasicAlertError::genericError; })
        .flatMap([keychain = m_keychainController, &main](const VexloApiUser::LoginDataDTO& tokens) {
            // Saved even when the asker has gone: the service has already replaced the old ones.
            // Tokens the keychain refused are a failed refresh: the next run would not find them.
            return VexloDomain::UserService::saveTokens(keychain, tokens)
                .mapError([](const VexloKeychain::SecureStoreError&) { return BasicAlertError::genericError; })
                .receiveOn(main);
        });
}

} // namespace VexloUseCases
