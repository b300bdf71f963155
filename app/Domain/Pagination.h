#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Domain/ApiPaginationProtocol.h"
#include "Domain/QueryItems.h"
#include "Domain/SortMediaItemType.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloDomain {

/// The paging engine of one list: a page number written by the screen becomes a page request
/// when the paginator's counts allow it; a change of the filters or the sort restarts at page 1.
/// Both reactions run on the main queue a turn after the write that caused them.
/// Thread contract: main thread; held by shared_ptr (its watches hold it weakly).
class Pagination : public std::enable_shared_from_this<Pagination> {
public:
    Pagination(std::shared_ptr<ApiPaginationProtocol> apiPaginator, Dispatch::Scheduler& main);
    ~Pagination();
    Pagination(const Pagination&) = delete;
    Pagination& operator=(const Pagination&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::optional<SortMediaItemType>> sortBy{objectWillChange, std::nullopt};
    Reactive::Published<QueryItemsSet> filterQueryItems{objectWillChange, QueryItemsSet{}};

    [[nodiscard]] std::int64_t currentPage() const { return m_page.value(); }
    /// Asks for `page` (again, when it is the current one), subject to the counts.
    void setCurrentPage(std::int64_t page) { m_page.send(page); }

    /// Cancels what runs, watches the parameters and the page anew, and requests the current page.
    void start(const ApiPaginationProtocol::Context& context);
    /// Requests `page` when nothing is stored yet or fewer items than the server's total; never a
    /// negative page.
    void newPage(std::int64_t page, const ApiPaginationProtocol::Context& context);
    /// Restarts at page 1 with the paginator's counts back to their start values.
    void reset();
    void cancel();

    [[nodiscard]] const std::shared_ptr<ApiPaginationProtocol>& apiPaginator() const noexcept { return m_apiPaginator; }

private:
    std::shared_ptr<ApiPaginationProtocol> m_apiPaginator;
    Dispatch::Scheduler& m_main;
    Reactive::CurrentValueSubject<std::int64_t> m_page{1};
    Reactive::AnyCancellable m_pageSubscriber;
    Reactive::AnyCancellable m_parametersSubscriber;
};

} // namespace VexloDomain
