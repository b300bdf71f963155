/*
 * Copies the view model's published values into the members that QML reads. Values arrive through
 * the subscriptions the constructor makes on m_edge; the rider's actions go the other way, to the
 * view model or its class player, whose answers come back through those same subscriptions. The
 * greeting and the weekly goal are pulled rather than followed, so appear() has to read them again
 * at each showing.
 */
#include "DashboardScreenModel.h"

#include <algorithm>
#include <utility>

#include <QQmlEngine>

#include "Analytics/ManagerAnalyticsService.h"
#include "DeviceQuestionModel.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Domain/MediaItemPresentation.h"
#include "Domain/WeekMinutesService.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"

namespace VexloDashboard {

namespace {

using Constants = VexloAnalytics::ManagerAnalyticsService::Constants;

} // namespace

// The weekly goal is read through m_viewModel, which is declared first and so already set; the
// parameter has been moved from by then. The view model must not be null.
DashboardScreenModel::DashboardScreenModel(std::shared_ptr<DashboardViewModel> viewModel,
                                           std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutes, Pieces pieces,
                                           OpenClass openClass, OpenActivity openActivity, Dispatch::Scheduler& main,
                                           QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_weekMinutes(std::move(weekMinutes)),
      m_weekGoalMinutes(m_viewModel->weekGoalMinutes()), m_pieces(std::move(pieces)), m_openClass(std::move(openClass)),
      m_openActivity(std::move(openActivity)), m_edge(main)
{
    // A pick comes back through presentActivity(), which records it before passing it on. Without
    // a factory the section's property stays null.
    if (m_pieces.makeLastActivities) {
        m_lastActivitiesSection = m_pieces.makeLastActivities(
            [this](const VexloComponents::ActivityAndAnalytics& pick) { presentActivity(pick); });
    }
    // The cast gives the list a single element type, QObject*, which the other three pointers
    // already have.
    for (QObject* owned : {static_cast<QObject*>(m_pieces.suggestions.get()), m_lastActivitiesSection.get(),
                           m_pieces.pictures.get(), m_pieces.connectSection.get()}) {
        if (owned) {
            // The unique_ptrs delete these objects, so the QML engine must not collect them too:
            // that would end in a second delete.
            QQmlEngine::setObjectOwnership(owned, QQmlEngine::CppOwnership);
        }
    }
    // The question gets a function, not a value, because the flag changes later, when the player's
    // publisher followed below reports.
    m_deviceQuestion = VexloComponents::deviceQuestionModel(
        *this, [this] { return m_askingDeviceNotConnected; }, main);
    m_greeting = QString::fromStdString(m_viewModel->greeting());
    // The class already held is shown now, so a view's first read does not depend on when the
    // subscription delivers.
    showFeaturedClass(m_viewModel->featuredClass.get());
    m_edge.follow<std::shared_ptr<VexloContainer::MediaItem>>(
        m_viewModel->featuredClass.publisher(),
        [this](const std::shared_ptr<VexloContainer::MediaItem>& featured) { showFeaturedClass(featured); });
    // The instructor the store learns while the card is on screen (a download that landed after
    // the class) is named at once, not at the next showing.
    m_edge.follow<std::shared_ptr<VexloContainer::Instructor>>(
        m_viewModel->featuredInstructor.publisher(), [this](const std::shared_ptr<VexloContainer::Instructor>&) {
            // The delivered instructor serves only as a signal; the facts are worked out again
            // from the featured class.
            refreshFeaturedHeader(m_viewModel->featuredClass.get());
        });
    m_edge.follow<std::vector<std::shared_ptr<VexloContainer::MediaItem>>>(
        m_viewModel->randomMediaItems.publisher(), [this](const auto& items) {
            // The model is filled before the flag changes, so a view shown by hasSuggestions finds
            // its rows in place.
            if (m_pieces.showSuggestions) {
                m_pieces.showSuggestions(items);
            }
            DispatchQt::QtEdge::assign(m_hasSuggestions, !items.empty(), this,
                                       &DashboardScreenModel::suggestionsChanged);
        });
    if (m_weekMinutes) {
        refreshWeekMinutes();
        // This notice brings no figure with it, so the refresh reads goalValue itself.
        m_edge.refreshOn(m_weekMinutes->objectWillChange, [this] { refreshWeekMinutes(); });
    }
    // Without a player the question flag stays false and the asked-for screen stays none.
    if (const auto& player = m_viewModel->player()) {
        m_edge.follow<bool>(player->askingDeviceNotConnected.publisher(), [this](const bool& asking) {
            DispatchQt::QtEdge::assign(m_askingDeviceNotConnected, asking, this,
                                       &DashboardScreenModel::askingDeviceNotConnectedChanged);
        });
        m_edge.follow<std::optional<VexloComponents::Sheet>>(
            player->shownSheet.publisher(), [this](const std::optional<VexloComponents::Sheet>& sheet) {
                DispatchQt::QtEdge::assign(m_shownScreen, sheet, this, &DashboardScreenModel::shownScreenChanged);
            });
    }
}

DashboardScreenModel::~DashboardScreenModel()
{
    // The callbacks capture this object, so they are cut off while it is still whole, before the
    // first member is destroyed.
    m_edge.reset();
}

double DashboardScreenModel::cardWidth(double rowWidth) const
{
    // A row of 1200 gives 1200 / 3 - 32 = 368. Below 1116 the floor takes over: a row of 900 still
    // gives 340, so three cards are then wider than the row.
    return std::max(340.0, (rowWidth / 3.0) - 32.0);
}

void DashboardScreenModel::appear()
{
    // The rider may have changed the name or the training band since the last showing.
    refreshGreeting();
    // Stored before the refresh below, which works out the goal's text and the progress from it.
    m_weekGoalMinutes = m_viewModel->weekGoalMinutes();
    if (m_weekMinutes) {
        refreshWeekMinutes();
    }
    // The featured class's instructor may have been stored since.
    refreshFeaturedHeader(m_viewModel->featuredClass.get());
    // Comes last, so the facts already stored are on the card before the view model subscribes and
    // starts its loads.
    m_viewModel->onAppear();
}

void DashboardScreenModel::disappear()
{
    // The subscriptions on m_edge live on until the destructor, so a value published while the
    // screen is hidden still reaches the members.
    m_viewModel->onDisappear();
}

void DashboardScreenModel::playFeaturedClass()
{
    // Nothing is returned here: a question or a sheet shows up through the player's publishers
    // followed in the constructor.
    m_viewModel->playFeaturedClass();
}

// None of the three answers touches m_askingDeviceNotConnected: it follows the player, and the
// question closes when the player publishes false.
void DashboardScreenModel::startWithoutDevice()
{
    m_viewModel->answer(VexloComponents::ClassPlayer::Answer::startWithoutDevice);
}

void DashboardScreenModel::goToDevices()
{
    m_viewModel->answer(VexloComponents::ClassPlayer::Answer::goToDevices);
}

void DashboardScreenModel::dismissQuestion()
{
    m_viewModel->answer(VexloComponents::ClassPlayer::Answer::notNow);
}

void DashboardScreenModel::reloadRandomClasses()
{
    // Both values are read at the press, so activities that arrived since the last draw count
    // among the excluded rides.
    m_viewModel->getRandom(m_viewModel->featuredClass.get(), m_viewModel->lastActivities.get());
}

void DashboardScreenModel::pickSuggestion(int row)
{
    const auto& items = m_viewModel->randomMediaItems.get();
    // With four suggestions rows 0 to 3 pass; -1 and 4 are ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= items.size()) {
        return;
    }
    // The pick holds its own pointer to the class, so it stays valid if a reload replaces the list
    // while the callback runs.
    VexloComponents::MediaItemAndAnalytics pick{
        items.at(static_cast<std::size_t>(row)),
        {{Constants::ClassDetails::context, Constants::ClassDetails::dashboardSuggestionOfTheDay}}};
    // Recorded before the callback, so whatever openClass runs already finds the presented class
    // in the view model.
    m_viewModel->presentMediaItem = pick;
    if (m_openClass) {
        m_openClass(pick);
    }
}

void DashboardScreenModel::presentActivity(const VexloComponents::ActivityAndAnalytics& pick)
{
    // Recorded first, in the same order as in pickSuggestion().
    m_viewModel->presentActivity = pick;
    if (m_openActivity) {
        m_openActivity(pick);
    }
}

void DashboardScreenModel::sheetClosed()
{
    if (const auto& player = m_viewModel->player()) {
        // The player holds the value and m_shownScreen follows it; clearing only the member would
        // leave the two apart.
        player->showSheet(std::nullopt);
    }
}

void DashboardScreenModel::showFeaturedClass(const std::shared_ptr<VexloContainer::MediaItem>& featured)
{
    // The header is filled first, so the card has its facts by the time hasFeaturedClassChanged
    // makes a view show it.
    refreshFeaturedHeader(featured);
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_hasFeaturedClass, featured != nullptr, &DashboardScreenModel::hasFeaturedClassChanged);
    updates.assign(m_featuredUuid, featured ? QString::fromStdString(featured->uuid().lowercasedString()) : QString(),
                   &DashboardScreenModel::featuredUuidChanged);
    updates.assign(m_featuredTitle, featured ? QString::fromStdString(featured->title()) : QString(),
                   &DashboardScreenModel::featuredTitleChanged);
}

void DashboardScreenModel::refreshFeaturedHeader(const std::shared_ptr<VexloContainer::MediaItem>& featured)
{
    auto facts = featured ? VexloComponents::ClassHeaderFacts::of(*featured) : VexloComponents::ClassHeaderFacts{};
    // An instructor not stored yet gives an empty key and asks for nothing; a refresh with the
    // same key asks for nothing either. The dereference below leans on this test, since without a
    // class the facts are default-made.
    if (facts.avatarKey != m_avatarLoaded && !facts.avatarKey.isEmpty() && m_pieces.loadAvatar) {
        if (const auto instructor = VexloDomain::MediaItemPresentation::fetchInstructor(*featured)) {
            m_pieces.loadAvatar(*instructor);
        }
    }
    // Copied before `facts` is moved from, after which its key can no longer be relied on.
    m_avatarLoaded = facts.avatarKey;
    m_featuredHeader->show(std::move(facts));
}

void DashboardScreenModel::refreshGreeting()
{
    DispatchQt::QtEdge::assign(m_greeting, QString::fromStdString(m_viewModel->greeting()), this,
                               &DashboardScreenModel::greetingChanged);
}

void DashboardScreenModel::refreshWeekMinutes()
{
    // With 60 minutes trained and a goal of 240 the texts are "60" and "240" and the progress is
    // 0.25.
    auto figures = VexloComponents::WeekFigures::of(m_weekMinutes->goalValue.get(), m_weekGoalMinutes);
    DispatchQt::PropertyUpdates updates(this);
    // Each figure is assigned with its own signal: going from 60 to 60.2 minutes moves the
    // progress and leaves both texts alone.
    updates.assign(m_week.minutesText, std::move(figures.minutesText), &DashboardScreenModel::weekMinutesTextChanged);
    updates.assign(m_week.goalText, std::move(figures.goalText), &DashboardScreenModel::weekGoalTextChanged);
    updates.assign(m_week.progress, figures.progress, &DashboardScreenModel::weekProgressChanged);
}

} // namespace VexloDashboard
