#include "Containers/ManagerStatesActivityRegistry.h"

#include <array>
#include <utility>

#include "VexloContainer/Activity.h"

namespace VexloContainers {

using VexloUseCases::RegisterReferences;
using VexloUseCases::VexloDezedozStates;

std::optional<RegisterReferences> registerReference(std::string_view text) noexcept
{
    static constexpr std::array<std::pair<std::string_view, RegisterReferences>, 8> names{{
        {"launcScreen", RegisterReferences::launcScreen},
        {"dashboard", RegisterReferences::dashboard},
        {"listOfClass", RegisterReferences::listOfClass},
        {"history", RegisterReferences::history},
        {"detailActivity", RegisterReferences::detailActivity},
        {"detailMediaItem", RegisterReferences::detailMediaItem},
        {"inGame", RegisterReferences::inGame},
        {"profile", RegisterReferences::profile},
    }};
    for (const auto& [name, reference] : names) {
        if (name == text) {
            return reference;
        }
    }
    return std::nullopt;
}

ManagerStatesActivityRegistry::ManagerStatesActivityRegistry(std::weak_ptr<VexloUseCases::ManagerStates> managerStates)
    : m_managerStates(std::move(managerStates))
{}

void ManagerStatesActivityRegistry::record(const VexloDomain::ScreenReference& reference,
                                           VexloDezedozStates (*make)(RegisterReferences,
                                                                      const std::shared_ptr<VexloContainer::Activity>&),
                                           const std::shared_ptr<VexloContainer::Activity>& activity)
{
    const auto screen = registerReference(reference);
    auto states = m_managerStates.lock();
    if (screen && states) {
        states->update(make(*screen, activity));
    }
}

void ManagerStatesActivityRegistry::empty(const VexloDomain::ScreenReference& reference)
{
    record(
        reference, [](RegisterReferences id, const auto&) { return VexloDezedozStates::empty(id); }, nullptr);
}

void ManagerStatesActivityRegistry::loadedModel(const VexloDomain::ScreenReference& reference,
                                                const std::shared_ptr<VexloContainer::Activity>& activity)
{
    record(
        reference,
        [](RegisterReferences id, const std::shared_ptr<VexloContainer::Activity>& model) {
            return VexloDezedozStates::loadedModel(id, model);
        },
        activity);
}

void ManagerStatesActivityRegistry::downloading(const VexloDomain::ScreenReference& reference, const std::string&)
{
    record(
        reference, [](RegisterReferences id, const auto&) { return VexloDezedozStates::loading(id); }, nullptr);
}

} // namespace VexloContainers
