#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Instructor;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDomain {
class AuthenticationType;
} // namespace VexloDomain
namespace VexloHttpFetcher {
class Client;
} // namespace VexloHttpFetcher

namespace VexloUseCases {

/// Downloads every instructor and stores them in the background context.
/// Thread contract: called on any thread; runs and publishes off it.
class GetInstructorsUseCase {
public:
    virtual ~GetInstructorsUseCase() = default;
    /// The stored instructors in the service's order, once saved; an empty list finishes too.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Instructor>>, UseCaseError>
    execute() = 0;
};

class GetInstructorsUseCaseImpl final : public GetInstructorsUseCase {
public:
    /// Over the session's tokens of this moment; none when one is missing. `client` must outlive it.
    static std::shared_ptr<GetInstructorsUseCaseImpl> make(const VexloDomain::AuthenticationType& authentication,
                                                           const VexloHttpFetcher::Client& client,
                                                           std::shared_ptr<VexloContainer::ObjectContext> context);

    GetInstructorsUseCaseImpl(std::string accessToken, std::string refreshToken, const VexloHttpFetcher::Client& client,
                              std::shared_ptr<VexloContainer::ObjectContext> context);

    [[nodiscard]] Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Instructor>>, UseCaseError>
    execute() override;

private:
    std::string m_accessToken;
    std::string m_refreshToken;
    const VexloHttpFetcher::Client* m_client;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
};

/// Reads one stored instructor. Thread contract: any thread; publishes on the context's queue.
class GetInstructorUseCase {
public:
    virtual ~GetInstructorUseCase() = default;
    /// The instructor with that identifier, or null when none is stored.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Instructor>, UseCaseError>
    execute(const VexloContainer::Uuid& uuid) = 0;
};

class GetInstructorUseCaseImpl final : public GetInstructorUseCase {
public:
    explicit GetInstructorUseCaseImpl(std::shared_ptr<VexloContainer::ObjectContext> context);

    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Instructor>, UseCaseError>
    execute(const VexloContainer::Uuid& uuid) override;

private:
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
};

} // namespace VexloUseCases
