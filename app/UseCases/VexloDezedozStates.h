#pragma once

#include <memory>
#include <optional>
#include <string>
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

/// Why a use case failed, as a screen shows and logs it. A plain value.
struct UseCaseError {
    std::string description;

    friend bool operator==(const UseCaseError&, const UseCaseError&) = default;
};

/// What one screen's work is doing now: the kind of state, the screen it belongs to (`id`) and
/// what travels with it. Two states are the same entry of the registry when their screens are.
/// A plain value; any thread.
struct VexloDezedozStates {
    enum class Kind {
        empty,
        loading,
        loadedModel,
        uploading,
        uploaded,
        deleting,
        deleted,
        deletedAnyActivities,
        uploadingActivitiesNotUpdated,
        uploadedActivitiesNotUpdated,
        failure,
    };

    Kind kind = Kind::empty;
    RegisterReferences id = RegisterReferences::launcScreen;
    /// The activity of `uploading`, `uploaded`, `deleting` and `deleted`, when it has one.
    std::optional<Foundation::Uuid> element;
    /// The activities of `deletedAnyActivities`.
    std::vector<Foundation::Uuid> elements;
    /// The stored object of `loadedModel`.
    std::shared_ptr<VexloContainer::ManagedObject> model;
    /// The error of `failure`.
    std::optional<UseCaseError> error;

    static VexloDezedozStates empty(RegisterReferences id) { return {Kind::empty, id, {}, {}, {}, {}}; }
    static VexloDezedozStates loading(RegisterReferences id) { return {Kind::loading, id, {}, {}, {}, {}}; }
    static VexloDezedozStates loadedModel(RegisterReferences id, std::shared_ptr<VexloContainer::ManagedObject> model)
    {
        return {Kind::loadedModel, id, {}, {}, std::move(model), {}};
    }
    static VexloDezedozStates withElement(Kind kind, RegisterReferences id, std::optional<Foundation::Uuid> element)
    {
        return {kind, id, element, {}, {}, {}};
    }
    static VexloDezedozStates deletedAnyActivities(RegisterReferences id, std::vector<Foundation::Uuid> elements)
    {
        return {Kind::deletedAnyActivities, id, {}, std::move(elements), {}, {}};
    }
    static VexloDezedozStates failure(RegisterReferences id, UseCaseError error)
    {
        return {Kind::failure, id, {}, {}, {}, std::move(error)};
    }
};

} // namespace VexloUseCases
