#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/UrlComponents.h"
#include "Foundation/UrlQueryItem.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/HistoryListDTO.h"
#include "VexloDezedozApi/InstructorListDTO.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/PaginationDTO.h"
#include "VexloDezedozApi/ResponseActivityUploadedDTO.h"
#include "VexloDezedozApi/ShortActivityDTO.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"
#include "VexloDezedozApi/ShortMediaItemListDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/Data.h"

/// The training service's operations on the shared HTTP `Client`. Each returns a publisher of
/// one decoded record (or one empty value) or one `Error`. The `get...` operations and
/// `uploadActivity` go through the client: reachability first, then the request when the
/// publisher is subscribed (one attempt per subscription), a status of 200 to 399, decoding.
/// `uploadUserAvatar` and `deleteActivities` start their request at once, when called, and
/// replay their one outcome to every subscriber (cancelling does not stop the request).
/// No operation refreshes a token; the refresh token arguments are never sent.
///
/// Thread contract: any thread. Results arrive on the client fetcher's delivery scheduler, not
/// on the main queue; move them with `receiveOn`. The client must outlive the call only.
namespace VexloDezedozApi {

using QueryItems = std::vector<Foundation::UrlQueryItem>;

/// A page of the catalogue ("classes" with page, pageSize and the filter items as query).
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<PaginationDTO<ShortMediaItemDTO>, Error>
getListOfClasses(const VexloHttpFetcher::Client& client, const std::string& accessToken,
                 const std::optional<std::string>& refreshToken, std::int64_t page, std::int64_t size,
                 const QueryItems& queryItems);

/// The rider's suggested classes ("users/{userId}/classes/suggested").
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<ShortMediaItemListDTO, Error>
getRandomListOfClasses(const VexloHttpFetcher::Client& client, const std::string& accessToken,
                       const std::string& userId, std::optional<std::int64_t> limit,
                       std::optional<std::int64_t> ignoredLastDone, const QueryItems& queryItems);

/// One class in full from its document address: a plain GET without token or header fields
/// (60 s). A text that is no URL fails at once with `ErrorApiDezedoz::errorUrlActivityBadFormat`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<MediaItemDTO, Error>
getItemDetail(const VexloHttpFetcher::Client& client, std::string_view url);

/// The rider's whole history ("users/{username}/activities", no paging).
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<HistoryListDTO, Error>
getHistory(const VexloHttpFetcher::Client& client, const std::string& username, const std::string& accessToken,
           const std::optional<std::string>& refreshToken);

/// A page of the rider's history.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<PaginationDTO<ShortActivityDTO>, Error>
getListHistory(const VexloHttpFetcher::Client& client, const std::string& accessToken, const std::string& username,
               const std::optional<std::string>& refreshToken, std::int64_t page, std::int64_t size,
               const QueryItems& queryItems);

/// Every instructor.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<InstructorListDTO, Error>
getInstructors(const VexloHttpFetcher::Client& client, const std::string& accessToken, const std::string& refreshToken);

/// One activity document from its full address (port and query kept), without token. Components
/// without scheme or host fail at once with `ErrorApiDezedoz::errorUrlActivityBadFormat`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<ActivityDTO, Error>
getActivity(const VexloHttpFetcher::Client& client, const Foundation::UrlComponents& withURLComponents);

/// POSTs the activity document (JSON bytes) as the multipart part "activity" ("activity.json").
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<ResponseActivityUploadedDTO, Error>
uploadActivity(const VexloHttpFetcher::Client& client, const std::string& accessToken,
               const std::optional<std::string>& refreshToken, const std::string& username,
               const VexloHttpFetcher::Data& activity);

/// PUTs the avatar (PNG bytes) as the multipart part "avatar"; yields the new "avatarUrl" text.
/// Status 400 or more: `ClientError::badStatus`; a reply without a text "avatarUrl":
/// `ClientError::couldNotDecodeJSON`; transport failures as reported. Starts at once.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<std::string, Error>
uploadUserAvatar(const VexloHttpFetcher::Client& client, const std::string& accessToken,
                 const std::optional<std::string>& refreshToken, const std::string& username,
                 const VexloHttpFetcher::Data& userAvatar);

/// POSTs {"uuids": [...]} to "users/{username}/activities/bulk-delete" and logs the exchange at
/// debug level. Status 1 to 399: one empty value; any other status: an `ErrorValue` of
/// `Error::serviceErrorDomain` whose code is the status; transport failures as reported.
/// Starts at once.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT Reactive::AnyPublisher<Reactive::Void, Error>
deleteActivities(const VexloHttpFetcher::Client& client, const std::vector<std::string>& uuids,
                 const std::string& accessToken, const std::optional<std::string>& refreshToken,
                 const std::string& username);

} // namespace VexloDezedozApi
