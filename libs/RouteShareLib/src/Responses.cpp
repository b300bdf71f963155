/*
 * Reads the two JSON bodies the training service sends: the list of linked networks and the error
 * object. Both readers report a body they cannot use through their return value, the first with a
 * text, the second with none.
 */
#include <nlohmann/json.hpp>

#include "RouteShareLib/GetStatusResponse.h"
#include "RouteShareLib/ThridPartiesNetworksResponseError.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace RouteShareLib {

std::expected<GetStatusResponse, std::string> GetStatusResponse::read(std::string_view body)
{
    auto document = VexloHttpFetcher::VexloDecoder::parse(body);
    if (!document) {
        return std::unexpected(document.error().description());
    }
    if (!document->is_array()) {
        return std::unexpected(std::string("the status answer is not a JSON array"));
    }
    // An empty array is a valid answer with no networks. ["STRAVA", 5, "GARMIN"] yields STRAVA
    // alone, because reading stops at the first element that is not a string.
    GetStatusResponse response;
    for (const auto& element : *document) {
        if (!element.is_string()) {
            break; // the rest is not taken
        }
        response.networks.emplace_back(element.get<std::string>());
    }
    return response;
}

std::optional<ThridPartiesNetworksResponseError> ThridPartiesNetworksResponseError::read(std::string_view body)
{
    const auto document = VexloHttpFetcher::JsonDocument::parse(body);
    if (!document || !document->root().isObject()) {
        return std::nullopt;
    }
    VexloHttpFetcher::KeyedReader members{document->root()};
    ThridPartiesNetworksResponseError error;
    members.read("message", error.message);
    members.read("description", error.description);
    members.read("timestamp", error.timestamp);
    members.read("status", error.status);
    // One member of the wrong shape rejects the whole object, so a readable message is dropped
    // with it.
    if (!members.ok()) {
        return std::nullopt;
    }
    return error;
}

} // namespace RouteShareLib
