/*
 * Drives a paginator from two subscriptions made in start. A change of filters or sort runs reset,
 * which sends page 1 into m_page; a value sent into m_page runs newPage, which checks the counts
 * and makes the request. So a parameter change reaches the paginator through the same path as a
 * page set by the screen.
 */
#include "Domain/Pagination.h"

#include <string>
#include <tuple>

#include "Dispatch/Scheduler.h"
#include "Domain/SortMediaItemQuery.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"

namespace VexloDomain {

namespace {
constexpr const char* newPageFunction = "newPage(_:context:)";
}

Pagination::Pagination(std::shared_ptr<ApiPaginationProtocol> apiPaginator, Dispatch::Scheduler& main)
    : m_apiPaginator(std::move(apiPaginator)), m_main(main)
{}

Pagination::~Pagination()
{
    LogCentral::Logger::debug("Deinit Pagination", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void Pagination::start(const ApiPaginationProtocol::Context& context)
{
    // Ends the earlier subscriptions and the paginator's work, so no handler holding the previous
    // context stays active.
    cancel();
    // The subscriptions are members of this object, so a strong capture in their handlers would
    // keep it alive in a cycle.
    const std::weak_ptr<Pagination> weak = weak_from_this();
    // Both streams hand over their current value at once: that first pair is no change.
    m_parametersSubscriber = filterQueryItems.publisher()
                                 .combineLatest(sortBy.publisher())
                                 .dropFirst(1)
                                 .receiveOn(m_main)
                                 .sink(Reactive::whileAlive(weak, [](Pagination& self, const auto&) { self.reset(); }));
    // Nothing is dropped here: the current page, delivered on subscribing, makes the first
    // request.
    m_pageSubscriber = m_page.receiveOn(m_main).sink(Reactive::whileAlive(
        weak, [context](Pagination& self, const std::int64_t& page) { self.newPage(page, context); }));
}

void Pagination::newPage(std::int64_t page, const ApiPaginationProtocol::Context& context)
{
    const auto& filters = filterQueryItems.get();
    const auto& sort = sortBy.get();
    const auto currentAmount = m_apiPaginator->currentAmount();
    const auto total = m_apiPaginator->total();
    LogCentral::Logger::debug([&] { return "Filter Query " + filters.description(); }, __FILE__, newPageFunction,
                              LogCentral::GenericLogIdentifier);
    LogCentral::Logger::debug([&] { return std::string("SortBy Query ") + (sort ? "true" : "false"); }, __FILE__,
                              newPageFunction, LogCentral::GenericLogIdentifier);
    LogCentral::Logger::debug(
        [&] {
            return "CurrentAmount: " + std::to_string(currentAmount) + " - total: " + std::to_string(total) +
                   " - page: " + std::to_string(page);
        },
        __FILE__, newPageFunction, LogCentral::GenericLogIdentifier);
    // With 20 of 45 items stored the request goes out; with 45 of 45 it stops. An amount of 0
    // passes whatever the total, so the first load works while the total is still 0.
    if (!(currentAmount == 0 || currentAmount < total) || page < 0) {
        return;
    }
    auto queryItems = filters.queries();
    if (sort) {
        auto sortItems = sortQueryItems(*sort);
        queryItems.insert(queryItems.end(), sortItems.begin(), sortItems.end());
    }
    m_apiPaginator->setFilters(filters);
    m_apiPaginator->getObservable(page, queryItems, context);
}

void Pagination::reset()
{
    // Clearing the counts lets page 1 through: with 45 of 45 still counted, newPage would refuse
    // it.
    m_apiPaginator->reset();
    m_page.send(1);
}

void Pagination::cancel()
{
    m_apiPaginator->cancel();
    m_pageSubscriber.cancel();
    m_parametersSubscriber.cancel();
}

} // namespace VexloDomain
