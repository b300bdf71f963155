#pragma once

#include <memory>
#include <string>

#include "Domain/ActivityUseCases.h"
#include "UseCases/ActivityUseCasesContainer.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloContainers {

/// The use-case layer's activity use cases as the activity service asks for them. A screen the
/// registry does not know still uploads, without reporting; an activity address that does not
/// parse downloads nothing and is logged. Each end is told on `main`.
/// Thread contract: the main thread.
class ActivityUseCasesAdapter final : public VexloDomain::ActivityUseCasesContainerType {
public:
    /// `main` must outlive the adapter and what it starts.
    ActivityUseCasesAdapter(std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> container,
                            Dispatch::Scheduler& main);

    [[nodiscard]] std::unique_ptr<VexloDomain::UploadActivityUseCase> getUploadActivityUseCase() override;
    [[nodiscard]] std::unique_ptr<VexloDomain::GetActivityUseCase>
    getGetActivityUseCase(const std::string& url) override;

private:
    std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> m_container;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
