#include "InGameScreenModel.h"

#include <algorithm>

#include "Dispatch/Scheduler.h"
#include "VexloPlayer/VexloPlayerLayerHandle.h"
#include "Workout/InfoBlockFigures.h"
#include "WorkoutScreen/TileRules.h"
#include "WorkoutScreen/UnitAdapters.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;

enum Stage { countdown = 0, ride = 1, uploading = 2 };

/// The delay between closing a saved ride and opening its summary.
constexpr Dispatch::Duration summaryDelay = 1s;

QColor qColor(const VexloConstants::Color& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

/// "Km", "Mi": the unit symbol in lower case with its first letter upper-cased.
QString firstCapitalized(const std::string& symbol)
{
    QString result = text(symbol).toLower();
    if (!result.isEmpty()) {
        result[0] = result[0].toUpper();
    }
    return result;
}

} // namespace

InGameScreenModel::InGameScreenModel(Dispatch::Scheduler& main, InGameScreenParts parts, QObject* parent)
    : QObject(parent), m_main(main), m_viewModel(std::move(parts.viewModel)),
      m_blocks(std::move(parts.infoblocksController)), m_deviceController(std::move(parts.inGameDeviceController)),
      m_handBack(std::move(parts.handBack)), m_style(parts.style), m_metrics(HudMetrics::of(parts.style)),
      m_polyline(text(parts.polyline)), m_isPowerTraining(m_viewModel->isPowerTraining()), m_countDown(main)
{
    m_player = new VexloPlayer::VexloPlayerLayerHandle(m_viewModel->playerController()->player(), this);
    m_intensityTile = new DataFieldTileModel(main, m_viewModel->intensityDataField(), m_style, this);
    m_cadenceTile = new DataFieldTileModel(main, m_viewModel->cadenceDataField(), m_style, this);
    m_isPlaying = m_viewModel->isPlaying.get();
    subscribe();
    refresh();
}

InGameScreenModel::~InGameScreenModel()
{
    if (m_pendingRefresh) {
        m_pendingRefresh->cancel();
    }
    for (const auto& token : m_deferred) {
        token.cancel();
    }
}

void InGameScreenModel::subscribe()
{
    const auto later = [this](const Reactive::Void&) { scheduleRefresh(); };
    m_subscribers.insert(m_viewModel->objectWillChange.sink(later));
    m_subscribers.insert(m_viewModel->clock().objectWillChange.sink(later));
    m_subscribers.insert(m_viewModel->playerController()->objectWillChange.sink(later));
    m_subscribers.insert(m_blocks->objectWillChange.sink(later));
    m_subscribers.insert(m_countDown.objectWillChange.sink(later));
    // The first values (no activity, not ended, no status) change nothing.
    m_subscribers.insert(m_viewModel->activityResume.publisher().sink(
        [this](const std::optional<VexloContainer::ObjectID>& activity) { activityFinished(activity); }));
    m_subscribers.insert(m_viewModel->finishedEndProcess.publisher().sink(
        [this](const bool& finished) { endProcessFinished(finished); }));
    m_subscribers.insert(m_deviceController->showMessageOfDeviceConnection.publisher().sink(
        [this](const VexloWorkout::InGameStatusConnection& status) { connectionStatusChanged(status); }));
}

void InGameScreenModel::scheduleRefresh()
{
    // Published values announce before they are stored: read them on a later turn, once.
    if (m_pendingRefresh) {
        return;
    }
    m_pendingRefresh = m_main.schedule([this] {
        m_pendingRefresh.reset();
        refresh();
    });
}

QString InGameScreenModel::stage() const
{
    switch (m_stage) {
    case countdown:
        return QStringLiteral("countdown");
    case ride:
        return QStringLiteral("ride");
    default:
        break;
    }
    return QStringLiteral("uploading");
}

QString InGameScreenModel::countDownText() const
{
    return text(m_countDown.text());
}

void InGameScreenModel::setPlaying(bool playing)
{
    m_viewModel->isPlaying = playing;
    scheduleRefresh();
}

void InGameScreenModel::setPresentedSubHud(bool presented)
{
    if (m_isPresentedSubHud == presented) {
        return;
    }
    m_isPresentedSubHud = presented;
    emit isPresentedSubHudChanged();
}

int InGameScreenModel::duration() const
{
    return static_cast<int>(m_viewModel->classDuration());
}

QString InGameScreenModel::bannerTextKey() const
{
    switch (m_status) {
    case VexloWorkout::InGameStatusConnection::reconnected:
        return QStringLiteral("PLAYER.RECOVERED.CONNECTION");
    case VexloWorkout::InGameStatusConnection::disconnected:
        return QStringLiteral("PLAYER.LOST.CONNECTION");
    case VexloWorkout::InGameStatusConnection::none:
        break;
    }
    return {};
}

QString InGameScreenModel::bannerTint() const
{
    switch (m_status) {
    case VexloWorkout::InGameStatusConnection::reconnected:
        return QStringLiteral("success");
    case VexloWorkout::InGameStatusConnection::disconnected:
        return QStringLiteral("error");
    case VexloWorkout::InGameStatusConnection::none:
        break;
    }
    return {};
}

void InGameScreenModel::countDownAppeared()
{
    m_countDown.start();
}

void InGameScreenModel::togglePlay()
{
    setPlaying(!m_viewModel->isPlaying.get());
}

void InGameScreenModel::toggleSubHud()
{
    setPresentedSubHud(!m_isPresentedSubHud);
}

void InGameScreenModel::requestClose()
{
    if (m_viewModel->showAlertClose.get()) {
        return;
    }
    m_viewModel->isPlaying = false;
    m_openAlert = VexloWorkout::FinishInGameUseCase::execute(
        m_viewModel->currentTime(), [this](VexloWorkout::FinishInGameState state) { closeAlertChosen(state); });
    m_viewModel->showAlertClose = true;
    scheduleRefresh();
}

void InGameScreenModel::chooseAlertButton(int index)
{
    if (!m_openAlert || !m_viewModel->showAlertClose.get()) {
        return;
    }
    // The question closes at once; its answer runs on a later turn.
    m_viewModel->showAlertClose = false;
    auto action = index == 0 ? m_openAlert->firstAction : m_openAlert->secondAction;
    m_openAlert.reset();
    m_deferred.push_back(m_main.schedule([action = std::move(action)] {
        if (action) {
            action();
        }
    }));
    scheduleRefresh();
}

void InGameScreenModel::closeAlertChosen(VexloWorkout::FinishInGameState state)
{
    m_viewModel->handleFinishState(state);
    setPresentedSubHud(false);
}

void InGameScreenModel::screenDisappeared()
{
    if (!m_sheetPresented) {
        if (m_handBack) {
            m_handBack->clearTimedEvents();
        }
    }
    // Also with a sheet open: a closed ride must never keep the display awake.
    m_viewModel->enableDisplaySleep();
}

void InGameScreenModel::activityFinished(const std::optional<VexloContainer::ObjectID>& activity)
{
    if (!activity || m_closed) {
        return;
    }
    // The stored activity's duration is written by the recorder on the store's own queue.
    m_closed = true;
    m_viewModel->enableDisplaySleep();
    auto handBack = m_handBack;
    const auto id = *activity;
    // Not tied to this model: the summary opens after the screen has gone.
    m_main.schedule([handBack] {
        if (handBack) {
            handBack->closeWorkout();
        }
    });
    m_main.schedule(summaryDelay, [handBack, id] {
        if (handBack) {
            handBack->showSummary(id);
        }
    });
}

void InGameScreenModel::endProcessFinished(bool finished)
{
    if (!finished || m_closed) {
        return;
    }
    m_closed = true;
    m_viewModel->enableDisplaySleep();
    auto handBack = m_handBack;
    m_main.schedule([handBack] {
        if (handBack) {
            handBack->closeWorkout();
        }
    });
}

void InGameScreenModel::connectionStatusChanged(VexloWorkout::InGameStatusConnection status)
{
    const bool show = status != VexloWorkout::InGameStatusConnection::none;
    if (status == m_status && show == m_refreshDeviceConnection) {
        return;
    }
    m_status = status;
    m_refreshDeviceConnection = show;
    emit bannerChanged();
}

void InGameScreenModel::countDownEnded()
{
    m_countDownIsPresented = false;
    m_viewModel->isPlaying = true;
}

void InGameScreenModel::setStage(int stage)
{
    if (m_stage == stage) {
        return;
    }
    m_stage = stage;
    emit stageChanged();
    if (stage == ride) {
        // Once however often the ride shows: the session guards its own start.
        m_viewModel->onAppear();
    }
}

void InGameScreenModel::refresh()
{
    // Countdown and stage.
    if (m_countDownIsPresented && !m_countDown.isPresented.get()) {
        countDownEnded();
    }
    if (m_lastCount != m_countDown.currentTime.get()) {
        m_lastCount = m_countDown.currentTime.get();
        emit countDownChanged();
    }
    if (m_viewModel->isVideoCompleted()) {
        setStage(uploading);
    } else {
        setStage(m_countDownIsPresented ? countdown : ride);
    }

    if (m_isPlaying != m_viewModel->isPlaying.get()) {
        m_isPlaying = m_viewModel->isPlaying.get();
        emit isPlayingChanged();
    }
    if (m_seeking != m_viewModel->clock().seeking.get()) {
        m_seeking = m_viewModel->clock().seeking.get();
        emit seekingChanged();
    }
    if (m_showPoints != m_viewModel->presentationPointsAnimation.get()) {
        m_showPoints = m_viewModel->presentationPointsAnimation.get();
        emit showPointsChanged();
    }

    HudValues hud;
    hud.calories = text(MeasurementTexts::formattedRoundedValue(
        CaloriesAdapter::makeMeasurement(static_cast<float>(m_viewModel->calories()))));
    hud.heartRate =
        text(MeasurementTexts::formattedRoundedValue(HeartRateAdapter::makeMeasurement(m_viewModel->heartRate())));
    const auto distance = m_viewModel->distance();
    const auto localDistance = DistanceAdapter::localized({distance.value_or(0.0), Foundation::Units::meters()});
    hud.distance = text(MeasurementTexts::formattedValue(localDistance));
    hud.distanceUnit = firstCapitalized(localDistance.unit.symbol());
    const auto visibility =
        TileRules::topBar(m_viewModel->isPowerTraining(), m_viewModel->isHeartRateConnected(),
                          m_viewModel->isSpeedAvailable(), m_viewModel->isPowerConnected(), distance.has_value());
    hud.showHeartRate = visibility.heartRate;
    hud.showDistance = visibility.distance;
    hud.remainingTime = text(m_viewModel->countDownStr.get());
    hud.points = QString::number(m_viewModel->points());
    hud.intensityTileWidth = TileRules::sideTileWidth(m_style, m_viewModel->intensityDataField()->isConnected());
    hud.cadenceTileWidth = TileRules::sideTileWidth(m_style, m_viewModel->cadenceDataField()->isConnected());
    const auto now = m_viewModel->currentTime();
    const auto length = m_viewModel->classDuration();
    hud.currentTime = static_cast<int>(now);
    hud.currentTimeOfBlock =
        static_cast<int>(TileRules::currentTimeOfBlock(now, m_viewModel->currentBlock().startSeconds()));
    hud.classProgress = length > 0 ? std::clamp(static_cast<double>(now) / static_cast<double>(length), 0.0, 1.0) : 0.0;
    hud.isBeforeMiddle = TileRules::isBeforeMiddle(now, length);
    hud.currentZoneColor = qColor(VexloWorkout::InfoBlockFigures::zoneColor(m_viewModel->currentBlock()));
    if (!(hud == m_hud)) {
        m_hud = hud;
        emit hudChanged();
    }

    NextBlockValues next;
    if (const auto& block = m_blocks->nextBlock.get()) {
        namespace Figures = VexloWorkout::InfoBlockFigures;
        next.present = true;
        next.zoneText = text(Figures::zoneText(*block));
        next.zoneColor = qColor(Figures::zoneColor(*block));
        next.durationText = text(Figures::durationText(*block));
        next.intensityText =
            text(m_isPowerTraining ? Figures::powerTargetText(*block)
                                   : Figures::heartRateTargetText(*block, static_cast<float>(m_blocks->fcMax())));
        next.cadenceText = text(Figures::cadenceTargetText(*block));
    }
    if (!(next == m_next)) {
        m_next = next;
        emit nextBlockChanged();
    }

    AlertTexts alert;
    if (m_openAlert) {
        alert = {text(std::string(m_openAlert->title.key)), text(std::string(m_openAlert->message.key)),
                 text(std::string(m_openAlert->firstButton.key)), text(std::string(m_openAlert->secondButton.key))};
    }
    if (!(alert == m_alert) || showAlertClose() != m_lastAlertShown) {
        m_alert = alert;
        m_lastAlertShown = showAlertClose();
        emit alertChanged();
    }
}

} // namespace VexloWorkoutScreen
