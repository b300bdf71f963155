/*
 * Declares the activity requests as an interface, with results delivered through publishers.
 * Uploading and deleting take the rider's name and tokens on each call, so the interface itself
 * holds no session state.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/UrlComponents.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/ResponseActivityUploadedDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Data.h"

namespace VexloDezedozApi {

/// Activity upload, fetch and bulk delete (see ClientOperations.h). Thread contract: any thread.
class VEXLODEZEDOZAPI_EXPORT ActivityClient {
public:
    virtual ~ActivityClient() = default;

    // Takes the activity as bytes, so encoding and its failures are settled before this call.
    [[nodiscard]] virtual Reactive::AnyPublisher<ResponseActivityUploadedDTO, Error>
    uploadActivity(const std::string& accessToken, const std::optional<std::string>& refreshToken,
                   const std::string& username, const VexloHttpFetcher::Data& activity) const = 0;
    // Carries no tokens or username; the URL components alone describe the request.
    [[nodiscard]] virtual Reactive::AnyPublisher<ActivityDTO, Error>
    getActivity(const Foundation::UrlComponents& withURLComponents) const = 0;
    // Identifiers are text, not Uuid values, so the caller decides their letter case.
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, Error>
    deleteActivities(const std::vector<std::string>& uuids, const std::string& accessToken,
                     const std::optional<std::string>& refreshToken, const std::string& username) const = 0;

protected:
    // Protected, so code holding only a base reference cannot copy or assign through it and slice
    // the implementation.
    ActivityClient() = default;
    ActivityClient(const ActivityClient&) = default;
    ActivityClient& operator=(const ActivityClient&) = default;
};

} // namespace VexloDezedozApi
