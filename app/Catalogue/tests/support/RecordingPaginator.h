/*
 * Serves as a pagination source for tests: a page request is appended to a list and a reset raises
 * a counter, while the getters return fixed numbers and no page is delivered. Tests read the
 * public `requests` and `resets` directly to see what was asked for.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Domain/ApiPaginationProtocol.h"
#include "Reactive/Published.h"

namespace VexloCatalogue::testing {

/// A paginator that answers nothing and records the pages asked for, for the rules that do
/// not depend on the training service's replies.
class RecordingPaginator final : public VexloDomain::ApiPaginationProtocol {
public:
    struct Request {
        std::int64_t page;
        std::vector<Foundation::UrlQueryItem> queryItems;
    };

    // Far above the fixed amount of 0, so a comparison of the two finds items left to load.
    [[nodiscard]] std::int64_t total() const override { return 9999; }
    [[nodiscard]] std::int64_t currentAmount() const override { return 0; }
    [[nodiscard]] std::int64_t size() const override { return 20; }
    [[nodiscard]] bool isDownloading() const override { return false; }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isDownloadingPublisher() const override
    {
        return m_downloading.publisher();
    }
    std::expected<void, VexloContainer::Error> updateCurrentAmount(const Context&) override { return {}; }
    void getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                       const Context&) override
    {
        // The query items are copied, so the record outlives the caller's vector. Repeated
        // requests for one page stay separate entries, in call order.
        requests.push_back({page, queryItems});
    }
    void reset() override { ++resets; }
    void cancel() override {}

    std::vector<Request> requests;
    int resets = 0;

private:
    Reactive::Published<bool> m_downloading{false};
};

} // namespace VexloCatalogue::testing
