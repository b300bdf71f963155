#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Reactive/AnyCancellable.h"
#include "VexloApiUser/Error.h"
#include "VexloAuth/LogoutService.h"
#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/SecureStoreError.h"

namespace VexloAuth {

/// Signs the rider out: the identity server's logout first (with the tokens still stored),
/// then the local reset, whatever the server answered; `notificationLogoutSuccess` is posted
/// last, once the completion has run.
class VEXLOAUTH_EXPORT DoLogoutUserCase {
public:
    /// What did not go through (both none when everything did), and what stayed.
    struct Outcome {
        /// The identity server's refusal or silence (the local reset is done all the same).
        std::optional<VexloApiUser::Error> server;
        /// The keychain's refusal to remove the rider's tokens, password or key (a locked
        /// keyring): what it refused is still stored.
        std::optional<VexloKeychain::SecureStoreError> keychain;
        /// The rider's user name and password stay for the biometric re-login this machine offers.
        bool keptForReLogin = false;
    };
    using Completion = std::function<void(const Outcome&)>;
    virtual ~DoLogoutUserCase() = default;
    virtual void execute() = 0;
    /// `completition` runs on the main queue once the sign-out has ended.
    virtual void execute(Completion completition) = 0;
};

/// A server logout that takes longer than `timeoutInterval` counts as failed. Releasing the use
/// case while the server step is pending cancels it and resets the local session at once (the
/// completion is then not called).
/// Thread contract: main thread.
class VEXLOAUTH_EXPORT DoLogoutUserCaseImpl final : public DoLogoutUserCase {
public:
    static constexpr std::chrono::seconds timeoutInterval{15};

    explicit DoLogoutUserCaseImpl(std::shared_ptr<LogoutService> logoutService);
    ~DoLogoutUserCaseImpl() override;
    DoLogoutUserCaseImpl(const DoLogoutUserCaseImpl&) = delete;
    DoLogoutUserCaseImpl& operator=(const DoLogoutUserCaseImpl&) = delete;

    void execute() override;
    void execute(Completion completition) override;
    bool hasSubscriber() const { return m_subscriber.has_value(); }

private:
    struct Pending;
    std::shared_ptr<LogoutService> m_logoutService;
    std::shared_ptr<Pending> m_pending;
    std::optional<Reactive::AnyCancellable> m_subscriber;
};

} // namespace VexloAuth
