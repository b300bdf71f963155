#pragma once

#include <memory>
#include <string>

#include "Domain/ActivityUseCases.h"
#include "UseCases/ActivityUseCasesContainer.h"

namespace VexloContainers {

/// The use-case layer's activity use cases as the activity service asks for them. A screen the
/// registry does not know still uploads, without reporting; an activity address that does not
/// parse downloads nothing and is logged.
/// Thread contract: the main thread.
class ActivityUseCasesAdapter final : public VexloDomain::ActivityUseCasesContainerType {
public:
    explicit ActivityUseCasesAdapter(std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> container);

    [[nodiscard]] std::unique_ptr<VexloDomain::UploadActivityUseCase> getUploadActivityUseCase() override;
    [[nodiscard]] std::unique_ptr<VexloDomain::GetActivityUseCase>
    getGetActivityUseCase(const std::string& url) override;

private:
    std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> m_container;
};

} // namespace VexloContainers
