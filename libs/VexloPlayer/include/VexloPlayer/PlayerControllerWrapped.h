#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Dispatch/Scheduler.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/MediaTime.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// Drives the player of a looping background video (the sign-in screens' intro) from four
/// published properties: playing, looping, a seek time and a volume in percent. Nothing is
/// observed or played until binding(); release() lets go of the player for good.
/// Made shared (make()); its handlers hold it weakly. Thread contract: the main thread; the
/// playing, seek and volume handlers run on `mainLoop` after a change, the loop handler at once.
class VEXLOPLAYER_EXPORT PlayerControllerWrapped : public std::enable_shared_from_this<PlayerControllerWrapped> {
public:
    /// A controller with a player of `url` made on `platform`. `mainLoop` must outlive it.
    [[nodiscard]] static std::shared_ptr<PlayerControllerWrapped> make(std::shared_ptr<MediaPlatform> platform,
                                                                       std::string url, Dispatch::Scheduler& mainLoop);
    ~PlayerControllerWrapped();
    PlayerControllerWrapped(const PlayerControllerWrapped&) = delete;
    PlayerControllerWrapped& operator=(const PlayerControllerWrapped&) = delete;

    /// true at first.
    [[nodiscard]] Reactive::Published<bool>& isPlaying() noexcept { return m_isPlaying; }
    /// true at first.
    [[nodiscard]] Reactive::Published<bool>& isLoop() noexcept { return m_isLoop; }
    /// Empty at first; a time seeks the player (no completion).
    [[nodiscard]] Reactive::Published<std::optional<MediaTime>>& seekTime() noexcept { return m_seekTime; }
    /// Percent, 0 at first: the video is silent.
    [[nodiscard]] Reactive::Published<long>& volume() noexcept { return m_volume; }
    [[nodiscard]] const Reactive::ObservableObjectPublisher& objectWillChange() const noexcept
    {
        return m_objectWillChange;
    }

    /// The player, until release(); the views may replace it.
    [[nodiscard]] const std::shared_ptr<Player>& player() const noexcept { return m_player; }
    void setPlayer(std::shared_ptr<Player> player) { m_player = std::move(player); }
    /// The video's address.
    [[nodiscard]] const std::string& id() const noexcept { return m_id; }
    void setId(std::string id) { m_id = std::move(id); }
    [[nodiscard]] const std::shared_ptr<MediaPlatform>& platform() const noexcept { return m_platform; }
    /// Where the handlers run.
    [[nodiscard]] Dispatch::Scheduler& mainLoop() const noexcept { return m_mainLoop; }

    /// (Re)starts the four observations, each with its current value first.
    void binding();
    /// Restarts the video from zero each time its item reaches the end.
    void loop();
    /// Stops restarting at the end.
    void removeObserver();
    /// Stops everything and lets go of the player; the published values stay as they are.
    void release();

    /// Controllers are equal when they show the same address.
    friend bool operator==(const PlayerControllerWrapped& lhs, const PlayerControllerWrapped& rhs)
    {
        return lhs.m_id == rhs.m_id;
    }

private:
    PlayerControllerWrapped(std::shared_ptr<MediaPlatform> platform, std::string url, Dispatch::Scheduler& mainLoop);

    std::shared_ptr<MediaPlatform> m_platform;
    Dispatch::Scheduler& m_mainLoop;
    Reactive::ObservableObjectPublisher m_objectWillChange;
    Reactive::Published<bool> m_isPlaying{m_objectWillChange, true};
    Reactive::Published<bool> m_isLoop{m_objectWillChange, true};
    Reactive::Published<std::optional<MediaTime>> m_seekTime{m_objectWillChange, std::nullopt};
    Reactive::Published<long> m_volume{m_objectWillChange, 0};
    std::shared_ptr<Player> m_player;
    std::string m_id;
    std::optional<Reactive::AnyCancellable> m_playerItemDidPlayToEndTimeNotification;
    // Last, so the handlers are cancelled before the state they use goes.
    Reactive::CancellableSet m_store;
};

} // namespace VexloPlayer
