#pragma once

#include <cstdint>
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

    /// Mirrors the downloading flag, recounts what is stored on the context's queue (a failure
    /// keeps the old count) and, back on the main queue, starts the engine, unless cancelled or
    /// started again meanwhile.
    void start(const ApiPaginationProtocol::Context& context);
    void cancel();

private:
    Dispatch::Scheduler& m_main;
    std::shared_ptr<Pagination> m_pagination;
    Reactive::CancellableSet m_subscribers;
    /// The starts and cancellations counted, held by the service alone: a recount that comes
    /// back starts the engine only while the service lives and nothing came after the start
    /// that asked for it.
    struct Starts {
        PaginationService* owner;
        std::uint64_t count = 0;
    };
    std::shared_ptr<Starts> m_starts = std::make_shared<Starts>(Starts{.owner = this, .count = 0});
};

} // namespace VexloDomain
