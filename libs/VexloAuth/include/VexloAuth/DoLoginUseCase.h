#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloAuth/LoginService.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// The sign-in the login form and the re-login button run.
class VEXLOAUTH_EXPORT DoLoginUseCase {
public:
    virtual ~DoLoginUseCase() = default;
    /// `loading(true)` at once; later, on the main queue, `typeOfAlert` with the alert of a
    /// failure, then `loading(false)`.
    virtual void execute(std::function<void(LoginAlertsBuilder)> typeOfAlert, std::function<void(bool)> loading) = 0;
};

/// Keeps itself alive until its sign-in ends, so the caller may drop it after `execute`.
/// Thread contract: main thread.
class VEXLOAUTH_EXPORT DoLoginUseCaseImpl final : public DoLoginUseCase,
                                                  public std::enable_shared_from_this<DoLoginUseCaseImpl> {
public:
    DoLoginUseCaseImpl(std::shared_ptr<LoginServiceType> loginService, std::string username, std::string password,
                       std::optional<Reactive::AnyCancellable> subscriber = std::nullopt);

    void execute(std::function<void(LoginAlertsBuilder)> typeOfAlert, std::function<void(bool)> loading) override;

private:
    std::shared_ptr<LoginServiceType> m_loginService;
    std::string m_username;
    std::string m_password;
    std::optional<Reactive::AnyCancellable> m_subscriber;
};

} // namespace VexloAuth
