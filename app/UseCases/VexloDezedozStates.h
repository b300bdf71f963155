#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Uuid.h"

namespace VexloContainer {
class ManagedObject;
} // namespace VexloContainer

namespace VexloUseCases {

/// The screens that follow the work they started through `ManagerStates`.
enum class RegisterReferences {
    launcScreen,
    dashboard,
    listOfClass,
    history,
    detailActivity,
    detailMediaItem,
    inGame,
    profile
};

/// The screen's name, letter for letter as the enumeration spells it ("launcScreen", ...).
[[nodiscard]] std::string_view rawValue(RegisterReferences id) noexcept;
/// The screen named exactly `raw` (case-sensitive); none for any other text.
[[nodiscard]] std::optional<RegisterReferences> registerReferences(std::string_view raw) noexcept;

/// Why a use case failed, as a screen shows and logs it. A plain value.
struct UseCaseError {
    std::string description;
    /// The service refused the rider's tokens (HTTP 401 or 403).
    bool authentication = false;

    friend bool operator==(const UseCaseError&, const UseCaseError&) = default;
};

/// How one run of a use case ended, told to the caller that started that run whatever else
/// reports to the same screen: none when it finished, else its error.
using UseCaseOutcome = std::function<void(const std::optional<UseCaseError>& error)>;

/// What one screen's work is doing now: the kind of state, the screen it belongs to (`id`) and
/// what travels with it. Two states are the same entry of the registry when their screens are.
/// A plain value; any thread.
struct VexloDezedozStates {
    enum class Kind {
        empty,
        loading,
        loadedModel,
        loadedModels,
        downloading,
        uploading,
        uploaded,
        deleting,
        deleted,
        deletingAnyActivities,
        deletedAnyActivities,
        uploadingActivitiesNotUpdated,
        uploadedActivitiesNotUpdated,
        failure,
    };

    Kind kind = Kind::empty;
    RegisterReferences id = RegisterReferences::launcScreen;
    /// The activity of `uploading`, `uploaded`, `deleting`, `deleted` and an upload's `failure`,
    /// when it has one.
    std::optional<Foundation::Uuid> element;
    /// The activities of `deletingAnyActivities` and `deletedAnyActivities`.
    std::vector<Foundation::Uuid> elements;
    /// The stored object of `loadedModel`.
    std::shared_ptr<VexloContainer::ManagedObject> model;
    /// The error of `failure`.
    std::optional<UseCaseError> error;
    /// The stored objects of `loadedModels`.
    std::vector<std::shared_ptr<VexloContainer::ManagedObject>> models;
    /// The address of `downloading`.
    std::string url;

    /// The screen this state belongs to.
    [[nodiscard]] RegisterReferences reference() const noexcept { return id; }
    /// The fixed code of the state's kind (not consecutive: 0 empty, 1 downloading, 2 loading,
    /// 8/9 loaded, 10-13 uploads, 20-23 deletions, 99 failure).
    [[nodiscard]] int code() const noexcept;
    /// A deletion (of one activity or several) is under way for screen `screen`.
    [[nodiscard]] bool isDeleting(RegisterReferences screen) const noexcept;
    /// The deletion of `activity` (none: of no particular activity) is under way for `screen`.
    [[nodiscard]] bool isDeleting(RegisterReferences screen,
                                  const std::optional<Foundation::Uuid>& activity) const noexcept;
    /// The upload of `activity` (none: of no particular activity) is under way for `screen`.
    [[nodiscard]] bool isUploading(RegisterReferences screen,
                                   const std::optional<Foundation::Uuid>& activity) const noexcept;

    /// Two states are the same registry entry when their screens are; kind and payload play no part.
    friend bool operator==(const VexloDezedozStates& a, const VexloDezedozStates& b) noexcept { return a.id == b.id; }

    static VexloDezedozStates empty(RegisterReferences id) { return {Kind::empty, id, {}, {}, {}, {}, {}, {}}; }
    static VexloDezedozStates loading(RegisterReferences id) { return {Kind::loading, id, {}, {}, {}, {}, {}, {}}; }
    static VexloDezedozStates loadedModel(RegisterReferences id, std::shared_ptr<VexloContainer::ManagedObject> model)
    {
        return {Kind::loadedModel, id, {}, {}, std::move(model), {}, {}, {}};
    }
    static VexloDezedozStates withElement(Kind kind, RegisterReferences id, std::optional<Foundation::Uuid> element)
    {
        return {kind, id, element, {}, {}, {}, {}, {}};
    }
    static VexloDezedozStates deletedAnyActivities(RegisterReferences id, std::vector<Foundation::Uuid> elements)
    {
        return {Kind::deletedAnyActivities, id, {}, std::move(elements), {}, {}, {}, {}};
    }
    static VexloDezedozStates failure(RegisterReferences id, UseCaseError error)
    {
        return {Kind::failure, id, {}, {}, {}, std::move(error), {}, {}};
    }
    static VexloDezedozStates deletingAnyActivities(RegisterReferences id, std::vector<Foundation::Uuid> elements)
    {
        auto state = withElement(Kind::deletingAnyActivities, id, std::nullopt);
        state.elements = std::move(elements);
        return state;
    }
    static VexloDezedozStates loadedModels(RegisterReferences id,
                                           std::vector<std::shared_ptr<VexloContainer::ManagedObject>> models)
    {
        auto state = withElement(Kind::loadedModels, id, std::nullopt);
        state.models = std::move(models);
        return state;
    }
    static VexloDezedozStates downloading(RegisterReferences id, std::string url)
    {
        auto state = withElement(Kind::downloading, id, std::nullopt);
        state.url = std::move(url);
        return state;
    }
};

} // namespace VexloUseCases
