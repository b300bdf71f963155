/*
 * Two use cases over stored instructors: one fills the store from the service, the other reads a
 * single record back by identifier without any request. The download runs as a chain of request,
 * mapping into the context and save, and the list is published only after the save succeeds.
 * Service and store errors are both turned into UseCaseError, so subscribers handle one type.
 */
#include "UseCases/InstructorUseCases.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationType.h"
#include "Domain/InstructorMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "Reactive/Just.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/Instructor.h"
#include "VexloDezedozApi/ClientOperations.h"

namespace VexloUseCases {
namespace {
using Instructors = std::vector<std::shared_ptr<VexloContainer::Instructor>>;

// A named function can be passed straight to mapError, so the save and the single read share one
// translation of store errors.
UseCaseError storeError(const VexloContainer::Error& error)
{
    return UseCaseErrors::from(error);
}
} // namespace

std::shared_ptr<GetInstructorsUseCaseImpl>
GetInstructorsUseCaseImpl::make(const VexloDomain::AuthenticationType& authentication,
                                const VexloHttpFetcher::Client& client,
                                std::shared_ptr<VexloContainer::ObjectContext> context)
{
    auto accessToken = authentication.getAccesstoken();
    auto refreshToken = authentication.getRefreshToken();
    // Both tokens go into the request, so if either is missing the caller receives null and must
    // check for it.
    if (!accessToken || !refreshToken) {
        return nullptr;
    }
    return std::make_shared<GetInstructorsUseCaseImpl>(std::move(*accessToken), std::move(*refreshToken), client,
                                                       std::move(context));
}

GetInstructorsUseCaseImpl::GetInstructorsUseCaseImpl(std::string accessToken, std::string refreshToken,
                                                     const VexloHttpFetcher::Client& client,
                                                     std::shared_ptr<VexloContainer::ObjectContext> context)
    : m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken)), m_client(&client),
      m_context(std::move(context))
{}

Reactive::AnyPublisher<Instructors, UseCaseError> GetInstructorsUseCaseImpl::execute()
{
    auto context = m_context;
    // The lambdas capture the context and not `this`, so the mapping and save do not need the use
    // case to stay alive. subscribeOn at the end of the chain makes the subscription, and with it
    // the start of the work, happen on the global queue instead of the caller's thread.
    return VexloDezedozApi::getInstructors(*m_client, m_accessToken, m_refreshToken)
        .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
        .flatMap([context](const VexloDezedozApi::InstructorListDTO& list)
                     -> Reactive::AnyPublisher<Instructors, UseCaseError> {
            if (list.instructors.empty()) {
                // Finishes, so the start-up that waits for it goes on.
                return Reactive::Just(Instructors{}).setFailureType<UseCaseError>();
            }
            // The mapping publisher has no failure of its own, so its error type is only widened
            // to match the save, which can fail. The empty branch above does the same, because
            // both returns must have one publisher type.
            return VexloDomain::InstructorMapping::toInstructors(list.instructors, context)
                .setFailureType<UseCaseError>()
                .flatMap([context](const Instructors& stored) {
                    return VexloDomain::ObjectContextPublishers::saveObjectsPublisher(context, stored)
                        .mapError(storeError);
                });
        })
        .subscribeOn(Dispatch::DispatchQueue::global());
}

GetInstructorUseCaseImpl::GetInstructorUseCaseImpl(std::shared_ptr<VexloContainer::ObjectContext> context)
    : m_context(std::move(context))
{}

Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Instructor>, UseCaseError>
GetInstructorUseCaseImpl::execute(const VexloContainer::Uuid& uuid)
{
    // Finding no match is a successful null result; only a failing fetch reaches storeError.
    return VexloDomain::ObjectContextPublishers::fetchFirstPublisher(m_context,
                                                                     VexloContainer::Instructor::fetchRequest(uuid))
        .mapError(storeError);
}

} // namespace VexloUseCases
