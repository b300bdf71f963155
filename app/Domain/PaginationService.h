#pragma once

#include <memory>

#include "Domain/Pagination.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloDomain {

/// What a list screen holds: one paging engine and the paginator's downloading flag, moved to
/// the main queue. Thread contract: main thread.
class PaginationService {
public:
    PaginationService(std::shared_ptr<ApiPaginationProtocol> apiPaginator, Dispatch::Scheduler& main);
    ~PaginationService();
    PaginationService(const PaginationService&) = delete;
    PaginationService& operator=(const PaginationService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// True from creation until the paginator first says otherwise.
    Reactive::Published<bool> isDownloading{objectWillChange, true};

    [[nodiscard]] const std::shared_ptr<Pagination>& pagination() const noexcept { return m_pagination; }

    /// Recounts what is stored (a failure keeps the old count), mirrors the downloading flag and
    /// starts the engine.
    void start(const ApiPaginationProtocol::Context& context);
    void cancel();

private:
    Dispatch::Scheduler& m_main;
    std::shared_ptr<Pagination> m_pagination;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloDomain
