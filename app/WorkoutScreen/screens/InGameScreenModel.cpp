/*
 * Holds the state of the in-game screen: the stage, the countdown, the menu, sheets, alerts and
 * the connection banner. Stage, countdown, seeking and device status flow in through subscriptions
 * made in the constructor, while the view's calls either change a flag here or go on to the stage
 * machine. Three of the flags, the end question, the failed-save alert and an open sheet, are
 * combined into one that says whether something covers the ride. That flag is recomputed by
 * signal, so callers do not set it themselves.
 */
#include "InGameScreenModel.h"

#include <memory>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Reactive/WhileAlive.h"
#include "VexloPlayer/VexloPlayerLayerHandle.h"
#include "Workout/InGameViewModel.h"
#include "Workout/PlayerController.h"

namespace VexloWorkoutScreen {
namespace {

// Translates by name, so the two enumerations need not share an order or numbering. There is no
// default label, which lets a compiler warn when a stage is added; a value matching no case ends
// up as Uploading.
InGameScreenModel::Stage shown(InGameStage::Stage stage)
{
    switch (stage) {
    case InGameStage::Stage::countdown:
        return InGameScreenModel::Stage::Countdown;
    case InGameStage::Stage::ride:
        return InGameScreenModel::Stage::Ride;
    case InGameStage::Stage::uploading:
        break;
    }
    return InGameScreenModel::Stage::Uploading;
}

/// The failed-save alert's flag, held weakly: the alert's taps run a turn later.
VexloComponents::Binding<bool> saveFailureFlag(const std::shared_ptr<InGameStage>& stage)
{
    std::weak_ptr<InGameStage> weak = stage;
    return {[weak] {
                // whileAlive() yields a callable, which is run at once by the trailing
                // parentheses. If the stage is gone, the local keeps false and the alert counts as
                // not shown.
                bool shown = false;
                Reactive::whileAlive(weak, [&shown](InGameStage& alive) { shown = alive.showSaveFailure.get(); })();
                return shown;
            },
            Reactive::whileAlive(weak, [](InGameStage& alive, const bool& shown) { alive.showSaveFailure = shown; })};
}

} // namespace

// The moved parts are read back through the members, so m_stageMachine and m_viewModel must be
// declared ahead of the player handle and the alert that use them. The device controller is not
// moved out of parts, which is why the body can still subscribe through it. The alert's button
// holds the stage weakly, like the flag, so neither keeps it alive.
InGameScreenModel::InGameScreenModel(Dispatch::Scheduler& main, Parts parts, QObject* parent)
    : QObject(parent), m_stageMachine(std::move(parts.stage)), m_viewModel(std::move(parts.viewModel)),
      m_player(std::make_unique<VexloPlayer::VexloPlayerLayerHandle>(m_viewModel->playerController()->player())),
      m_hud(std::move(parts.hud)), m_session(std::move(parts.session)), m_menu(std::move(parts.menu)),
      m_debugHud(std::move(parts.debugHud)),
      m_saveFailureAlert(std::make_unique<VexloComponents::CustomAlertModel>(
          VexloComponents::ModelCusstomAlertView{
              "PLAYER.ALERT.SAVEFAILED.TITLE",
              "PLAYER.ALERT.SAVEFAILED.MSG",
              {{"Ok",
                Reactive::whileAlive(std::weak_ptr<InGameStage>(m_stageMachine), &InGameStage::saveFailureAcknowledged),
                VexloComponents::ButtonLookRef::plain(VexloComponents::ButtonLookRef::Kind::primary)}}},
          saveFailureFlag(m_stageMachine), main)),
      m_edge(main)
{
    m_edge.bind(m_stageMachine->showSaveFailure, m_showSaveFailure, this, &InGameScreenModel::showSaveFailureChanged);
    m_edge.bind(m_stageMachine->stage, m_stage, this, &InGameScreenModel::stageChanged, shown);
    // Stores the figures before subscribing. When the subscription then delivers the same count,
    // showCount() finds nothing changed.
    showCount(m_stageMachine->countDown().currentTime.get());
    m_edge.follow<int>(m_stageMachine->countDown().currentTime.publisher(),
                       [this](const int& count) { showCount(count); });
    m_edge.bind(m_viewModel->clock().seeking, m_seeking, this, &InGameScreenModel::seekingChanged);
    // The first value (no status) changes nothing.
    m_edge.follow<VexloWorkout::InGameStatusConnection>(
        parts.inGameDeviceController->showMessageOfDeviceConnection.publisher(),
        [this](const VexloWorkout::InGameStatusConnection& status) { connectionStatusChanged(status); });
    // Every answer to the end question closes the in-game menu.
    connect(m_session.get(), &InGameSessionModel::endQuestionAnswered, this, [this] { setPresentedSubHud(false); });
    // One connection for each input of updateRideCovered(). A new condition there needs a
    // connection here too, or the flag goes stale until another input changes.
    connect(m_session.get(), &InGameSessionModel::showAlertCloseChanged, this, &InGameScreenModel::updateRideCovered);
    connect(this, &InGameScreenModel::showSaveFailureChanged, this, &InGameScreenModel::updateRideCovered);
    connect(this, &InGameScreenModel::shownScreenChanged, this, &InGameScreenModel::updateRideCovered);
    // The connections report later changes only, so the starting state is worked out once by hand.
    updateRideCovered();
}

InGameScreenModel::~InGameScreenModel() = default;

// The values are given by position and must keep the order of the struct's fields. The tick runs
// upwards while the count falls: it is 0 at firstCount and 2 when the count is two lower.
InGameScreenModel::CountDownFigures InGameScreenModel::CountDownFigures::of(int count)
{
    return {QString::fromStdString(CountDownSequence::textOf(count)), CountDownSequence::isGo(count),
            CountDownSequence::primaryBackgroundAt(count), CountDownSequence::firstCount - count};
}

void InGameScreenModel::showCount(int count)
{
    // "Go" stays "Go" on the last tick, and the count is sent again unchanged: only what changed is
    // announced, once every figure is stored.
    const auto figures = CountDownFigures::of(count);
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_countDown.text, figures.text, &InGameScreenModel::countDownTextChanged);
    updates.assign(m_countDown.isGo, figures.isGo, &InGameScreenModel::countDownIsGoChanged);
    updates.assign(m_countDown.primaryBackground, figures.primaryBackground,
                   &InGameScreenModel::countDownPrimaryBackgroundChanged);
    // The tick differs for every count, so it still announces a step on which the text stays "Go".
    updates.assign(m_countDown.tick, figures.tick, &InGameScreenModel::countDownTickChanged);
}

// Both toggleSubHud() and an answered end question write the menu's flag through here, which keeps
// the store and its signal together.
void InGameScreenModel::setPresentedSubHud(bool presented)
{
    DispatchQt::QtEdge::assign(m_isPresentedSubHud, presented, this, &InGameScreenModel::isPresentedSubHudChanged);
}

// Gives a localization key, not a text to show. For none the result is a null string, but
// connectionStatusChanged() returns before asking for it.
QString InGameScreenModel::bannerTextKeyOf(VexloWorkout::InGameStatusConnection status)
{
    switch (status) {
    case VexloWorkout::InGameStatusConnection::reconnected:
        return QStringLiteral("PLAYER.RECOVERED.CONNECTION");
    case VexloWorkout::InGameStatusConnection::disconnected:
        return QStringLiteral("PLAYER.LOST.CONNECTION");
    case VexloWorkout::InGameStatusConnection::none:
        break;
    }
    return {};
}

// Handles the same statuses as bannerTextKeyOf(); a new status needs a case in both, or the banner
// gets a message without a matching colour.
InGameScreenModel::BannerTint InGameScreenModel::bannerTintOf(VexloWorkout::InGameStatusConnection status)
{
    switch (status) {
    case VexloWorkout::InGameStatusConnection::reconnected:
        return BannerTint::Success;
    case VexloWorkout::InGameStatusConnection::disconnected:
        return BannerTint::Error;
    case VexloWorkout::InGameStatusConnection::none:
        break;
    }
    return BannerTint::Clear;
}

void InGameScreenModel::countDownAppeared()
{
    m_stageMachine->countDownAppeared();
}

void InGameScreenModel::toggleSubHud()
{
    setPresentedSubHud(!m_isPresentedSubHud);
}

// The debug overlay is not among the inputs of updateRideCovered(), so the ride does not count as
// covered while it shows.
void InGameScreenModel::toggleDebugHud()
{
    DispatchQt::QtEdge::assign(m_showsDebugHud, !m_showsDebugHud, this, &InGameScreenModel::showsDebugHudChanged);
}

void InGameScreenModel::screenDisappeared()
{
    // Reports whether a sheet is open at this moment. Calling sheetClosed() first would clear
    // m_shownScreen and turn the answer into false.
    m_stageMachine->screenDisappeared(m_shownScreen.has_value());
}

void InGameScreenModel::requestListDevices()
{
    // The signal also runs updateRideCovered(), so opening the sheet marks the ride as covered
    // without a further call.
    DispatchQt::QtEdge::assign(m_shownScreen, ShownScreen(VexloComponents::Sheet::listDevices), this,
                               &InGameScreenModel::shownScreenChanged);
}

void InGameScreenModel::sheetClosed()
{
    DispatchQt::QtEdge::assign(m_shownScreen, ShownScreen(), this, &InGameScreenModel::shownScreenChanged);
}

// Any one of the three is enough. If the failed-save alert goes away while a sheet is open, the
// result stays true and the ride remains covered.
void InGameScreenModel::updateRideCovered()
{
    DispatchQt::QtEdge::assign(m_rideCovered,
                               m_session->showAlertClose() || m_showSaveFailure || m_shownScreen.has_value(), this,
                               &InGameScreenModel::rideCoveredChanged);
}

// A lost connection raises the banner with the lost-connection key and the Error tint; a following
// none lowers only the flag, leaving key and tint in place until the next real status replaces
// them.
void InGameScreenModel::connectionStatusChanged(VexloWorkout::InGameStatusConnection status)
{
    m_status = status;
    const bool shown = status != VexloWorkout::InGameStatusConnection::none;
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_refreshDeviceConnection, shown, &InGameScreenModel::refreshDeviceConnectionChanged);
    // Leaving early still announces the lowered flag, because the updates go out when the
    // collector leaves scope.
    if (!shown) {
        // The banner moves out with the message and colour it showed.
        return;
    }
    updates.assign(m_bannerTextKey, bannerTextKeyOf(status), &InGameScreenModel::bannerTextKeyChanged);
    updates.assign(m_bannerTint, bannerTintOf(status), &InGameScreenModel::bannerTintChanged);
}

} // namespace VexloWorkoutScreen
