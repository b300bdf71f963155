#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VexloContainer/Date.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer

namespace VexloDomain {

/// A ride as a list shows it, named by what stays true of it when the store drops its record
/// (the start-up's removal of uploaded rides takes records out from under the rows on screen):
/// its activity identifier, the address of its document at the training service, its rider and
/// its start. An action on a shown ride finds the stored record by these when it acts, never
/// through an object the store may have let go.
/// Thread contract: a value; of() and find() on the context's queue.
struct RideIdentity {
    std::optional<VexloContainer::Uuid> activityUuid;
    /// The uploaded document's address; none for a ride only on this computer.
    std::optional<std::string> activityUrl;
    VexloContainer::Uuid rider;
    VexloContainer::Date startTime1970;

    friend bool operator==(const RideIdentity&, const RideIdentity&) = default;

    [[nodiscard]] static RideIdentity of(const VexloContainer::Activity& activity);

    /// Whether the training service holds the ride (it has a document's address).
    [[nodiscard]] bool isUploaded() const noexcept { return activityUrl.has_value(); }
    /// The same ride: the same rider and start, as the history matches rides (a copy paged in
    /// again from the service is the same ride).
    [[nodiscard]] bool sameRide(const RideIdentity& other) const noexcept
    {
        return rider == other.rider && startTime1970 == other.startTime1970;
    }
    /// The rider's stored record of this ride: the one with its identifier, else the one with its
    /// start. Never another rider's.
    [[nodiscard]] std::shared_ptr<VexloContainer::Activity> find(VexloContainer::ObjectContext& context) const;
};

} // namespace VexloDomain
