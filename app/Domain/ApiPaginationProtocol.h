#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/UrlQueryItem.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloContainer/Error.h"

namespace VexloContainer {
class ObjectContext;
}

namespace VexloDomain {

class QueryItemsSet;

/// A paginator: requests one page of one server list, stores its records and keeps the counts
/// that decide whether another page is worth asking for (`currentAmount` == 0 or below `total`).
/// Thread contract: getObservable, reset, cancel and setFilters on the main thread; the counts
/// may be read from any thread; `isDownloadingPublisher` delivers on the main thread.
class ApiPaginationProtocol {
public:
    using Context = std::shared_ptr<VexloContainer::ObjectContext>;

    virtual ~ApiPaginationProtocol() = default;

    /// The server's item count for the current query; a start value until a page arrives.
    [[nodiscard]] virtual std::int64_t total() const = 0;
    /// The matching items counted in the store; 0 after a reset.
    [[nodiscard]] virtual std::int64_t currentAmount() const = 0;
    [[nodiscard]] virtual std::int64_t size() const = 0;
    [[nodiscard]] virtual bool isDownloading() const = 0;
    /// The current value at once, then every change.
    [[nodiscard]] virtual Reactive::AnyPublisher<bool, Reactive::Never> isDownloadingPublisher() const = 0;

    /// Recounts the stored items in `context`, on its queue (the caller waits for it, so call it
    /// there or from a worker, never from the main thread).
    virtual std::expected<void, VexloContainer::Error> updateCurrentAmount(const Context& context) = 0;
    /// Starts the request of `page`; its outcome lands in the store and the counts.
    virtual void getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                               const Context& context) = 0;
    virtual void reset() = 0;
    virtual void cancel() = 0;
    /// The list's active filters, so that the stored items are counted as the server counts them.
    virtual void setFilters(const QueryItemsSet& /*filters*/) {}
    /// Why the last page request failed (for the screen to say), none after a success; set on
    /// the main thread before `isDownloadingPublisher` reports the request's end.
    [[nodiscard]] virtual std::optional<std::string> lastFailure() const { return std::nullopt; }

protected:
    ApiPaginationProtocol() = default;
    ApiPaginationProtocol(const ApiPaginationProtocol&) = default;
    ApiPaginationProtocol& operator=(const ApiPaginationProtocol&) = default;
};

} // namespace VexloDomain
