/*
 * Asks for one page of a rider's history and turns the reply into stored activities, a fresh count
 * and a new total. getObservable builds the whole chain: the client's reply starts store() on the
 * context's queue, and the outcome comes back on the main scheduler. store() maps the records,
 * then has PageStore call updateCurrentAmount for the count. The steps share only the object
 * itself, which they reach through a weak reference.
 */
#include "Domain/ActivityApiPagination.h"

#include "Domain/ActivityMapping.h"
#include "Domain/AuthenticationType.h"
#include "Domain/PageStore.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Reactive.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloDezedozApi/HistoryClient.h"

namespace VexloDomain {

namespace {
constexpr const char* getObservableFunction = "getObservable(page:queryItems:context:)";
} // namespace

ActivityApiPagination::ActivityApiPagination(Rider rider, std::shared_ptr<const VexloDezedozApi::HistoryClient> client,
                                             std::shared_ptr<const AuthenticationType> authentication,
                                             Dispatch::Scheduler& main)
    : m_rider(std::move(rider)), m_client(std::move(client)), m_authentication(std::move(authentication)), m_main(main)
{}

ActivityApiPagination::~ActivityApiPagination()
{
    // Ends a request still in flight; a callback that comes later finds the weak reference empty
    // and does nothing.
    m_cancellable.cancel();
    LogCentral::Logger::debug("Deinit ActivityApiPagination", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

std::expected<void, VexloContainer::Error> ActivityApiPagination::updateCurrentAmount(const Context& context)
{
    const auto request = VexloContainer::Activity::defaultFetchRequest(m_rider.uuid);
    // The lambda has finished when performAndWait returns, so it can refer to the local request.
    auto counted = context->performAndWait([&] { return context->count(request); });
    if (!counted) {
        return std::unexpected(counted.error());
    }
    // Written on the context's queue when store() is the caller; the member is atomic so that
    // currentAmount() can read it from another thread.
    m_currentAmount = static_cast<std::int64_t>(*counted);
    return {};
}

void ActivityApiPagination::getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                                          const Context& context)
{
    const auto accessToken = m_authentication->getAccesstoken();
    const auto refreshToken = m_authentication->getRefreshToken();
    // Returns before the flag or m_cancellable is touched, so a call without tokens or a username
    // leaves a running request alone.
    if (!accessToken || !refreshToken || !m_rider.username) {
        return;
    }
    // Raised before the request starts: raised afterwards, it could overwrite the false set by a
    // request that had already ended.
    m_isDownloading = true;
    // Weak because the object owns m_cancellable, which owns the chain: a strong reference in the
    // callbacks would close a cycle and keep the pagination alive.
    const std::weak_ptr<ActivityApiPagination> weak = weak_from_this();
    // Assigning cancels the running request: its end is never observed. The delivery thread
    // only hands the page over: it is stored by work queued on the context's own queue, and the
    // total is taken on the main queue.
    m_cancellable =
        m_client->getListHistory(*accessToken, *m_rider.username, refreshToken, page, size(), queryItems)
            .flatMap([weak, context](const VexloDezedozApi::PaginationDTO<VexloDezedozApi::ShortActivityDTO>& reply) {
                // The list is copied into the lambda, since the queued work may run after the
                // reply it came from is gone.
                return PageStore::onContext<VexloDezedozApi::Error>(
                    context, reply.total, [weak, context, records = reply.list]() -> std::expected<void, std::string> {
                        // A pagination gone meanwhile stores nothing, and that is no failure.
                        std::expected<void, std::string> stored;
                        // whileAlive returns a callable, and the trailing parentheses run it at
                        // once, so the result is filled in before it is returned.
                        Reactive::whileAlive(
                            weak, [&](ActivityApiPagination& self) { stored = self.store(records, context); })();
                        return stored;
                    });
            })
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(
                      weak,
                      [](ActivityApiPagination& self, const Reactive::Completion<VexloDezedozApi::Error>& completion) {
                          if (completion.isFailure()) {
                              LogCentral::Logger::error([&] { return completion.error().localizedDescription(); },
                                                        __FILE__, getObservableFunction,
                                                        LogCentral::GenericLogIdentifier);
                          } else {
                              LogCentral::Logger::debug("Finished", __FILE__, getObservableFunction,
                                                        LogCentral::GenericLogIdentifier);
                          }
                          // Lowered after a failure as well as a success; otherwise one failed
                          // page would leave the paginator looking busy.
                          self.m_isDownloading = false;
                      }),
                  Reactive::whileAlive(weak, [](ActivityApiPagination& self, const PageStore::Outcome& outcome) {
                      PageStore::take(outcome, self.m_total, getObservableFunction);
                  }));
}

std::expected<void, std::string>
ActivityApiPagination::store(const std::vector<VexloDezedozApi::ShortActivityDTO>& records, const Context& context)
{
    // On the context's queue: the mapping's and the count's own waits run inline.
    const auto mapping = ActivityMapping::toActivities(records, context).sink([](const auto&) {});
    // The mapping's result is not looked at, so refused entries do not fail the page: with 2 of 50
    // refused, the other 48 still go on to the save.
    return PageStore::saveAndCount(*context, [&] { return updateCurrentAmount(context); });
}

void ActivityApiPagination::reset()
{
    // Puts the total (9999) above the count (0), the same relation as in a new object, where the
    // total is the largest 64-bit value.
    m_total = resetTotal;
    m_currentAmount = 0;
}

void ActivityApiPagination::cancel()
{
    m_cancellable.cancel();
}

} // namespace VexloDomain
