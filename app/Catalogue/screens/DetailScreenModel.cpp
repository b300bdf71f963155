#include "DetailScreenModel.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "Analytics/ManagerAnalyticsService.h"
#include "DeviceQuestionModel.h"
#include "Dispatch/Scheduler.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Domain/InstructorService.h"
#include "Reactive/Just.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloCatalogue {

using VexloContainer::InfoBlock;
using VexloContainer::MediaItem;

namespace {

VexloContainer::FetchRequest<InfoBlock> blocksOf(const VexloContainer::Uuid& uuid)
{
    VexloContainer::FetchRequest<InfoBlock> request;
    request.predicate = VexloContainer::Predicate<InfoBlock>::related<MediaItem>(
        InfoBlock::Key::mediaItem, MediaItem::Key::uuid, VexloContainer::Comparison::equal, uuid);
    request.sortDescriptors = {{InfoBlock::Key::startSeconds, true}};
    return request;
}

} // namespace

DetailScreenModel::DetailScreenModel(Dependencies dependencies, ClassPictures* pictures, Dispatch::Scheduler& main,
                                     QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_pictures(pictures), m_main(main),
      m_otherClasses(new ClassListModel(this)), m_header(new VexloComponents::ClassHeaderModel(this)),
      m_blocksEdge(main), m_edge(main)
{
    auto& model = *m_dependencies.viewModel;
    m_instructorClasses = m_dependencies.mainContext->liveFetch(model.makeFetchRequestOfInstructor());
    m_edge.follow(m_instructorClasses->publisher(), [this](const auto&) {
        showOtherClasses();
        findInstructor();
    });
    watchClass();
    m_deviceQuestion = VexloComponents::deviceQuestionModel(
        *this, [this] { return m_asking; }, main);
    if (const auto& player = m_dependencies.player) {
        // In the same turn: the question and the sheet answer the press that asked.
        m_edge.followNow(player->askingDeviceNotConnected.publisher(), [this](const bool& asking) {
            DispatchQt::QtEdge::assign(m_asking, asking, this, &DetailScreenModel::askingDeviceNotConnectedChanged);
        });
        m_edge.followNow(player->shownSheet.publisher(), [this](const std::optional<VexloComponents::Sheet>& sheet) {
            DispatchQt::QtEdge::assign(m_shownScreen, sheet, this, &DetailScreenModel::shownScreenChanged);
        });
    }
    makeReadinessButton();
    // The failure text and a waiting start follow this detail's own refreshes; the registry's
    // entry for class details is shared by every detail and keeps the last one's for the session.
    m_edge.followNow(model.lastRefresh.publisher(),
                     [this](const std::optional<DetailMediaItemViewModel::Refresh>& refresh) {
                         if (refresh) {
                             refreshEnded(*refresh);
                         }
                     });
}

DetailScreenModel::~DetailScreenModel() = default;

void DetailScreenModel::watchClass()
{
    const auto& item = m_dependencies.viewModel->mediaItem();
    if (!item) {
        return;
    }
    m_blocks = m_dependencies.mainContext->liveFetch(blocksOf(item->uuid()));
    // The blocks arrive with the class document: the header's texts are read again then too.
    m_blocksEdge.reset();
    m_blocksEdge.follow(m_blocks->publisher(), [this](const auto&) { refreshClass(); });
    refreshClass();
}

void DetailScreenModel::refreshClass()
{
    startOnceStored();
    refreshFacts();
    const auto& item = m_dependencies.viewModel->mediaItem();
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_uuid, item ? QString::fromStdString(item->uuid().lowercasedString()) : QString(),
                   &DetailScreenModel::uuidChanged);
    updates.assign(m_title, item ? QString::fromStdString(item->title()) : QString(), &DetailScreenModel::titleChanged);
    updates.assign(m_descriptionText,
                   item ? QString::fromStdString(item->descriptionClass().value_or(std::string())) : QString(),
                   &DetailScreenModel::descriptionTextChanged);
}

void DetailScreenModel::refreshFacts()
{
    const auto& item = m_dependencies.viewModel->mediaItem();
    m_header->show(item ? VexloComponents::ClassHeaderFacts::of(*item) : VexloComponents::ClassHeaderFacts{});
}

void DetailScreenModel::showOtherClasses()
{
    const auto& shown = m_dependencies.viewModel->mediaItem();
    ClassListModel::Items others;
    for (const auto& item : m_instructorClasses->results()) {
        if (item != shown) {
            others.push_back(item);
        }
    }
    m_otherClasses->setResults(std::move(others), std::nullopt);
}

void DetailScreenModel::findInstructor()
{
    refreshFacts();
    const auto instructor = m_dependencies.viewModel->getInstructor();
    const auto key = instructor ? VexloComponents::ClassHeaderFacts::avatarKeyOf(*instructor) : QString();
    if (key != m_avatarLoaded && instructor && m_dependencies.instructorService && m_pictures) {
        m_pictures->loadAvatar(*m_dependencies.instructorService, *instructor);
    }
    m_avatarLoaded = key;
    if (!instructor && m_dependencies.instructorService) {
        if (const auto& item = m_dependencies.viewModel->mediaItem()) {
            // Not stored yet: the service downloads every instructor; the next look finds it.
            m_dependencies.instructorService->getInstructor(item->instructor(), [](const auto&) {});
        }
    }
}

void DetailScreenModel::appear()
{
    auto& model = *m_dependencies.viewModel;
    model.start();
    dismissQuestion();
    model.registerAnalytic();
    findInstructor();
}

void DetailScreenModel::disappear()
{
    // A start dies with its showing.
    setStartPending(false);
    if (m_dependencies.managerAnalyticsService) {
        m_dependencies.managerAnalyticsService->clearTimedEvents();
    }
    m_dependencies.viewModel->cancelSubscribers();
    m_dependencies.viewModel->cancel();
}

void DetailScreenModel::startClass()
{
    // Each press is decided afresh by the player: an earlier yes still waiting is no answer to it.
    setStartPending(false);
    if (m_dependencies.player && m_dependencies.viewModel->mediaItem()) {
        follow(m_dependencies.player->play(m_dependencies.viewModel->mediaItemAndAnalytics.get(), startDelay));
    }
}

void DetailScreenModel::follow(VexloComponents::ClassPlayer::Decision decision)
{
    // The question and the sheets are the player's; closing and the class's refresh are the detail's.
    using Decision = VexloComponents::ClassPlayer::Decision;
    if (decision == Decision::start) {
        emit classStarting(uuid());
        emit closeRequested();
    } else if (decision == Decision::notRidableYet) {
        // Its document (with the video's address) is downloaded again, and the rider's start
        // waits for it rather than being dropped without a word.
        setStartPending(true);
        m_startRefresh = m_dependencies.viewModel->getDetailMediaItem();
        if (m_startRefresh == 0) {
            // Nothing can bring the document: no wait without end.
            setStartPending(false);
        }
    }
}

void DetailScreenModel::refreshEnded(const DetailMediaItemViewModel::Refresh& refresh)
{
    // A refresh of a class no longer shown says nothing about the class shown now.
    if (refresh.mediaItem != m_dependencies.viewModel->mediaItem()) {
        return;
    }
    const bool awaited = m_startPending && refresh.serial == m_startRefresh;
    // The text follows the newest refresh to have ended; an older one ending later is not shown,
    // unless it is the one the start waits for, which ends the start with its own failure.
    if (refresh.serial >= m_refreshShown || (awaited && refresh.error)) {
        m_refreshShown = std::max(m_refreshShown, refresh.serial);
        setFailure(refresh.error ? QString::fromStdString(refresh.error->description) : QString());
    }
    if (refresh.error) {
        if (awaited) {
            setStartPending(false);
        }
        return;
    }
    startOnceStored();
    if (awaited && m_startPending) {
        // Stored, and still without its video: there is nothing to start, so the start ends.
        setStartPending(false);
    }
}

void DetailScreenModel::startOnceStored()
{
    if (!m_startPending || !m_dependencies.player) {
        return;
    }
    const auto& item = m_dependencies.viewModel->mediaItem();
    if (!item || !item->videoUrl() || item->videoUrl()->empty()) {
        return;
    }
    setStartPending(false);
    // The checks passed at the press (or the rider's answer): the class goes as it is now.
    follow(m_dependencies.player->startChecked(m_dependencies.viewModel->mediaItemAndAnalytics.get(), startDelay));
}

void DetailScreenModel::startWithoutDevice()
{
    if (m_dependencies.player) {
        follow(m_dependencies.player->answer(VexloComponents::ClassPlayer::Answer::startWithoutDevice));
    }
}

void DetailScreenModel::goToDevices()
{
    if (m_dependencies.player) {
        follow(m_dependencies.player->answer(VexloComponents::ClassPlayer::Answer::goToDevices));
    }
}

void DetailScreenModel::dismissQuestion()
{
    if (m_dependencies.player) {
        follow(m_dependencies.player->answer(VexloComponents::ClassPlayer::Answer::notNow));
    }
}

void DetailScreenModel::sheetClosed()
{
    if (m_dependencies.player) {
        m_dependencies.player->showSheet(std::nullopt);
    }
}

void DetailScreenModel::close()
{
    emit closeRequested();
}

void DetailScreenModel::selectOtherClass(int row)
{
    const auto item = m_otherClasses->item(row);
    if (!item) {
        return;
    }
    setStartPending(false);
    auto& model = *m_dependencies.viewModel;
    model.mediaItemAndAnalytics = VexloComponents::MediaItemAndAnalytics{
        item, VexloAnalytics::ManagerAnalyticsService::context(
                  VexloAnalytics::ManagerAnalyticsService::Constants::ClassDetails::carouselInstructor)};
    model.getDetailMediaItem();
    setFailure({});
    watchClass();
    showOtherClasses();
    findInstructor();
    model.registerAnalytic();
}

void DetailScreenModel::makeReadinessButton()
{
    if (!m_dependencies.semaphoreService) {
        return;
    }
    // True exactly while the device list is asked for, by this button or the question's answer.
    using VexloComponents::Sheet;
    VexloComponents::PopupSemaphoreButtonModel::NavigateToDevice navigateToDevice{Reactive::Just(false), {}};
    if (const auto& player = m_dependencies.player) {
        navigateToDevice.value = player->shownSheet.publisher().map(
            [](const std::optional<Sheet>& sheet) { return sheet == Sheet::listDevices; });
        navigateToDevice.set = [player](bool navigate) {
            player->showSheet(navigate ? std::optional(Sheet::listDevices) : std::nullopt);
        };
    }
    m_readinessButton = new VexloComponents::PopupSemaphoreButtonModel(
        m_dependencies.semaphoreService,
        {.autoHidePopup = true,
         .isButton = true,
         .countDown = 3,
         .style = VexloComponents::PopupSemaphoreButtonModel::Style::leading},
        std::move(navigateToDevice), m_main, this);
}

void DetailScreenModel::setStartPending(bool pending)
{
    DispatchQt::QtEdge::assign(m_startPending, pending, this, &DetailScreenModel::startPendingChanged);
}

void DetailScreenModel::setFailure(const QString& failure)
{
    DispatchQt::QtEdge::assign(m_failure, failure, this, &DetailScreenModel::failureChanged);
}

} // namespace VexloCatalogue
