#pragma once

#include <memory>
#include <vector>

#include "Components/ClassPlayer.h"

namespace VexloComponents::testing {

/// A class player over a rider with a complete profile and, unless told otherwise, a connected
/// device, whose hand-off records each class it lets through (after the screen's delay, on the
/// scheduler's time). It must outlive the player's pending starts: a screen test's fixture holds it.
struct RecordingPlayer {
    explicit RecordingPlayer(Dispatch::Scheduler& main)
        : player(std::make_shared<ClassPlayer>(
              main,
              ClassPlayer::Rider{.isProfileIncomplete = [this] { return profileIncomplete; },
                                 .anyDeviceConnected = [this] { return deviceConnected; }},
              [this](const MediaItemAndAnalytics& item) { played.push_back(item); }))
    {}
    RecordingPlayer(const RecordingPlayer&) = delete;
    RecordingPlayer& operator=(const RecordingPlayer&) = delete;

    bool profileIncomplete = false;
    bool deviceConnected = true;
    std::vector<MediaItemAndAnalytics> played;
    std::shared_ptr<ClassPlayer> player;
};

} // namespace VexloComponents::testing
