#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloApiUser {
class ClientLoginUserType;
}

namespace VexloAuth {

/// Sends a password reminder for one user name.
class VEXLOAUTH_EXPORT RememberPasswordUseCase {
public:
    virtual ~RememberPasswordUseCase() = default;
    /// Starts the request and returns; the completion runs at most once, on the main queue, with
    /// `rememberPasswordSent`, `loginFailCredentials` or `genericError`.
    virtual void execute(std::function<void(LoginAlertsBuilder)> completition) = 0;
};

/// Keeps itself alive until its request ends, so the caller may drop it after `execute`. A
/// second `execute` cancels the first request. The user name is sent unvalidated (the identity
/// client puts it into the path as one percent-encoded segment).
/// Thread contract: main thread. `client` must outlive the request.
class VEXLOAUTH_EXPORT RememberPasswordUseCaseImpl final
    : public RememberPasswordUseCase,
      public std::enable_shared_from_this<RememberPasswordUseCaseImpl> {
public:
    RememberPasswordUseCaseImpl(const VexloApiUser::ClientLoginUserType& client, std::string username);

    void execute(std::function<void(LoginAlertsBuilder)> completition) override;

private:
    const VexloApiUser::ClientLoginUserType* m_client;
    std::string m_username;
    std::optional<Reactive::AnyCancellable> m_subscriber;
};

} // namespace VexloAuth
