#include "Shell/StartAppUseCase.h"

#include <utility>

#include "Containers/AppContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "Reactive/WhileAlive.h"

namespace VexloShell {

using VexloContainers::StartUpError;
using Chain = Reactive::AnyPublisher<Reactive::Void, StartUpError>;

StartAppUseCase::StartAppUseCase(const std::shared_ptr<VexloContainers::AppContainer>& appContainer,
                                 Dispatch::Scheduler* main)
    : m_appContainer(appContainer), m_main(main ? main : &Dispatch::DispatchQueue::main())
{
    if (appContainer) {
        if (auto users = appContainer->getUseCasesContainer()->getUserUseCasesContainer()) {
            m_refreshTokenUseCase = users->getRefreshTokenUseCase();
        }
    }
}

StartAppUseCase::~StartAppUseCase()
{
    LogCentral::Logger::debug("Deinit StartAppUseCase", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void StartAppUseCase::execute(Completion completion, Failure failure)
{
    m_failure = std::move(failure);
    refreshToken(Reactive::whileAlive(weak_from_this(), [completion = std::move(completion)](StartAppUseCase& self) {
        self.executePostProcess(completion);
    }));
}

void StartAppUseCase::refreshToken(Completion completion)
{
    if (!m_refreshTokenUseCase) {
        fail(StartUpError{"The session has no tokens to refresh", true}, "refreshToken(completition:)");
        return;
    }
    // A refresh that never answers is a failure too, which keeps the session: the rider is
    // offered a retry rather than left waiting.
    m_refreshTokenUseCase->execute()
        .first()
        .timeout(timeLimit, *m_main,
                 [] {
                     return StartUpError{"The token refresh timed out", false};
                 })
        .receiveOn(*m_main)
        .sink(
            [self = shared_from_this()](const Reactive::Completion<StartUpError>& end) {
                if (end.isFailure()) {
                    self->fail(end.error(), "refreshToken(completition:)");
                }
            },
            [completion = std::move(completion)](const Reactive::Void&) {
                if (completion) {
                    completion();
                }
            })
        .store(m_subscribers);
}

void StartAppUseCase::executePostProcess(Completion completion)
{
    auto container = m_appContainer.lock();
    auto users = container ? container->getUseCasesContainer()->getUserUseCasesContainer() : nullptr;
    auto profile = users ? users->getGetProfileUseCase() : nullptr;
    auto instructors = profile ? container->getUseCasesContainer()->getInstructorsUseCase() : nullptr;
    if (!profile || !instructors) {
        fail(StartUpError{"The session's use cases are not available", true}, "executePostProcess(completition:)");
        return;
    }

    // Only a session that cannot go on (refused tokens) signs the rider out; a network failure,
    // a service error or an answer that cannot be read leaves the session as it is.
    Chain chain = profile->execute()
                      .flatMap([instructors](const Reactive::Void&) { return instructors->execute(); })
                      // The instructors are stored on the background context's queue; the removal's
                      // use cases read the rider on the main context, which must not be waited for
                      // from that queue (the main thread may be waiting for it in turn).
                      .receiveOn(*m_main)
                      .flatMap([weakContainer = m_appContainer](const Reactive::Void&) -> Chain {
                          // The activity use cases are reached only now, with the session as it is.
                          auto current = weakContainer.lock();
                          auto removal =
                              current ? current->getUseCasesContainer()->getRemoveActivitiesUpdatedUseCase() : nullptr;
                          if (!removal) {
                              return Reactive::Fail<Reactive::Void, StartUpError>(
                                  StartUpError{"The activity use cases are not available", true});
                          }
                          return removal->execute();
                      });
    chain.first()
        .timeout(timeLimit, *m_main,
                 [] {
                     return StartUpError{"The start-up did not finish in time", false};
                 })
        .receiveOn(*m_main)
        .sink(Reactive::whileAlive(weak_from_this(),
                                   [](StartAppUseCase& self, const Reactive::Completion<StartUpError>& end) {
                                       if (end.isFailure()) {
                                           self.fail(end.error(), "executePostProcess(completition:)");
                                       } else {
                                           LogCentral::Logger::debug("Finished", __FILE__, "start",
                                                                     LogCentral::GenericLogIdentifier);
                                       }
                                   }),
              [completion = std::move(completion)](const Reactive::Void&) {
                  if (completion) {
                      completion();
                  }
              })
        .store(m_subscribers);
}

void StartAppUseCase::fail(const StartUpError& error, const char* function)
{
    if (error.authentication) {
        logoutAfterFailure();
    }
    LogCentral::Logger::error(error.description, __FILE__, function, LogCentral::GenericLogIdentifier);
    if (auto failure = std::exchange(m_failure, nullptr)) {
        failure(error);
    }
}

void StartAppUseCase::logoutAfterFailure()
{
    auto container = m_appContainer.lock();
    auto users = container ? container->getUseCasesContainer()->getUserUseCasesContainer() : nullptr;
    m_logoutUseCase = users ? users->getLogoutUseCase() : nullptr;
    if (m_logoutUseCase) {
        m_logoutUseCase->execute();
    }
}

} // namespace VexloShell
