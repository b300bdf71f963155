#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Domain/ApiPaginationProtocol.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/Published.h"
#include "VexloContainer/Uuid.h"
#include "VexloDezedozApi/ShortActivityDTO.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloDezedozApi {
class HistoryClient;
}

namespace VexloDomain {

class AuthenticationType;

/// The rider's history paginator: 50 activities a page, one request at a time (a new one
/// replaces and cancels the running one), each page stored and saved in the given context and
/// the rider's stored activities recounted by work queued on the context's queue (the HTTP
/// delivery thread never waits for it); the outcome and the server's total are taken on the
/// main queue.
/// Thread contract: see ApiPaginationProtocol; held by shared_ptr (requests hold it weakly).
class ActivityApiPagination final : public ApiPaginationProtocol,
                                    public std::enable_shared_from_this<ActivityApiPagination> {
public:
    static constexpr std::int64_t resetTotal = 9999;

    struct Rider {
        VexloContainer::Uuid uuid;
        /// Without one, no history is requested.
        std::optional<std::string> username;
    };

    ActivityApiPagination(Rider rider, std::shared_ptr<const VexloDezedozApi::HistoryClient> client,
                          std::shared_ptr<const AuthenticationType> authentication, Dispatch::Scheduler& main);
    ~ActivityApiPagination() override;

    [[nodiscard]] std::int64_t total() const override { return m_total; }
    [[nodiscard]] std::int64_t currentAmount() const override { return m_currentAmount; }
    [[nodiscard]] std::int64_t size() const override { return 50; }
    [[nodiscard]] bool isDownloading() const override { return m_isDownloading.get(); }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isDownloadingPublisher() const override
    {
        return m_isDownloading.publisher();
    }

    /// Counts the rider's stored activities; a failure keeps the count and is passed on.
    std::expected<void, VexloContainer::Error> updateCurrentAmount(const Context& context) override;
    void getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                       const Context& context) override;
    void reset() override;
    void cancel() override;

    friend bool operator==(const ActivityApiPagination& lhs, const ActivityApiPagination& rhs)
    {
        return lhs.m_rider.uuid == rhs.m_rider.uuid;
    }

private:
    /// Maps, saves and counts one page; on the context's queue.
    std::expected<void, std::string> store(const std::vector<VexloDezedozApi::ShortActivityDTO>& records,
                                           const Context& context);

    Rider m_rider;
    std::shared_ptr<const VexloDezedozApi::HistoryClient> m_client;
    std::shared_ptr<const AuthenticationType> m_authentication;
    Dispatch::Scheduler& m_main;
    /// The first page is asked for whatever is stored.
    std::atomic<std::int64_t> m_total{std::numeric_limits<std::int64_t>::max()};
    std::atomic<std::int64_t> m_currentAmount{0};
    Reactive::Published<bool> m_isDownloading{true};
    Reactive::AnyCancellable m_cancellable;
};

} // namespace VexloDomain
