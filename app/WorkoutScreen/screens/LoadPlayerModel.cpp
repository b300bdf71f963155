/*
 * Runs a workout's opening screen from the loading layer until the workout screen is built. The
 * layer's appearance subscribes to the picture, the load failure and the readiness of the video;
 * the first ready value makes the workout screen and drops those subscriptions. The failure flag
 * is shared with the player controller and can change from either side, and a single alert is
 * raised or withdrawn to match it. That alert's button hands the workout back.
 */
#include "LoadPlayerModel.h"

#include <cmath>
#include <utility>

#include <QByteArray>
#include <QMimeDatabase>

#include "Dispatch/DispatchQueue.h"
#include "Domain/DownloadImage.h"
#include "Domain/DownloadPhoto.h"
#include "VexloContainer/MediaItem.h"
#include "Workout/InGameContainer.h"
#include "Workout/PlayerController.h"

namespace VexloWorkoutScreen {
namespace {

/// A picture's bytes as a data address the view's image can show.
QUrl dataAddress(const VexloDomain::DownloadImage::Bytes& bytes)
{
    const auto data = QByteArray::fromStdString(bytes);
    // The type is detected from the content, because the bytes arrive with no file name or
    // declared type.
    const auto type = QMimeDatabase().mimeTypeForData(data);
    return QUrl(QStringLiteral("data:%1;base64,%2").arg(type.name(), QString::fromLatin1(data.toBase64())));
}

} // namespace

LoadPlayerModel::LoadPlayerModel(Dispatch::Scheduler& main, LoadPlayerParts parts, QObject* parent)
    : LoadPlayerModel(main, Dispatch::DispatchQueue::global(), std::move(parts), parent)
{}

LoadPlayerModel::LoadPlayerModel(Dispatch::Scheduler& main, Dispatch::Scheduler& pool, LoadPlayerParts parts,
                                 QObject* parent)
    : QObject(parent), m_parts(std::move(parts)),
      // The instructor chip draws it 24 points a side.
      m_roundAvatar([this](const QUrl& address) { showInstructorAvatar(address); }, main, pool, 24),
      m_alerts(std::make_unique<VexloComponents::AlertPresenterModel>()), m_loading(main)
{
    // Without a container the controller stays null and the title empty; loadingAppeared then
    // raises the failure alert at once.
    if (m_parts.inGameContainer) {
        // Made on first use; the watch and the download start only with the loading layer.
        m_playerController = m_parts.inGameContainer->getPlayerController();
        if (const auto& item = m_parts.inGameContainer->mediaItem()) {
            m_title = QString::fromStdString(item->title());
        }
    }
}

LoadPlayerModel::~LoadPlayerModel() = default;

int LoadPlayerModel::barCount(double width)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0 instead of
    // reaching the cast. A width of 4.9 gives 0 and a width of 23 gives floor(23 / 5) = 4.
    if (!(width >= barStride)) {
        return 0;
    }
    return static_cast<int>(std::floor(width / barStride));
}

int LoadPlayerModel::barDelay(int element)
{
    // The bar at position 3 starts 300 ms after the bar at position 0.
    return element * barDelayStepMs;
}

void LoadPlayerModel::setInstructorName(const QString& name)
{
    DispatchQt::QtEdge::assign(m_instructorName, name, this, &LoadPlayerModel::instructorNameChanged);
}

void LoadPlayerModel::setInstructorAvatar(const VexloDomain::Picture& picture)
{
    m_roundAvatar.show(picture.data());
}

void LoadPlayerModel::showInstructorAvatar(const QUrl& address)
{
    DispatchQt::QtEdge::assign(m_instructorAvatar, address, this, &LoadPlayerModel::instructorAvatarChanged);
}

void LoadPlayerModel::setErrorNotLoad(bool error)
{
    // Stops the round trip between this flag, the controller and the alert, each of which can
    // report a change back here.
    if (error == m_errorNotLoad) {
        return;
    }
    // Stored before the controller is written, so the value the controller publishes in return
    // already matches and raises no second alert.
    m_errorNotLoad = error;
    if (m_playerController && m_playerController->errorNotLoad.get() != error) {
        m_playerController->errorNotLoad = error;
    }
    followLoadFailure();
    emit errorNotLoadChanged();
}

void LoadPlayerModel::followLoadFailure()
{
    auto& presenter = m_alerts->presenter();
    // A held handle means the alert is up. Testing it with the flag makes repeated calls harmless:
    // true twice presents one alert, false twice withdraws one.
    if (m_errorNotLoad && !m_loadFailure) {
        m_loadFailure =
            presenter.present(VexloComponents::PlatformAlert::make(
                                  "DETAIL.CLASS.ERROR.NOLOADVIDEO.TITLE", "DETAIL.CLASS.ERROR.NOLOADVIDEO.MSG",
                                  VexloComponents::AlertButton{"Close", VexloComponents::AlertButton::Role::defaultRole,
                                                               [this] { closeAction(); }},
                                  std::nullopt),
                              [this] {
                                  // Closed by its button or dismissed: the flag goes back.
                                  m_loadFailure.reset();
                                  // The handle is cleared first, so followLoadFailure, reached
                                  // again through this call, does not try to withdraw an alert
                                  // that has already closed.
                                  setErrorNotLoad(false);
                              });
    } else if (!m_errorNotLoad && m_loadFailure) {
        // The handle is emptied before withdraw runs, so a call back into this method would find
        // nothing left to withdraw.
        presenter.withdraw(*std::exchange(m_loadFailure, std::nullopt));
    }
}

void LoadPlayerModel::loadingAppeared()
{
    // The shown flag is never cleared, so the subscriptions and the download start once per model,
    // and not at all once the video is ready.
    if (m_loadingShown || m_isReady) {
        return;
    }
    m_loadingShown = true;
    if (m_parts.downloadImage) {
        m_loading.followNow(m_parts.downloadImage->image.publisher(),
                            [this](const std::optional<VexloDomain::DownloadImage::Bytes>& bytes) {
                                // No bytes yet, or an empty result, leaves the current picture
                                // untouched.
                                if (bytes && !bytes->empty()) {
                                    m_picture = dataAddress(*bytes);
                                    emit pictureChanged();
                                }
                            });
        // Fetched only after subscribing, so the subscription is in place whenever the result
        // arrives.
        if (m_parts.fetchImage) {
            m_parts.fetchImage(*m_parts.downloadImage);
        }
    }
    if (!m_playerController) {
        // No video to wait for (the player refused the class): the alert ends the workout.
        setErrorNotLoad(true);
        return;
    }
    // A failure reported by the controller is assigned directly rather than through
    // setErrorNotLoad, since the controller already holds the value. The alert is touched only
    // when the flag really changed.
    m_loading.followNow(m_playerController->errorNotLoad.publisher(), [this](const bool& error) {
        if (DispatchQt::QtEdge::assign(m_errorNotLoad, error, this, &LoadPlayerModel::errorNotLoadChanged)) {
            followLoadFailure();
        }
    });
    // Taken on a later turn: the switch to the workout screen ends this very subscription.
    m_loading.follow(m_playerController->isReady.publisher(), [this](const bool& ready) { readinessChanged(ready); });
    // Started last, with the failure and readiness subscriptions already listening for its
    // outcome.
    m_playerController->watchReadiness();
}

void LoadPlayerModel::readinessChanged(bool ready)
{
    // Repeated values are dropped, including a false that arrives before the video is ready, since
    // m_isReady starts false.
    if (ready == m_isReady) {
        return;
    }
    m_isReady = ready;
    bool screenMade = false;
    // An existing screen is kept, so a later change of readiness cannot rebuild it in the middle
    // of a ride.
    if (ready && !m_screen && m_parts.inGameContainer) {
        m_screen = m_parts.makeScreen ? m_parts.makeScreen() : nullptr;
        screenMade = m_screen != nullptr;
        if (!m_screen) {
            // The workout cannot run after all (stopped meanwhile): the alert ends it.
            setErrorNotLoad(true);
        }
    }
    // The screen is stored before either signal goes out, so a view reacting to isReady can
    // already read it.
    emit isReadyChanged();
    if (screenMade) {
        emit screenChanged();
    }
    if (ready) {
        // The loading layer goes for good, and its watches with it (also without a view).
        loadingDisappeared();
    }
}

void LoadPlayerModel::loadingDisappeared()
{
    m_loading.reset();
    if (m_playerController) {
        m_playerController->cancelReadinessWatch();
    }
}

void LoadPlayerModel::closeAction()
{
    // With no hand-back the button only dismisses the alert.
    if (m_parts.handBack) {
        m_parts.handBack->closeWorkout();
    }
}

} // namespace VexloWorkoutScreen
