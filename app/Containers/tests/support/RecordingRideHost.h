#pragma once

#include <vector>

#include "Components/MediaItemAndAnalytics.h"
#include "Containers/AppContainer.h"

namespace VexloContainers::testing {

/// The signed-in shell as a rider's container reaches it: records the classes handed over and
/// the workout's closes.
struct RecordingRideHost final : AppContainer::RideHost {
    void play(const VexloComponents::MediaItemAndAnalytics& item) override { played.push_back(item); }
    void closeWorkout() override { ++closes; }

    std::vector<VexloComponents::MediaItemAndAnalytics> played;
    int closes = 0;
};

} // namespace VexloContainers::testing
