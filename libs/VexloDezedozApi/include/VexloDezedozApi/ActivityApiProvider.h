#pragma once

#include <vector>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/AnyEncodable.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/ResponseActivityUploadedDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"

namespace VexloDezedozApi {

/// Uploads, fetches and deletes one rider's activities, so use cases depend on an interface
/// rather than on the HTTP client. Thread contract: see the implementation.
class VEXLODEZEDOZAPI_EXPORT ActivityApiProvider {
public:
    virtual ~ActivityApiProvider() = default;

    /// The activity document at `url`.
    [[nodiscard]] virtual Reactive::AnyPublisher<ActivityDTO, Error> fetch(const Foundation::Url& url) const = 0;
    /// Encodes `activity` (dates as milliseconds) and uploads it.
    [[nodiscard]] virtual Reactive::AnyPublisher<ResponseActivityUploadedDTO, Error>
    create(const AnyEncodable& activity) const = 0;
    /// Deletes one activity (the `delete(uuid:)` requirement; `delete` is reserved in C++).
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, Error>
    deleteActivity(const Foundation::Uuid& uuid) const = 0;
    /// Deletes several activities in one request (`delete(uuids:)`).
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, Error>
    deleteActivities(const std::vector<Foundation::Uuid>& uuids) const = 0;

protected:
    ActivityApiProvider() = default;
    ActivityApiProvider(const ActivityApiProvider&) = default;
    ActivityApiProvider& operator=(const ActivityApiProvider&) = default;
};

} // namespace VexloDezedozApi
