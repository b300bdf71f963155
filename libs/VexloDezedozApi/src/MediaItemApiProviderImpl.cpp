/*
 * Fetches a full media item by passing the URL's text to getItemDetail with the held client.
 */
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"

#include "VexloDezedozApi/ClientOperations.h"

namespace VexloDezedozApi {

Reactive::AnyPublisher<MediaItemDTO, Error> MediaItemApiProviderImpl::fetchFull(const Foundation::Url& url) const
{
    return getItemDetail(*m_client, url.absoluteString());
}

} // namespace VexloDezedozApi
