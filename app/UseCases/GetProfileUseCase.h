#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Domain/ProfileError.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloDomain {
class GetProfileService;
} // namespace VexloDomain

namespace VexloUseCases {

class SessionContext;

/// Downloads the signed-in rider's profile and stores it as the rider's record, marked signed
/// in. Thread contract: the main thread; results are delivered on `main`, the scheduler given.
class GetProfileUseCase {
public:
    virtual ~GetProfileUseCase() = default;
    /// The stored record, as an object of the main context; or the first error.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::User>, VexloDomain::ProfileError>
    execute() = 0;
    /// Runs execute() with its subscription in `storingIn` (replacing, so cancelling, what was
    /// there); a record lands in `user`, an error is dropped.
    virtual void execute(std::optional<Reactive::AnyCancellable>& storingIn) = 0;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The last record stored by execute(storingIn:).
    Reactive::Published<std::shared_ptr<VexloContainer::User>> user{objectWillChange, nullptr};
};

class GetProfileUseCaseImpl final : public GetProfileUseCase,
                                    public std::enable_shared_from_this<GetProfileUseCaseImpl> {
public:
    /// Over the session's user name and tokens of this moment; none when one is missing.
    /// The profile is written in the background context and handed on from the main one.
    static std::shared_ptr<GetProfileUseCaseImpl> make(SessionContext& appContext,
                                                       std::shared_ptr<VexloDomain::GetProfileService> service,
                                                       Dispatch::Scheduler& main);

    GetProfileUseCaseImpl(std::string username, std::string accessToken, std::string refreshToken,
                          std::shared_ptr<VexloDomain::GetProfileService> service,
                          std::shared_ptr<VexloContainer::ObjectContext> context,
                          std::shared_ptr<VexloContainer::ObjectContext> mainContext, Dispatch::Scheduler& main);

    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::User>, VexloDomain::ProfileError>
    execute() override;
    void execute(std::optional<Reactive::AnyCancellable>& storingIn) override;

private:
    std::string m_username;
    std::string m_accessToken;
    std::string m_refreshToken;
    std::shared_ptr<VexloDomain::GetProfileService> m_service;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
