#pragma once

#include <expected>
#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/Error.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/Reachability.h"
#include "VexloHttpFetcher/Resource.h"
#include "VexloHttpFetcher/URLRequest.h"
#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Executes requests and decodes their JSON answers. Each operation checks reachability once,
/// when called (unreachable: the publisher fails with `ClientError::noReachability` and nothing
/// is sent; loopback requests are always sent), then sends the request through the fetcher when
/// subscribed: one attempt per subscription, no retry, no token refresh. Failures pass through
/// unchanged as `Error`: `URLError` (transport, or a resource whose URL does not form),
/// `HTTPError` (status outside 200..399) or `DecodingError` (body not decodable as T).
///
/// Thread contract: immutable after construction; any thread. Results arrive on the fetcher's
/// delivery scheduler (use `receiveOn` to move them).
class VEXLOHTTPFETCHER_EXPORT Client {
public:
    /// `reachability` null means `UnknownReachability` (always sends).
    explicit Client(std::shared_ptr<const HTTPFetcher> fetcher,
                    std::shared_ptr<const Reachability> reachability = nullptr);

    [[nodiscard]] const std::shared_ptr<const HTTPFetcher>& fetcher() const noexcept { return m_fetcher; }
    /// What the client asks before it sends (so a client over another transport can ask the same).
    [[nodiscard]] const std::shared_ptr<const Reachability>& reachability() const noexcept { return m_reachability; }

    /// Yields true, or fails with `ClientError::noReachability` when the network is unreachable;
    /// never yields false. The outcome is fixed at the call.
    [[nodiscard]] Reactive::AnyPublisher<bool, Error> connectedToNetwork() const;

    /// One T decoded from the answer's body.
    template <Decodable T>
    [[nodiscard]] Reactive::AnyPublisher<T, Error> getObject(const Resource& resource) const
    {
        return decoded<T>(data(resource));
    }
    template <Decodable T>
    [[nodiscard]] Reactive::AnyPublisher<T, Error> getObject(const URLRequest& request) const
    {
        return decoded<T>(data(request));
    }

    /// A JSON array of T.
    template <Decodable T>
    [[nodiscard]] Reactive::AnyPublisher<std::vector<T>, Error> getObjects(const Resource& resource) const
    {
        return decoded<std::vector<T>>(data(resource));
    }
    template <Decodable T>
    [[nodiscard]] Reactive::AnyPublisher<std::vector<T>, Error> getObjects(const URLRequest& request) const
    {
        return decoded<std::vector<T>>(data(request));
    }

    /// One empty value per successful answer; the body is ignored.
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Error> getEmpty(const Resource& resource) const;

    /// The raw body of a successful answer (reachability checked as above).
    [[nodiscard]] Reactive::AnyPublisher<Data, Error> data(const URLRequest& request) const;
    /// The same for a resource's request (built with empty additional parameters).
    [[nodiscard]] Reactive::AnyPublisher<Data, Error> data(const Resource& resource) const;

private:
    template <Decodable T>
    static Reactive::AnyPublisher<T, Error> decoded(const Reactive::AnyPublisher<Data, Error>& body)
    {
        return body.tryMap([](const Data& bytes) -> std::expected<T, Error> {
            const VexloDecoder decoder; // a new one per call
            auto value = decoder.decode<T>(bytes);
            if (!value) {
                return std::unexpected(Error(std::move(value.error())));
            }
            return std::move(*value);
        });
    }

    std::shared_ptr<const HTTPFetcher> m_fetcher;
    std::shared_ptr<const Reachability> m_reachability;
};

} // namespace VexloHttpFetcher
