#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Dispatch/Scheduler.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// The HTTP transport: libcurl's multi interface on one worker thread owned by the session,
/// TLS by OpenSSL with the system's certificate authorities. Requests go out only over https;
/// plain http only to the loopback interface (anything else fails with
/// `URLError::unsupportedURL`); redirects are followed over https only. Each request may take
/// its `timeoutInterval`, in all, from the moment it is sent: requests to a host beyond
/// `maximumConnectionsPerHost` wait in the session's queue, oldest first, and their time starts
/// only when a connection is theirs (a request cancelled while it waits is never sent). Waiting
/// requests of `URLRequest::Priority::low` go after every `normal` one of their host, and never
/// take the host's last free connection (when it has more than one).
///
/// Thread contract: `data` may be called from any thread; each result (value and completion
/// together) is delivered through the configured scheduler, never on the worker thread.
/// Destroying the session cancels what is still running (subscribers get `URLError::cancelled`).
class VEXLOHTTPFETCHER_EXPORT URLSession final : public HTTPFetcher {
public:
    struct Configuration {
        /// Where results are delivered; must outlive the session. Null: the global queue.
        Dispatch::Scheduler* delivery = nullptr;
        /// Largest answer body accepted, in bytes (beyond: `URLError::dataLengthExceedsMaximum`).
        std::size_t maximumBodySize = std::size_t{64} * 1024 * 1024;
        /// Requests sent to one host (scheme, host and port) at a time; 0 or less: no limit.
        long maximumConnectionsPerHost = 6;
        std::string userAgent = "VexloHttpFetcher";
    };

    URLSession();
    explicit URLSession(Configuration configuration);
    ~URLSession() override;

    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    [[nodiscard]] Reactive::AnyPublisher<Data, Error> data(const URLRequest& request) const override;

    /// Cancels what is running (subscribers get `URLError::cancelled`), fails every later request
    /// the same way, and ends the worker thread before it returns, so nothing more is delivered
    /// from it. For a session that outlives the program's main function: call it before the
    /// delivery scheduler goes away. Any thread but a delivery of this session's.
    void invalidateAndCancel();

    class Engine;

private:
    std::shared_ptr<Engine> m_engine;
};

} // namespace VexloHttpFetcher
