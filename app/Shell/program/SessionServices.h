#pragma once

#include <memory>

namespace VexloContainers {
class AppContainer;
}
namespace VexloDomain {
class InstructorService;
}

namespace VexloShell {

/// A new instructor service over the rider's container (the training service's client, the
/// session's tokens, the main and background contexts, the picture fetcher), on the main queue.
[[nodiscard]] std::shared_ptr<VexloDomain::InstructorService>
makeInstructorService(VexloContainers::AppContainer& container);

} // namespace VexloShell
