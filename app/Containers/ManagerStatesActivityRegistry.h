#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "Domain/ActivityUseCases.h"
#include "UseCases/ManagerStates.h"

namespace VexloContainers {

/// The screen a registry text names ("launcScreen", ...): exactly the eight names, case
/// sensitive; none for any other text.
[[nodiscard]] std::optional<VexloUseCases::RegisterReferences> registerReference(std::string_view text) noexcept;

/// The state registry as the activity service writes it. A screen it does not know is ignored.
/// Thread contract: the main thread; holds the registry weakly.
class ManagerStatesActivityRegistry final : public VexloDomain::ActivityStatesRegistry {
public:
    explicit ManagerStatesActivityRegistry(std::weak_ptr<VexloUseCases::ManagerStates> managerStates);

    void empty(const VexloDomain::ScreenReference& reference) override;
    void loadedModel(const VexloDomain::ScreenReference& reference,
                     const std::shared_ptr<VexloContainer::Activity>& activity) override;
    /// Recorded as loading: the registry has no state of its own for a download.
    void downloading(const VexloDomain::ScreenReference& reference, const std::string& url) override;

private:
    void record(const VexloDomain::ScreenReference& reference,
                VexloUseCases::VexloDezedozStates (*make)(VexloUseCases::RegisterReferences,
                                                          const std::shared_ptr<VexloContainer::Activity>&),
                const std::shared_ptr<VexloContainer::Activity>& activity);

    std::weak_ptr<VexloUseCases::ManagerStates> m_managerStates;
};

} // namespace VexloContainers
