/*
 * Loads and reports on one picked class. `make` wires the paginator and the state mirror, `start`
 * leads to `loadData`, and that refreshes the class document, narrows the paginator's filters to
 * the class's instructor and restarts paging. The analytics event takes a separate path: the
 * instructor and class are read on the background context's queue, and only the finished
 * properties come back to the main scheduler. Subscriptions made here are held in `m_subscribers`.
 */
#include "Catalogue/DetailMediaItemViewModel.h"

#include <chrono>
#include <optional>
#include <set>

#include "Analytics/ManagerAnalyticsService.h"
#include "Analytics/MediaItemSuperProperty.h"
#include "Catalogue/FilterInstructorService.h"
#include "Dispatch/Scheduler.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/InstructorUseCases.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloCatalogue {

using VexloAnalytics::AnalyticsProperties;
using VexloContainer::MediaItem;

std::shared_ptr<DetailMediaItemViewModel>
DetailMediaItemViewModel::make(VexloComponents::MediaItemAndAnalytics mediaItemAndAnalytics, Dependencies dependencies,
                               Dispatch::Scheduler& main)
{
    // The private constructor rules out `std::make_shared`. The wiring below follows construction
    // because the state subscription needs a weak pointer, and none can be had until a
    // `shared_ptr` owns the model.
    std::shared_ptr<DetailMediaItemViewModel> model(
        new DetailMediaItemViewModel(std::move(mediaItemAndAnalytics), std::move(dependencies), main));
    if (const auto& pagination = model->m_dependencies.pagination) {
        pagination->start(model->m_dependencies.backgroundContext);
    }
    if (const auto& service = model->m_dependencies.mediaItemService) {
        // Mirrors the class service's state without keeping the view model alive.
        model->m_subscribers.insert(service->state.publisher().receiveOn(main).sink(Reactive::whileAlive(
            std::weak_ptr(model), [](DetailMediaItemViewModel& self,
                                     const std::optional<VexloDomain::GenericStates>& state) { self.state = state; })));
    }
    return model;
}

// The base is initialised before the members, so the client is read from `dependencies` while it
// is still intact; `m_dependencies` moves from it afterwards. Without a class service the base
// receives a null client.
DetailMediaItemViewModel::DetailMediaItemViewModel(VexloComponents::MediaItemAndAnalytics mediaItemAndAnalytics,
                                                   Dependencies dependencies, Dispatch::Scheduler& main)
    : BasicApiServices(dependencies.mediaItemService ? dependencies.mediaItemService->client() : nullptr),
      mediaItemAndAnalytics(objectWillChange, std::move(mediaItemAndAnalytics)),
      m_dependencies(std::move(dependencies)), m_main(main)
{}

DetailMediaItemViewModel::~DetailMediaItemViewModel()
{
    LogCentral::Logger::debug("Deinit DetailMediaItemViewModel", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

// Needs a selected class, because its instructor identifier is read directly. `getInstructor`
// below accepts having none and returns null.
VexloContainer::FetchRequest<MediaItem> DetailMediaItemViewModel::makeFetchRequestOfInstructor() const
{
    return VexloDomain::MediaItemService::makeFetchRequest(
        VexloDomain::QueryItems::ClassPredicate::equal(MediaItem::Key::instructor, mediaItem()->instructor()));
}

std::shared_ptr<VexloContainer::Instructor> DetailMediaItemViewModel::getInstructor() const
{
    const auto& service = m_dependencies.mediaItemService;
    return service && mediaItem() ? service->getInstructor(mediaItem()->instructor()) : nullptr;
}

void DetailMediaItemViewModel::start()
{
    // The strong capture means the load still runs if the last outside owner lets go of the model
    // during the 500 ms.
    m_main.schedule(std::chrono::milliseconds(500), [self = shared_from_this()] { self->loadData(); });
}

void DetailMediaItemViewModel::loadData()
{
    getDetailMediaItem();
    const auto& service = m_dependencies.pagination;
    const auto pagination = service ? service->pagination() : nullptr;
    if (pagination && mediaItem()) {
        // `auto` makes a copy, so the published filters stay unchanged until the updated set is
        // assigned back as a whole. This must come before `reset()` below, so that paging restarts
        // with this instructor's filter in place.
        auto items = pagination->filterQueryItems.get();
        items.update(std::make_shared<const VexloDomain::QueryItems>(
            FilterInstructorService::makeQuery(std::set{mediaItem()->instructor()})));
        pagination->filterQueryItems = items;
    }
    page = 1;
    if (pagination) {
        pagination->reset();
    }
}

std::uint64_t DetailMediaItemViewModel::getDetailMediaItem()
{
    // Either a missing factory or a missing class stops the refresh, as does a factory that
    // returns null below.
    if (!m_dependencies.getDetailMediaItemUseCase || !mediaItem()) {
        return 0;
    }
    const auto useCase = m_dependencies.getDetailMediaItemUseCase();
    if (!useCase) {
        return 0;
    }
    // The number is taken only after the checks, so an attempt that never starts uses none up. The
    // increment comes first, which keeps 0 free to mean "not started": a call without a class
    // returns 0, and the first one that starts returns 1.
    const auto serial = ++m_refreshes;
    // The class is captured now because the screen may pick another before the outcome arrives.
    // Outcomes are recorded in the order they end: if refresh 2 ends before refresh 1,
    // `lastRefresh` finishes with serial 1, so compare serials before relying on it.
    m_subscribers.insert(useCase->execute(
        mediaItem(), VexloUseCases::RegisterReferences::detailMediaItem,
        Reactive::whileAlive(weak_from_this(),
                             [serial, item = mediaItem()](DetailMediaItemViewModel& self,
                                                          const std::optional<VexloUseCases::UseCaseError>& error) {
                                 self.lastRefresh = Refresh{serial, item, error};
                             })));
    return serial;
}

void DetailMediaItemViewModel::registerAnalytic()
{
    // A single copy supplies both arguments, so the class and the properties belong to the same
    // pick.
    const auto current = mediaItemAndAnalytics.get();
    registerDetailMediaItemAnalytic(current.selected, current.analytics);
}

void DetailMediaItemViewModel::registerDetailMediaItemAnalytic(const std::shared_ptr<MediaItem>& mediaItem,
                                                               const AnalyticsProperties& properties)
{
    if (!mediaItem || !m_dependencies.instructorUseCase) {
        return;
    }
    // The instructor arrives on the background context's queue: the class is read there too,
    // from that context, so that each record is read on its own context's queue.
    const auto uuid = mediaItem->uuid();
    m_subscribers.insert(
        m_dependencies.instructorUseCase->execute(mediaItem->instructor())
            .map([context = m_dependencies.backgroundContext,
                  uuid](const std::shared_ptr<VexloContainer::Instructor>& instructor)
                     -> std::optional<AnalyticsProperties> {
                // A missing instructor, context or stored class becomes an empty value and not an
                // error, so the stream can still finish normally while the last handler sends no
                // event.
                if (!instructor || !context) {
                    return std::nullopt;
                }
                const auto found = context->fetch(MediaItem::fetchRequest(uuid));
                if (!found || found->empty()) {
                    return std::nullopt;
                }
                return VexloAnalytics::MediaItemSuperProperty(found->front(), instructor).properties();
            })
            .receiveOn(m_main)
            .sink(
                [](const Reactive::Completion<VexloUseCases::UseCaseError>& completion) {
                    if (completion.isFinished()) {
                        LogCentral::Logger::debug("Finish Get instructor", __FILE__,
                                                  "registerDetailMediaItemAnalytic(mediaItem:properties:)",
                                                  LogCentral::GenericLogIdentifier);
                    } else {
                        LogCentral::Logger::error(completion.error().description, __FILE__,
                                                  "registerDetailMediaItemAnalytic(mediaItem:properties:)",
                                                  LogCentral::GenericLogIdentifier);
                    }
                },
                [analytics = m_dependencies.managerAnalyticsService,
                 properties](const std::optional<AnalyticsProperties>& classKeys) {
                    if (classKeys && analytics) {
                        analytics->showClassDetails(mergedProperties(properties, *classKeys));
                    }
                }));
}

// Refreshes already running stay in `m_subscribers`, so their outcome can still reach
// `lastRefresh` after this call.
void DetailMediaItemViewModel::cancel()
{
    if (m_dependencies.pagination) {
        m_dependencies.pagination->cancel();
    }
    if (m_dependencies.mediaItemService) {
        m_dependencies.mediaItemService->cancelSubscribers();
    }
}

AnalyticsProperties DetailMediaItemViewModel::mergedProperties(AnalyticsProperties properties,
                                                               const AnalyticsProperties& classKeys)
{
    // `try_emplace` leaves an existing key alone. With `properties` {a: 1} and `classKeys` {a: 2,
    // b: 3} the result is {a: 1, b: 3}. The parameter is taken by value, so the caller's map is
    // not changed.
    for (const auto& [key, value] : classKeys) {
        properties.try_emplace(key, value);
    }
    return properties;
}

} // namespace VexloCatalogue
