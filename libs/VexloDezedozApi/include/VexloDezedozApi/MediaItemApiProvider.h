#pragma once

#include "Foundation/Url.h"
#include "Reactive/AnyPublisher.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"

namespace VexloDezedozApi {

/// Fetches one class in full from its document address. Thread contract: see the implementation.
class VEXLODEZEDOZAPI_EXPORT MediaItemApiProvider {
public:
    virtual ~MediaItemApiProvider() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<MediaItemDTO, Error> fetchFull(const Foundation::Url& url) const = 0;

protected:
    MediaItemApiProvider() = default;
    MediaItemApiProvider(const MediaItemApiProvider&) = default;
    MediaItemApiProvider& operator=(const MediaItemApiProvider&) = default;
};

} // namespace VexloDezedozApi
