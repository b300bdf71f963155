#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloApiUser/Error.h"
#include "VexloAuth/SaveTokensOnStorage.h"
#include "VexloAuth/UserRemoteApi.h"
#include "VexloAuth/VexloAuthExport.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloAuth {

/// Renews the stored tokens.
class VEXLOAUTH_EXPORT GetRefreshTokenUseCase {
public:
    using Completion = std::function<void(std::optional<VexloApiUser::Error>)>;
    virtual ~GetRefreshTokenUseCase() = default;
    /// Starts a refresh and returns at once; `completion` (on the main queue) gets none when the
    /// new tokens are stored, or why the refresh failed: the identity server's refusal, a
    /// transport failure, or `URLError::timedOut` when no answer came in time.
    virtual void getRefreshToken(Completion completion = {}) = 0;
};

/// The session's one renewal of the access token `rejected`: one value once the new tokens are
/// stored, else why it failed. A renewal under way is shared by every asker, so a refresh is
/// never sent twice.
using TokenRenewal =
    std::function<Reactive::AnyPublisher<Reactive::Void, VexloApiUser::Error>(const std::string& rejected)>;

/// Renews the tokens captured when it was made: through the session's `renewal` when one is
/// given (the program always gives it), else with a refresh of its own. A second call cancels a
/// refresh still running. Keeps itself alive until its refresh ends.
/// Thread contract: main thread.
class VEXLOAUTH_EXPORT GetRefreshTokenUseCaseImpl final
    : public GetRefreshTokenUseCase,
      public std::enable_shared_from_this<GetRefreshTokenUseCaseImpl> {
public:
    /// How long a refresh may take before it counts as failed.
    static constexpr std::chrono::seconds timeoutInterval{30};

    GetRefreshTokenUseCaseImpl(std::shared_ptr<UserRemoteApi> userRemoteApi, std::string username,
                               std::string accessToken, std::string refreshToken,
                               std::shared_ptr<SaveTokensOnStorage> storage,
                               std::optional<Reactive::AnyCancellable> subscriber = std::nullopt,
                               TokenRenewal renewal = {});

    void getRefreshToken(Completion completion = {}) override;

    const std::string& accessToken() const { return m_accessToken; }
    const std::string& refreshToken() const { return m_refreshToken; }

private:
    std::shared_ptr<UserRemoteApi> m_userRemoteApi;
    std::string m_username;
    std::string m_accessToken;
    std::string m_refreshToken;
    std::shared_ptr<SaveTokensOnStorage> m_storage;
    std::optional<Reactive::AnyCancellable> m_subscriber;
    TokenRenewal m_renewal;
    std::uint64_t m_generation = 0; // which request `m_subscriber` belongs to
};

} // namespace VexloAuth
