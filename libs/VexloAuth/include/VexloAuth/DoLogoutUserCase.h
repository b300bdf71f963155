#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Reactive/AnyCancellable.h"
#include "VexloApiUser/Error.h"
#include "VexloAuth/LogoutService.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// Signs the rider out: the identity server's logout first (with the tokens still stored),
/// then the local reset, whatever the server answered.
class VEXLOAUTH_EXPORT DoLogoutUserCase {
public:
    /// None when both steps went through; else the server step's failure (the local reset is
    /// done all the same).
    using Completion = std::function<void(std::optional<VexloApiUser::Error>)>;
    virtual ~DoLogoutUserCase() = default;
    virtual void execute() = 0;
    /// `completition` runs on the main queue once the sign-out has ended.
    virtual void execute(Completion completition) = 0;
};

/// A server logout that takes longer than `timeoutInterval` counts as failed. Releasing the use
/// case while the server step is pending cancels it and resets the local session at once.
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
