#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Domain/ApiPaginationProtocol.h"
#include "Domain/QueryItems.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/Published.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloDezedozApi {
class MediaClient;
}

namespace VexloDomain {

class AuthenticationType;

/// The class catalogue's paginator: 20 classes a page, several pages may be in flight, each
/// stored (found or inserted by class identifier) and saved in the given context. The stored
/// classes are counted under the list's active filters, as the server counts its total, so that
/// a filtered list goes on past its first page. A page is stored by work queued on the
/// context's queue (the HTTP delivery thread never waits for it) and the server's total is taken
/// on the main queue once the page is stored.
/// Thread contract: see ApiPaginationProtocol; held by shared_ptr (requests hold it weakly).
class MediaApiPagination final : public ApiPaginationProtocol, public std::enable_shared_from_this<MediaApiPagination> {
public:
    static constexpr std::int64_t startTotal = 9999;

    MediaApiPagination(std::shared_ptr<const VexloDezedozApi::MediaClient> client,
                       std::shared_ptr<const AuthenticationType> authentication, Dispatch::Scheduler& main);
    ~MediaApiPagination() override;

    [[nodiscard]] std::int64_t total() const override { return m_total; }
    [[nodiscard]] std::int64_t currentAmount() const override { return m_currentAmount; }
    [[nodiscard]] std::int64_t size() const override { return 20; }
    [[nodiscard]] bool isDownloading() const override { return m_isDownloading.get(); }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isDownloadingPublisher() const override
    {
        return m_isDownloading.publisher();
    }

    std::expected<void, VexloContainer::Error> updateCurrentAmount(const Context& context) override;
    void getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                       const Context& context) override;
    void reset() override;
    void cancel() override;
    void setFilters(const QueryItemsSet& filters) override;
    [[nodiscard]] std::optional<std::string> lastFailure() const override { return m_lastFailure; }

private:
    std::expected<void, VexloContainer::Error> count(const Context& context,
                                                     const std::optional<QueryItems::ClassPredicate>& predicate);
    /// Maps, saves and counts one page; on the context's queue.
    std::expected<void, std::string> store(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& records,
                                           const Context& context,
                                           const std::optional<QueryItems::ClassPredicate>& filter);

    std::shared_ptr<const VexloDezedozApi::MediaClient> m_client;
    std::shared_ptr<const AuthenticationType> m_authentication;
    Dispatch::Scheduler& m_main;
    std::atomic<std::int64_t> m_total{startTotal};
    std::atomic<std::int64_t> m_currentAmount{0};
    mutable std::mutex m_filterMutex;
    std::optional<QueryItems::ClassPredicate> m_filter;
    std::optional<std::string> m_lastFailure; ///< main thread
    Reactive::Published<bool> m_isDownloading{true};
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloDomain
