#include "UseCases/GetActivityUseCase.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/ActivityMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/Activity.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/GetActivityUseCase";
using ActivityPtr = std::shared_ptr<VexloContainer::Activity>;
} // namespace

GetActivityUseCaseImpl::GetActivityUseCaseImpl(
    Foundation::Url url, std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
    ManagerStates& managerStates, Dispatch::Scheduler& main)
    : m_url(std::move(url)), m_apiRepository(std::move(apiRepository)), m_managerStates(&managerStates), m_main(&main)
{}

Reactive::AnyPublisher<ActivityPtr, UseCaseError>
GetActivityUseCaseImpl::executePublisher(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                         RegisterReferences reference)
{
    m_managerStates->update(VexloDezedozStates::loading(reference));
    return m_apiRepository->fetch(m_url)
        .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
        // The mapping and the save run on the context's own queue: the network's delivery thread
        // only hands the answer over, never waits for the queue (at the program's end that queue
        // no longer runs, and a delivery waiting for it kept the program from ending).
        .receiveOn(context->queue())
        // The address the document came from stays the activity's: were the ride removed from the
        // store meanwhile (the start-up's removal of uploaded rides), it comes back uploaded.
        .flatMap([context, url = m_url.absoluteString()](const VexloDezedozApi::ActivityDTO& record) {
            return VexloDomain::ActivityMapping::mapToActivity(record, context, url)
                .mapError([](const VexloDomain::MappingError& error) { return UseCaseErrors::from(error); });
        })
        .flatMap([context](const ActivityPtr& activity) {
            return VexloDomain::ObjectContextPublishers::saveObjectPublisher(context, activity)
                .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); });
        });
}

Reactive::AnyCancellable GetActivityUseCaseImpl::execute(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                                         RegisterReferences reference, UseCaseOutcome done)
{
    std::weak_ptr<GetActivityUseCaseImpl> weak = weak_from_this();
    return executePublisher(context, reference)
        .receiveOn(*m_main)
        .sink(Reactive::whileAlive(
                  weak,
                  [reference, done = std::move(done)](GetActivityUseCaseImpl& self,
                                                      const Reactive::Completion<UseCaseError>& completion) {
                      if (completion.isFailure()) {
                          self.m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                          UseCaseErrors::log(completion.error(), sourceFile, "execute(context:reference:)");
                      } else {
                          UseCaseErrors::debug("Finished", sourceFile, "execute(context:reference:)");
                      }
                      if (done) {
                          done(completion.isFailure() ? std::optional(completion.error()) : std::nullopt);
                      }
                  }),
              Reactive::whileAlive(weak, [reference](GetActivityUseCaseImpl& self, const ActivityPtr& activity) {
                  self.m_managerStates->update(VexloDezedozStates::loadedModel(reference, activity));
              }));
}

} // namespace VexloUseCases
