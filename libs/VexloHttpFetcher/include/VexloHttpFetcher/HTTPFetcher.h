#pragma once

#include "Reactive/AnyPublisher.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/Error.h"
#include "VexloHttpFetcher/URLRequest.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// The transport of `Client`. `data` returns a publisher that sends the request when subscribed
/// (cancelling the subscription cancels it) and yields the body of an answer with status 200 to
/// 399, or fails with `HTTPError` (other statuses) or `URLError` (transport). Thread contract:
/// any thread, concurrent requests allowed; results arrive on the implementation's delivery
/// scheduler.
class VEXLOHTTPFETCHER_EXPORT HTTPFetcher {
public:
    virtual ~HTTPFetcher() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<Data, Error> data(const URLRequest& request) const = 0;

protected:
    HTTPFetcher() = default;
    HTTPFetcher(const HTTPFetcher&) = default;
    HTTPFetcher& operator=(const HTTPFetcher&) = default;
};

} // namespace VexloHttpFetcher
