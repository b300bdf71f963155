#include "SessionServices.h"

#include "Containers/AppContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/InstructorService.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloShell {

std::shared_ptr<VexloDomain::InstructorService> makeInstructorService(VexloContainers::AppContainer& container)
{
    const auto client = container.client();
    return std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{
            std::make_shared<const VexloDezedozApi::DezedozClient>(client),
            std::make_shared<VexloDomain::AuthenticationAdapter>(container.authentication()),
            container.getMainObjectContext(), container.backgroundContext(), client->fetcher()},
        Dispatch::DispatchQueue::main());
}

} // namespace VexloShell
