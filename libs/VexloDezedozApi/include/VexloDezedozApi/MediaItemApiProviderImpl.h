#pragma once

#include "VexloDezedozApi/MediaItemApiProvider.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloDezedozApi {

/// The class provider over `getItemDetail`. It does not own the client, which must outlive it.
/// Thread contract: any thread; results arrive on the client fetcher's delivery scheduler.
class VEXLODEZEDOZAPI_EXPORT MediaItemApiProviderImpl final : public MediaItemApiProvider {
public:
    explicit MediaItemApiProviderImpl(const VexloHttpFetcher::Client& client) : m_client(&client) {}

    [[nodiscard]] const VexloHttpFetcher::Client& client() const noexcept { return *m_client; }

    [[nodiscard]] Reactive::AnyPublisher<MediaItemDTO, Error> fetchFull(const Foundation::Url& url) const override;

private:
    const VexloHttpFetcher::Client* m_client; // not owned
};

} // namespace VexloDezedozApi
