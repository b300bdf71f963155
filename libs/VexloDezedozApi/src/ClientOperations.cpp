/*
 * Builds one request per service operation, sends it through the fetcher's Client and hands back a
 * publisher whose failures are all of this library's Error type. The read operations mostly share
 * one path: an ApiDezedoz case goes to buildRequest, then getObject fetches and decodes the
 * answer, and lift wraps fetcher errors. Uploads replace the body with a multipart one before
 * sending, and avatar upload and deletion read raw data so that they can translate HTTP status
 * errors themselves. A request that cannot be built becomes a failed publisher, so callers have a
 * single place to handle errors.
 */
#include "VexloDezedozApi/ClientOperations.h"

#include <utility>
#include <variant>

#include "Foundation/Utf8.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "OneShot.h"
#include "Reactive/Fail.h"
#include "VexloDezedozApi/ApiDezedoz.h"
#include "VexloDezedozApi/MultipartBody.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloDezedozApi {

using Reactive::AnyPublisher;
using VexloHttpFetcher::Client;
using VexloHttpFetcher::URLRequest;

namespace {

// Turns an error found before any request is sent into a publisher, so the caller meets it in the
// same stream as a network failure.
template <class T>
AnyPublisher<T, Error> failNow(Error error)
{
    return Reactive::Fail<T, Error>(std::move(error));
}

// Keeps the fetcher error whole inside Error, which lets Error::isNoReachability and
// Error::httpStatusCode find it again with as<VexloHttpFetcher::Error>().
Error lift(const VexloHttpFetcher::Error& error)
{
    return Error(error);
}

// The resource's request; a missing service base URL is reported by name instead of as an
// unparsable empty URL.
std::expected<URLRequest, Error> buildRequest(const ApiDezedoz& resource)
{
    // These two cases bring their own address, so a missing service base URL does not stop them.
    // With no base set, GetActivity still goes on to resource.request(), while GetHistory fails
    // here.
    const bool usesServiceBase = !std::holds_alternative<ApiDezedoz::GetItemDetail>(resource.value()) &&
                                 !std::holds_alternative<ApiDezedoz::GetActivity>(resource.value());
    if (usesServiceBase && !ApiDezedoz::serviceBaseURL()) {
        // Must come before resource.request(), otherwise the caller would get the less telling
        // error of a URL that does not parse.
        return std::unexpected(Error(VexloHttpFetcher::URLError{
            VexloHttpFetcher::URLError::Code::badURL,
            "the training service's base URL is not set (user default \"k_BASE_URL\")", ""}));
    }
    auto request = resource.request();
    if (!request) {
        return std::unexpected(Error(request.error()));
    }
    return std::move(*request);
}

// Shared path of the operations whose answer is a JSON object: T selects the type that the client
// decodes. If the request cannot be built, the client is not called at all.
template <class T>
AnyPublisher<T, Error> getObject(const Client& client, const ApiDezedoz& resource)
{
    auto request = buildRequest(resource);
    if (!request) {
        return failNow<T>(std::move(request.error()));
    }
    return client.getObject<T>(*request).mapError(lift);
}

// Passed to the logger in place of __func__, which inside logDebug would give the helper's own
// name.
constexpr std::string_view kDeleteFunction = "deleteActivities(uuids:accessToken:refreshToken:username:)";

// Labels each message with the delete operation, so a call from another operation would be logged
// under the wrong function.
void logDebug(std::string message)
{
    LogCentral::Logger::debug(std::move(message), __FILE__, kDeleteFunction, LogCentral::GenericLogIdentifier);
}

} // namespace

AnyPublisher<PaginationDTO<ShortMediaItemDTO>, Error>
getListOfClasses(const Client& client, const std::string& accessToken,
                 const std::optional<std::string>& /*refreshToken*/, std::int64_t page, std::int64_t size,
                 const QueryItems& queryItems)
{
    return getObject<PaginationDTO<ShortMediaItemDTO>>(
        client, ApiDezedoz(ApiDezedoz::GetListOfClasses{accessToken, page, size, queryItems}));
}

// Both limits stay optional all the way into the resource, so "not given" remains distinct from 0.
AnyPublisher<ShortMediaItemListDTO, Error> getRandomListOfClasses(const Client& client, const std::string& accessToken,
                                                                  const std::string& userId,
                                                                  std::optional<std::int64_t> limit,
                                                                  std::optional<std::int64_t> ignoredLastDone,
                                                                  const QueryItems& queryItems)
{
    return getObject<ShortMediaItemListDTO>(
        client, ApiDezedoz(ApiDezedoz::GetRandomListOfClases{accessToken, userId, limit, ignoredLastDone, queryItems}));
}

// Skips buildRequest because the caller supplies a full address, so this works without a service
// base URL. A text that does not parse gives errorUrlActivityBadFormat through the publisher.
AnyPublisher<MediaItemDTO, Error> getItemDetail(const Client& client, std::string_view url)
{
    auto parsed = Foundation::Url::parse(url);
    if (!parsed) {
        return failNow<MediaItemDTO>(ErrorApiDezedoz::errorUrlActivityBadFormat);
    }
    const URLRequest request(std::move(*parsed)); // GET, 60 s, no header fields, no token
    return client.getObject<MediaItemDTO>(request).mapError(lift);
}

// Takes username before accessToken, the reverse of getListHistory. Both are strings, so swapped
// arguments still compile.
AnyPublisher<HistoryListDTO, Error> getHistory(const Client& client, const std::string& username,
                                               const std::string& accessToken,
                                               const std::optional<std::string>& /*refreshToken*/)
{
    return getObject<HistoryListDTO>(client, ApiDezedoz(ApiDezedoz::GetHistory{username, accessToken}));
}

// The resource is filled with username first and accessToken second, although the parameters come
// the other way round; keep that order when editing the braces.
AnyPublisher<PaginationDTO<ShortActivityDTO>, Error>
getListHistory(const Client& client, const std::string& accessToken, const std::string& username,
               const std::optional<std::string>& /*refreshToken*/, std::int64_t page, std::int64_t size,
               const QueryItems& queryItems)
{
    return getObject<PaginationDTO<ShortActivityDTO>>(
        client, ApiDezedoz(ApiDezedoz::GetListHistory{username, accessToken, page, size, queryItems}));
}

// Decoding is strict here: InstructorListDTO requires both of its members, so an answer without
// one of them ends in an error and not in an empty list.
AnyPublisher<InstructorListDTO, Error> getInstructors(const Client& client, const std::string& accessToken,
                                                      const std::string& /*refreshToken*/)
{
    return getObject<InstructorListDTO>(client, ApiDezedoz(ApiDezedoz::GetInstructors{accessToken}));
}

// Accepts only an absolute address. Components made from a bare path such as "/activity/5" have no
// scheme or host and fail with errorUrlActivityBadFormat before a request is built.
AnyPublisher<ActivityDTO, Error> getActivity(const Client& client, const Foundation::UrlComponents& withURLComponents)
{
    const auto& scheme = withURLComponents.scheme;
    const auto& host = withURLComponents.host;
    // Each optional is tested before it is dereferenced, and an empty text counts as missing:
    // scheme "https" with host "" is refused.
    if (!scheme || scheme->empty() || !host || host->empty()) {
        return failNow<ActivityDTO>(ErrorApiDezedoz::errorUrlActivityBadFormat);
    }
    return getObject<ActivityDTO>(client, ApiDezedoz(ApiDezedoz::GetActivity{withURLComponents}));
}

// Lets the resource supply address and headers, then swaps in the multipart form of the activity
// before sending.
AnyPublisher<ResponseActivityUploadedDTO, Error> uploadActivity(const Client& client, const std::string& accessToken,
                                                                const std::optional<std::string>& /*refreshToken*/,
                                                                const std::string& username,
                                                                const VexloHttpFetcher::Data& activity)
{
    auto request = buildRequest(ApiDezedoz(ApiDezedoz::UploadActivity{accessToken, username, activity}));
    if (!request) {
        return failNow<ResponseActivityUploadedDTO>(std::move(request.error()));
    }
    // The header and the body below must come from the matching MultipartBody pair, since the
    // receiver splits the parts by the boundary that Content-Type names.
    request->setValue(std::string(MultipartBody::activityContentType), "Content-Type");
    request->httpBody = MultipartBody::activityMultipartBody(activity);
    return client.getObject<ResponseActivityUploadedDTO>(*request).mapError(lift);
}

// Delivers the text of the answer's "avatarUrl" member. It reads raw data instead of using
// getObject, as it picks out one string and gives bad statuses an error of their own.
AnyPublisher<std::string, Error> uploadUserAvatar(const Client& client, const std::string& accessToken,
                                                  const std::optional<std::string>& /*refreshToken*/,
                                                  const std::string& username, const VexloHttpFetcher::Data& userAvatar)
{
    auto request = buildRequest(ApiDezedoz(ApiDezedoz::UploadUserAvatar{accessToken, username, userAvatar}));
    if (!request) {
        // The early failure passes through startNow as well, so both exits return their publisher
        // in the same way.
        return detail::startNow(failNow<std::string>(std::move(request.error())));
    }
    request->setValue(std::string(MultipartBody::avatarContentType), "Content-Type");
    request->httpBody = MultipartBody::avatarMultipartBody(userAvatar);
    auto work =
        client.fetcher()
            ->data(*request)
            .mapError([](const VexloHttpFetcher::Error& error) -> Error {
                // Runs before tryMap, so it sees transport and status errors but not the decoding
                // error made below. A 413 answer becomes badStatus with code 413; a failure
                // without a status is wrapped unchanged.
                if (const auto* status = error.as<VexloHttpFetcher::HTTPError>()) {
                    return VexloHttpFetcher::ClientError::badStatus(status->statusCode(), status->description());
                }
                return Error(error);
            })
            .tryMap([](const VexloHttpFetcher::Data& body) -> std::expected<std::string, Error> {
                const auto json = VexloHttpFetcher::VexloDecoder::parse(body);
                // The answer has to be an object holding a string: {"avatarUrl":"a.png"} yields
                // a.png, while [], {} and {"avatarUrl":null} all drop through to the decoding
                // error.
                if (json && json->is_object()) {
                    const auto member = json->find("avatarUrl");
                    if (member != json->end() && member->is_string()) {
                        return member->get<std::string>();
                    }
                }
                return std::unexpected(Error(VexloHttpFetcher::ClientError::couldNotDecodeJSON()));
            });
    return detail::startNow(work);
}

// Sends the deletion and reports success without a value. Unlike the avatar upload, a bad HTTP
// status becomes an ErrorValue in the service error domain.
AnyPublisher<Reactive::Void, Error> deleteActivities(const Client& client, const std::vector<std::string>& uuids,
                                                     const std::string& accessToken,
                                                     const std::optional<std::string>& /*refreshToken*/,
                                                     const std::string& username)
{
    // Kept in a variable because the request and the log lines below both draw on it.
    const ApiDezedoz resource(ApiDezedoz::DeleteActivities{uuids, accessToken, username});
    auto request = buildRequest(resource);
    if (!request) {
        return detail::startNow(failNow<Reactive::Void>(std::move(request.error())));
    }
    logDebug(request->httpMethod + " " + request->url.absoluteString());
    logDebug(resource.description());
    logDebug(resource.parameters().dump());
    if (request->httpBody) {
        // An absent body logs nothing; a body that is not valid UTF-8 is replaced by the fixed
        // text, so raw bytes stay out of the log.
        logDebug(Foundation::isValidUtf8(*request->httpBody) ? *request->httpBody : std::string("NO BODY"));
    }
    auto work = client.fetcher()
                    ->data(*request)
                    .mapError([](const VexloHttpFetcher::Error& error) -> Error {
                        if (const auto* status = error.as<VexloHttpFetcher::HTTPError>()) {
                            logDebug("response: HTTP status " + std::to_string(status->statusCode()));
                            // The status is kept as the code, so a 404 answer makes
                            // Error::httpStatusCode return 404. The empty userInfo object means
                            // that two failures with the same status compare equal.
                            return VexloHttpFetcher::ErrorValue{std::string(Error::serviceErrorDomain),
                                                                status->statusCode(), nlohmann::json::object()};
                        }
                        logDebug("response: none (" + error.localizedDescription() + ")");
                        return Error(error);
                    })
                    .map([](const VexloHttpFetcher::Data&) {
                        // Only the body arrives here, not the exact status, hence the range. The
                        // body is ignored, so an empty or non-JSON answer still counts as success.
                        logDebug("response: HTTP status 200 to 399");
                        return Reactive::Void{};
                    });
    return detail::startNow(work);
}

} // namespace VexloDezedozApi
