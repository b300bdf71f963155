#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "VexloHttpFetcher/Error.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloApiUser {
class ClientLoginUserType;
}
namespace VexloKeychain {
class KeychainController;
}

namespace VexloDomain {

class AuthenticationType;

/// The signed-in session's access token, as every client of the rider sends it (see
/// `AuthorisedFetcher`). The rule:
///
/// - a stored token that has expired, or expires within `margin` (at most half the token's own
///   life, so a short-lived token is not renewed before every request), is renewed before it is
///   sent; one that cannot be read is renewed too;
/// - a token the service answered 401 is renewed once (`accessToken(replacing:)`), unless the
///   stored one is already another;
/// - one renewal at a time: every request that needs one meanwhile waits for the same answer of
///   the identity server, so racing requests make one refresh;
/// - a renewal counts once both new tokens are in the keychain; a refusal of the keychain is a
///   failed renewal, and the old tokens stay there;
/// - the identity server refusing the refresh token (400 or 401) ends the session: `endSession`
///   runs on the main queue (once per refusal) and the request fails with
///   `ClientError::badRefreshToken`; the same refresh token is not offered again;
/// - a renewal that fails in transport, or gets no answer within `refreshTimeout`, fails the
///   request with that transport error (a timeout: `URLError::timedOut`) and signs nobody out.
///
/// Without a stored access token (signed out) a request goes as it is; without a refresh token
/// the stored access token goes as it is and the service decides.
/// Thread contract: any thread. Answers come on the thread that settled them: at once on the
/// caller's when nothing is renewed, else on the HTTP client's delivery thread, the keychain's
/// writer or `main` (the timeout). Hold it by shared_ptr; it must outlive the keychain
/// controller's manager only as long as a renewal runs (the program's context owns both).
class TokenRefresher final : public std::enable_shared_from_this<TokenRefresher> {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    /// The access token to send; none while signed out.
    using Token = std::optional<std::string>;

    struct Dependencies {
        /// The stored tokens and user name, read at each request.
        std::shared_ptr<const AuthenticationType> authentication;
        /// The identity server's refresh grant.
        std::shared_ptr<const VexloApiUser::ClientLoginUserType> identity;
        /// Where the renewed tokens are written.
        std::shared_ptr<VexloKeychain::KeychainController> keychainController;
        /// Signs the rider out (the logout use case); called on the main queue.
        std::function<void()> endSession;
        /// The time tokens are checked against; null: the system clock.
        WallClock now;
    };

    /// A token is renewed this long before it expires (or sooner for a short-lived one).
    static constexpr std::chrono::seconds margin{60};
    /// How long the identity server may take to answer a refresh, counted on `main`.
    static constexpr std::chrono::seconds refreshTimeout{20};

    TokenRefresher(Dependencies dependencies, Dispatch::Scheduler& main);
    ~TokenRefresher();
    TokenRefresher(const TokenRefresher&) = delete;
    TokenRefresher& operator=(const TokenRefresher&) = delete;

    /// The token to send now: the stored one while it is good for more than the margin, else the
    /// one a renewal gives (one value, then finished; or the renewal's failure).
    [[nodiscard]] Reactive::AnyPublisher<Token, VexloHttpFetcher::Error> accessToken();
    /// The token to send again after the service answered 401 to `rejected`: the stored one when
    /// it is already another, else a renewed one. Equal to `rejected` when nothing can renew it.
    [[nodiscard]] Reactive::AnyPublisher<Token, VexloHttpFetcher::Error> accessToken(const std::string& rejected);

    /// Stops for good: the running renewal is cancelled and later requests go as they are. For
    /// the owner that goes while requests may still run (the session's parts go with it).
    void close();

    /// Whether `token` must be renewed before it is sent at `now`: expired, within the margin, or
    /// unreadable (no expiry).
    [[nodiscard]] static bool needsRenewal(std::string_view token, std::chrono::system_clock::time_point now);

private:
    struct Renewal;

    /// The running renewal, or a new one of the stored tokens; called with the lock held.
    Reactive::AnyPublisher<Token, VexloHttpFetcher::Error> renew(const std::string& access);
    /// Ends the renewal: later requests read the stored tokens again.
    void renewed(const std::shared_ptr<Renewal>& renewal);

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    /// Recursive: a renewal that fails at once settles inside `renew`, under the lock.
    std::recursive_mutex m_mutex;
    /// The renewal under way, shared by every request that waits for it.
    std::shared_ptr<Renewal> m_renewal;
    /// The last renewal's work, kept until the next starts (it may end inside its own callback).
    std::shared_ptr<Renewal> m_lastRenewal;
    /// The refresh token the identity server refused: not offered again.
    std::optional<std::string> m_refused;
    bool m_closed = false;
};

} // namespace VexloDomain
