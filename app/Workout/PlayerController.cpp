/*
 * Builds and configures a player layer, then turns its readiness and status streams into published
 * flags. Creation observes nothing; the subscriptions start with `watchReadiness`. The readiness
 * subscription has its own slot, apart from the set that holds the status one, so it can be ended
 * alone while completion is still tracked. `stop` ends both.
 */
#include "Workout/PlayerController.h"

#include <stdexcept>
#include <utility>

#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloPlayer/VexloPlayerLayer.h"

namespace VexloWorkout {

std::shared_ptr<PlayerController> PlayerController::make(Dispatch::Scheduler& main,
                                                         std::shared_ptr<VexloPlayer::MediaPlatform> platform,
                                                         const std::string& videoUrl, std::optional<std::string> title,
                                                         VexloPlayer::Rect screenFrame)
{
    // Checked before the layer is built, so a refused class creates no player.
    if (videoUrl.empty()) {
        throw std::invalid_argument("The class has no video to play");
    }
    auto layer = VexloPlayer::VexloPlayerLayer::make(std::move(platform), videoUrl, std::move(title));
    layer->setFrame(screenFrame);
    layer->setVideoGravity(VexloPlayer::VideoGravity::resizeAspectFill);
    layer->player()->setAllowsExternalPlayback(false);
    return std::shared_ptr<PlayerController>(new PlayerController(main, std::move(layer)));
}

PlayerController::PlayerController(Dispatch::Scheduler& main, std::shared_ptr<VexloPlayer::VexloPlayerLayer> player)
    : m_main(main), m_player(std::move(player))
{}

PlayerController::~PlayerController()
{
    m_subscribers.removeAll();
    m_isReadyCancellable.reset();
    LogCentral::Logger::debug([] { return std::string("Deinit PlayerController"); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

void PlayerController::watchReadiness()
{
    const std::weak_ptr<PlayerController> weak = weak_from_this();
    // The delay sits before the timeout, so the timeout counts from delayed arrivals. A state sent
    // at 0 s reaches it at 5 s, and with nothing further the stream completes at 35 s.
    m_isReadyCancellable =
        m_player->isReadyForDisplayObservable()
            .delay(readinessDelay, m_main)
            .timeout(readinessTimeout, m_main)
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(weak,
                                       [](PlayerController& self, const Reactive::Completion<Reactive::Never>&) {
                                           // The stream also times out after a video has loaded
                                           // and its state stops changing, so completion alone
                                           // does not mean failure; `isReady` tells the two apart.
                                           if (!self.isReady.get()) {
                                               self.errorNotLoad = true;
                                           }
                                           // With the video ready, no published property is
                                           // written in this handler, so the end of the watch has
                                           // to be announced by hand.
                                           self.objectWillChange.send(Reactive::Void{});
                                       }),
                  Reactive::whileAlive(weak, [](PlayerController& self, const bool& ready) {
                      // Writing only on a difference spares observers a notification for a
                      // repeated state. A later false does set `isReady` back.
                      if (self.isReady.get() != ready) {
                          self.isReady = ready;
                      }
                  }));
    m_subscribers.insert(m_player->vexloPlayerStatus().sink(
        Reactive::whileAlive(weak, [](PlayerController& self, const VexloPlayer::VexloPlayerStatus& status) {
            if (status.kind() == VexloPlayer::VexloPlayerStatus::Kind::completed) {
                self.isCompleted = true;
            }
        })));
}

void PlayerController::cancelReadinessWatch()
{
    // The slot is empty until `watchReadiness` has run, so an earlier call, including one through
    // `stop`, does nothing here.
    if (m_isReadyCancellable) {
        m_isReadyCancellable->cancel();
    }
}

void PlayerController::stop()
{
    m_player->pause();
    m_subscribers.removeAll();
    cancelReadinessWatch();
}

} // namespace VexloWorkout
