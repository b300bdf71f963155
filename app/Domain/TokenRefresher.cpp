#include "Domain/TokenRefresher.h"

#include <algorithm>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/UserService.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "Reactive/Future.h"
#include "Reactive/Just.h"
#include "Reactive/WhileAlive.h"
#include "VexloApiUser/ClientLoginUserType.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloHttpFetcher/ClientError.h"
#include "VexloHttpFetcher/HTTPError.h"
#include "VexloHttpFetcher/URLError.h"

namespace VexloDomain {

using Token = TokenRefresher::Token;
using VexloHttpFetcher::ClientError;
using VexloHttpFetcher::URLError;
using FetchError = VexloHttpFetcher::Error;

namespace {

constexpr const char* renewFunction = "renew(access:)";

std::optional<std::string> stored(std::optional<std::string> token)
{
    // The sign-out stores empty tokens before it removes them: an empty one is none.
    if (token && token->empty()) {
        return std::nullopt;
    }
    return token;
}

/// A failed renewal as the request reports it, and whether the identity server refused it.
struct Failure {
    FetchError error;
    bool refused = false;
};

Failure failureOf(const VexloApiUser::Error& error)
{
    if (const auto* status = error.as<VexloHttpFetcher::HTTPError>();
        status != nullptr && (status->statusCode() == 400 || status->statusCode() == 401)) {
        // invalid_grant and its kin: the refresh token is over.
        return {ClientError::badRefreshToken(), true};
    }
    if (const auto* transport = error.as<FetchError>()) {
        return {*transport};
    }
    // A reply that failed the signature check, or a missing setting: no renewed token, but not a
    // refusal of the session either.
    return {URLError{URLError::Code::badServerResponse, error.localizedDescription(), ""}};
}

} // namespace

/// One renewal: its answer, replayed to every request that waits for it, and its work.
struct TokenRefresher::Renewal {
    std::optional<Reactive::AnyPublisher<std::string, FetchError>> answer;
    Reactive::Future<std::string, FetchError>::Promise promise;
    Reactive::AnyCancellable work;
};

TokenRefresher::TokenRefresher(Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main)
{
    if (!m_dependencies.now) {
        m_dependencies.now = [] { return std::chrono::system_clock::now(); };
    }
}

TokenRefresher::~TokenRefresher()
{
    close();
}

void TokenRefresher::close()
{
    std::shared_ptr<Renewal> running;
    std::shared_ptr<Renewal> last;
    {
        const std::scoped_lock lock(m_mutex);
        m_closed = true;
        running = std::exchange(m_renewal, nullptr);
        last = std::exchange(m_lastRenewal, nullptr);
    }
    // Outside the lock: a cancelled renewal's work may be in its own callback on another thread.
    for (const auto& renewal : {running, last}) {
        if (renewal) {
            renewal->work.cancel();
        }
    }
    if (running && running->promise) {
        // The requests that wait for it end instead of waiting for ever.
        running->promise(std::unexpected(FetchError(URLError{URLError::Code::cancelled, "the session closed", ""})));
    }
}

bool TokenRefresher::needsRenewal(std::string_view token, std::chrono::system_clock::time_point now)
{
    const auto claims = VexloApiUser::TokenHelper::payload(token);
    if (!claims || !claims->expiration) {
        return true;
    }
    const std::chrono::sys_seconds expiry{std::chrono::seconds(*claims->expiration)};
    auto within = std::chrono::duration_cast<std::chrono::seconds>(margin);
    if (claims->issueAt && *claims->issueAt < *claims->expiration) {
        within = std::min(within, std::chrono::seconds((*claims->expiration - *claims->issueAt) / 2));
    }
    return expiry - now <= within;
}

Reactive::AnyPublisher<Token, FetchError> TokenRefresher::accessToken()
{
    const std::scoped_lock lock(m_mutex);
    if (m_closed) {
        return Reactive::Just(Token()).setFailureType<FetchError>();
    }
    const auto access = stored(m_dependencies.authentication->getAccesstoken());
    if (m_renewal || (access && needsRenewal(*access, m_dependencies.now()))) {
        return renew(access.value_or(std::string()));
    }
    return Reactive::Just(access).setFailureType<FetchError>();
}

Reactive::AnyPublisher<Token, FetchError> TokenRefresher::accessToken(const std::string& rejected)
{
    const std::scoped_lock lock(m_mutex);
    if (m_closed) {
        return Reactive::Just(Token()).setFailureType<FetchError>();
    }
    const auto access = stored(m_dependencies.authentication->getAccesstoken());
    if (!m_renewal && (!access || *access != rejected)) {
        // Renewed by another request meanwhile, or signed out.
        return Reactive::Just(access).setFailureType<FetchError>();
    }
    return renew(rejected);
}

Reactive::AnyPublisher<Token, FetchError> TokenRefresher::renew(const std::string& access)
{
    const auto toToken = [](const std::string& token) { return Token(token); };
    if (m_renewal) {
        return m_renewal->answer->map(toToken);
    }
    const auto refresh = stored(m_dependencies.authentication->getRefreshToken());
    if (!refresh || access.empty()) {
        // Nothing to renew it with: the service judges the token it has.
        return Reactive::Just(access.empty() ? Token() : Token(access)).setFailureType<FetchError>();
    }
    if (m_refused == refresh) {
        return Reactive::Fail<Token, FetchError>(ClientError::badRefreshToken());
    }
    auto renewal = std::make_shared<Renewal>();
    m_renewal = renewal;
    m_lastRenewal.reset();
    const std::weak_ptr<TokenRefresher> weak = weak_from_this();
    const auto keychain = m_dependencies.keychainController;
    auto& main = m_main;
    const auto endSession = m_dependencies.endSession;
    const auto refused = *refresh;
    renewal->answer = Reactive::Future<std::string, FetchError>([&](auto promise) {
        renewal->promise = promise;
        // The renewal holds this work, so the work holds it weakly.
        const auto settle = [weak, ended = std::weak_ptr<Renewal>(renewal),
                             promise](std::expected<std::string, FetchError> outcome) {
            Reactive::whileAlive(weak, [&ended](TokenRefresher& self) {
                // The renewal itself is read once, to be told apart from a later one.
                if (const auto running = ended.lock()) {
                    self.renewed(running);
                }
            })();
            promise(std::move(outcome));
        };
        renewal->work =
            m_dependencies.identity
                ->refreshToken(m_dependencies.authentication->username().value_or(""), access, *refresh)
                .timeout(refreshTimeout, main,
                         [] {
                             return VexloApiUser::Error(
                                 URLError{URLError::Code::timedOut, "the identity server did not answer in time", ""});
                         })
                .flatMap([keychain](const VexloApiUser::LoginDataDTO& tokens) {
                    // The renewal counts once both tokens are kept: a token the keychain refused
                    // would be gone at the next start.
                    return UserService::saveTokens(keychain, tokens)
                        .mapError([](const VexloKeychain::SecureStoreError& refusal) {
                            return VexloApiUser::Error(
                                URLError{URLError::Code::unknown,
                                         "the renewed tokens could not be kept: " + refusal.errorDescription(), ""});
                        })
                        .map([renewed = tokens.accessToken](const Reactive::Void&) { return renewed; });
                })
                .sink(
                    [settle, weak, &main, endSession, refused](const Reactive::Completion<VexloApiUser::Error>& end) {
                        if (!end.isFailure()) {
                            // Settled by its value already; an answer without one is no renewal.
                            settle(std::unexpected(FetchError(
                                URLError{URLError::Code::badServerResponse, "no tokens in the answer", ""})));
                            return;
                        }
                        const auto failure = failureOf(end.error());
                        LogCentral::Logger::error(
                            [failure] {
                                return "The session's tokens were not renewed: " + failure.error.localizedDescription();
                            },
                            __FILE__, renewFunction, LogCentral::GenericLogIdentifier);
                        if (failure.refused) {
                            Reactive::whileAlive(weak, [&refused](TokenRefresher& self) {
                                const std::scoped_lock lock(self.m_mutex);
                                self.m_refused = refused;
                            })();
                            if (endSession) {
                                main.schedule([endSession] { endSession(); });
                            }
                        }
                        settle(std::unexpected(failure.error));
                    },
                    [settle](const std::string& renewed) { settle(renewed); });
    });
    return renewal->answer->map(toToken);
}

void TokenRefresher::renewed(const std::shared_ptr<Renewal>& renewal)
{
    const std::scoped_lock lock(m_mutex);
    if (m_renewal == renewal) {
        m_renewal.reset();
        m_lastRenewal = renewal;
    }
}

} // namespace VexloDomain
