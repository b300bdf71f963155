/*
 * Builds the use cases the containers hand out, over the client, store contexts and tokens of the
 * application context or the rider's container. Start-up work is wrapped in a PublisherStep, which
 * drops the use case's result and turns its error into a StartUpError. Calls share two things: the
 * authentication adapter, made once, and the slot that holds the sign-out under way.
 */
#include "Containers/UseCaseLayer.h"

#include <utility>
#include <vector>

#include "Containers/ActivityUseCasesAdapter.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/PublisherStep.h"
#include "Containers/SessionUseCases.h"
#include "Domain/AuthenticationAdapter.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/InstructorUseCases.h"
#include "UseCases/UserUseCasesContainer.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"

namespace VexloContainers {
namespace {

// The authentication flag must pass through unchanged, since it decides whether a failed step
// signs the rider out.
StartUpError startUpError(const VexloUseCases::UseCaseError& error)
{
    return StartUpError{error.description, error.authentication};
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// AuthenticationType, and destroying the unique_ptr needs the complete type.
UseCaseLayer::UseCaseLayer() = default;
UseCaseLayer::~UseCaseLayer() = default;

const VexloDomain::AuthenticationType& UseCaseLayer::authentication(AppContext& context)
{
    // The application context that owns the layer is the only one it serves: the adapter is
    // made over it at first use and kept, since the use cases hold it by reference.
    if (!m_authentication) {
        m_authentication = std::make_unique<VexloDomain::AuthenticationAdapter>(context.authentication());
    }
    // Once the adapter exists the argument plays no part. Replacing the adapter would leave
    // earlier use cases with a dangling reference.
    return *m_authentication;
}

std::shared_ptr<VexloUseCases::ActivityUseCasesContainer>
UseCaseLayer::makeActivityUseCases(AppContainer& container,
                                   std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> provider)
{
    // The client is dereferenced, so the container must have one by the time this is called.
    return std::make_shared<VexloUseCases::ActivityUseCasesContainerImpl>(
        container.user(), *container.client(), container.backgroundContext(), container.getMainObjectContext(),
        container.managerStates(), authentication(container.appContext()), std::move(provider),
        container.getActivityCoreDataProvider(), container.mainScheduler());
}

std::shared_ptr<VexloDomain::ActivityUseCasesContainerType>
UseCaseLayer::makeActivityUseCasesContainer(AppContainer& container,
                                            std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> provider)
{
    return std::make_shared<ActivityUseCasesAdapter>(makeActivityUseCases(container, std::move(provider)),
                                                     container.mainScheduler());
}

std::shared_ptr<UserUseCasesContainer> UseCaseLayer::makeUserUseCasesContainer(AppContext& context)
{
    // Each call makes a new set but passes the same slot. If one set's logout is still alive, a
    // second set's getLogoutUseCase() returns that same object.
    return std::make_shared<SessionUseCases>(
        std::make_shared<VexloUseCases::UserUseCasesContainerImpl>(context, context.mainScheduler()), m_signOut);
}

std::shared_ptr<StartUpStep> UseCaseLayer::makeGetInstructorsUseCase(AppContext& context)
{
    auto instructors = VexloUseCases::GetInstructorsUseCaseImpl::make(authentication(context), *context.client(),
                                                                      context.backgroundContext());
    // Null tells the caller there is no step to run; wrapping it would only move the failure to
    // execute().
    if (!instructors) {
        return nullptr;
    }
    // The captured shared pointer keeps the use case alive as long as the step, and nothing is
    // fetched until the step is executed.
    return std::make_shared<PublisherStep>([instructors] {
        return instructors->execute()
            .map([](const std::vector<std::shared_ptr<VexloContainer::Instructor>>&) { return Reactive::Void{}; })
            .mapError(startUpError);
    });
}

std::shared_ptr<StartUpStep> UseCaseLayer::makeRemoveActivitiesUpdatedUseCase(AppContainer& container)
{
    // The provider is checked first because the activity use cases are to be built over one that
    // is never null.
    auto provider = container.getActivityApiProvider();
    if (!provider) {
        return nullptr;
    }
    // The container of use cases is a temporary here; the step holds on to the removal alone.
    auto removal = makeActivityUseCases(container, std::move(provider))->getRemoveActivitiesUpdatedUseCase();
    return std::make_shared<PublisherStep>([removal] {
        return removal->publisher()
            .map([](const std::vector<std::shared_ptr<VexloContainer::Activity>>&) { return Reactive::Void{}; })
            .mapError(startUpError);
    });
}

} // namespace VexloContainers
