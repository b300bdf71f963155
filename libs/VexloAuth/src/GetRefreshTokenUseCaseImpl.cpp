/*
 * Renews the session's tokens and reports either an error or nothing. The work is done by an
 * injected renewal function if there is one, otherwise by the API's refresh request, whose new
 * tokens are saved to storage before success is reported. Both ways end in the same handler on the
 * main queue. The subscription keeps the use case alive during the request and is dropped one turn
 * after completion.
 */
#include <utility>

#include "BundleIdentifier.h"
#include "Dispatch/DispatchQueue.h"
#include "LogCentral/Logger.h"
#include "VexloAuth/GetRefreshTokenUseCase.h"
#include "VexloHttpFetcher/URLError.h"

namespace VexloAuth {

using VexloApiUser::Error;
using VexloApiUser::LoginDataDTO;

GetRefreshTokenUseCaseImpl::GetRefreshTokenUseCaseImpl(std::shared_ptr<UserRemoteApi> userRemoteApi,
                                                       std::string username, std::string accessToken,
                                                       std::string refreshToken,
                                                       std::shared_ptr<SaveTokensOnStorage> storage,
                                                       std::optional<Reactive::AnyCancellable> subscriber,
                                                       TokenRenewal renewal)
    : m_userRemoteApi(std::move(userRemoteApi)), m_username(std::move(username)), m_accessToken(std::move(accessToken)),
      m_refreshToken(std::move(refreshToken)), m_storage(std::move(storage)), m_subscriber(std::move(subscriber)),
      m_renewal(std::move(renewal))
{}

// Requires ownership by a shared_ptr, because shared_from_this() throws otherwise. The completion
// may be empty; it receives nullopt on success.
void GetRefreshTokenUseCaseImpl::getRefreshToken(Completion completion)
{
    auto self = shared_from_this();
    auto& main = Dispatch::DispatchQueue::main();
    // Replacing the subscription cancels a refresh still running.
    m_subscriber.reset();
    // Numbers this run, so that its delayed cleanup can tell whether a newer run has since taken
    // over m_subscriber.
    const auto generation = ++m_generation;
    // The two branches must have the same publisher type, which is why the API's login data is
    // reduced to Void. The timeout and the saving of tokens belong to the API branch alone; a
    // renewal function has to take care of both itself.
    auto renewed =
        m_renewal
            ? m_renewal(m_accessToken)
            : m_userRemoteApi->refresh(m_username, m_accessToken, m_refreshToken)
                  .timeout(timeoutInterval, main,
                           [] {
                               return Error(VexloHttpFetcher::URLError{
                                   VexloHttpFetcher::URLError::Code::timedOut, "no answer to the token refresh", {}});
                           })
                  .tryMap([storage = m_storage](const LoginDataDTO& loginData) -> std::expected<Reactive::Void, Error> {
                      // Tokens the keychain refused are no refresh: the caller hears of it.
                      if (auto saved = storage->saveTokens(loginData); !saved) {
                          return std::unexpected(Error(VexloApiUser::ErrorAuth::ErrorAccessTokenNotFound));
                      }
                      return Reactive::Void{};
                  });
    m_subscriber = std::move(renewed).receiveOn(main).sink(
        [self, completion, generation](const Reactive::Completion<Error>& outcome) {
            if (outcome.isFailure()) {
                LogCentral::Logger::error([&] { return outcome.error().localizedDescription(); }, __FILE__,
                                          "getRefreshToken()", bundleIdentifier);
            } else {
                LogCentral::Logger::debug("Get refresh token Finished", __FILE__, "getRefreshToken()",
                                          bundleIdentifier);
            }
            if (completion) {
                completion(outcome.isFailure() ? std::optional<Error>(outcome.error()) : std::nullopt);
            }
            // Postponed because releasing the subscription here could destroy the handler while it
            // is running. The completion may also start another refresh: if run 1 does so,
            // m_generation is 2 when this executes, the numbers differ and the new subscription is
            // kept.
            Dispatch::DispatchQueue::main().async([self, generation] {
                if (self->m_generation == generation) {
                    self->m_subscriber.reset();
                }
            });
        },
        [](const Reactive::Void&) {});
}

} // namespace VexloAuth
