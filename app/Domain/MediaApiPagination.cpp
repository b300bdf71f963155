/*
 * Loads pages of classes from the server into a context's store and tracks the server's total
 * beside the number stored. A request passes from getObservable() through the client to store() on
 * the context's queue, and its outcome then reaches the main queue. setFilters() has to come
 * before the request it should affect, because each request copies the filter when it starts.
 */
#include "Domain/MediaApiPagination.h"

#include <string>

#include "Domain/AuthenticationType.h"
#include "Domain/MediaItemMapping.h"
#include "Domain/PageStore.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Reactive.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloDezedozApi/MediaClient.h"

namespace VexloDomain {

namespace {
constexpr const char* getObservableFunction = "getObservable(page:queryItems:context:)";
} // namespace

MediaApiPagination::MediaApiPagination(std::shared_ptr<const VexloDezedozApi::MediaClient> client,
                                       std::shared_ptr<const AuthenticationType> authentication,
                                       Dispatch::Scheduler& main)
    : m_client(std::move(client)), m_authentication(std::move(authentication)), m_main(main)
{}

// No weak pointer can be locked by this point, so a late reply finds no paginator to call.
MediaApiPagination::~MediaApiPagination()
{
    m_subscribers.removeAll();
    LogCentral::Logger::debug("Deinit MediaApiPagination", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

// Waits for the context's queue, then writes the amount only if the count succeeded. The given
// predicate replaces the one in the ready-made request.
std::expected<void, VexloContainer::Error>
MediaApiPagination::count(const Context& context, const std::optional<QueryItems::ClassPredicate>& predicate)
{
    auto request = VexloContainer::MediaItem::allItemsIndexOrder();
    request.predicate = predicate;
    auto counted = context->performAndWait([&] { return context->count(request); });
    if (!counted) {
        return std::unexpected(counted.error());
    }
    // With 300 classes stored and 57 matching the predicate, the amount becomes 57.
    m_currentAmount = static_cast<std::int64_t>(*counted);
    return {};
}

std::expected<void, VexloContainer::Error> MediaApiPagination::updateCurrentAmount(const Context& context)
{
    std::optional<QueryItems::ClassPredicate> filter;
    {
        // The lock covers only the copy. Holding it through the count would make setFilters() wait
        // for a store query.
        const std::scoped_lock lock(m_filterMutex);
        filter = m_filter;
    }
    // A failed count keeps the previous amount and is nobody's business but the next request's.
    (void)count(context, filter);
    return {};
}

void MediaApiPagination::setFilters(const QueryItemsSet& filters)
{
    // The new filter does not recount by itself; the amount follows at the next
    // updateCurrentAmount() or stored page.
    const std::scoped_lock lock(m_filterMutex);
    m_filter = filters.predicate();
}

void MediaApiPagination::getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                                       const Context& context)
{
    const auto accessToken = m_authentication->getAccesstoken();
    const auto refreshToken = m_authentication->getRefreshToken();
    // Without both tokens no request is sent, and the downloading flag, total and last failure
    // stay as they are.
    if (!accessToken || !refreshToken) {
        return;
    }
    m_isDownloading = true;
    std::optional<QueryItems::ClassPredicate> filter;
    {
        const std::scoped_lock lock(m_filterMutex);
        filter = m_filter;
    }
    // The subscriptions kept in m_subscribers own these closures. A strong pointer in them would
    // form a cycle, and the paginator would never be destroyed.
    const std::weak_ptr<MediaApiPagination> weak = weak_from_this();
    // The delivery thread only hands the page over: the mapping, the save and the count run as
    // work queued on the context's own queue, and the total is taken on the main queue.
    m_subscribers.insert(
        m_client->getListOfClasses(*accessToken, refreshToken, page, size(), queryItems)
            .flatMap([weak, context,
                      filter](const VexloDezedozApi::PaginationDTO<VexloDezedozApi::ShortMediaItemDTO>& reply) {
                // The reply is a reference that need not outlive this call, so the queued work
                // takes its own copy of the list, along with the filter from the request's start.
                return PageStore::onContext<VexloDezedozApi::Error>(
                    context, reply.total,
                    [weak, context, filter, records = reply.list]() -> std::expected<void, std::string> {
                        // A pagination gone meanwhile stores nothing, and that is no failure.
                        std::expected<void, std::string> stored;
                        Reactive::whileAlive(
                            weak, [&](MediaApiPagination& self) { stored = self.store(records, context, filter); })();
                        return stored;
                    });
            })
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(
                      weak,
                      [](MediaApiPagination& self, const Reactive::Completion<VexloDezedozApi::Error>& completion) {
                          // Pages in flight share one m_lastFailure, so the page that completes
                          // last decides it: a success clears the message left by an earlier
                          // failure.
                          if (completion.isFinished()) {
                              LogCentral::Logger::debug("Finished", __FILE__, getObservableFunction,
                                                        LogCentral::GenericLogIdentifier);
                              self.m_lastFailure.reset();
                          } else {
                              self.m_lastFailure = completion.error().localizedDescription();
                          }
                          self.m_isDownloading = false;
                      }),
                  Reactive::whileAlive(weak, [](MediaApiPagination& self, const PageStore::Outcome& outcome) {
                      PageStore::take(outcome, self.m_total, getObservableFunction);
                  })));
}

// The mapping's subscription is held in a named local until the function returns; an unnamed one
// would be dropped before the save. Its results are ignored here, and the returned value comes
// from saving and counting alone.
std::expected<void, std::string>
MediaApiPagination::store(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& records, const Context& context,
                          const std::optional<QueryItems::ClassPredicate>& filter)
{
    // On the context's queue: the mapping's and the count's own waits run inline.
    const auto mapping = MediaItemMapping::toMediaItems(records, context).sink([](const auto&) {});
    return PageStore::saveAndCount(*context, [&] { return count(context, filter); });
}

// Puts both numbers back to their starting values, 9999 and 0. The filter and last failure stay,
// and requests in flight go on, so a page that lands later writes the numbers again.
void MediaApiPagination::reset()
{
    m_total = startTotal;
    m_currentAmount = 0;
}

// Drops the requests' subscriptions but leaves the totals and the filter, which lets a new
// getObservable() carry on from them.
void MediaApiPagination::cancel()
{
    m_subscribers.removeAll();
}

} // namespace VexloDomain
