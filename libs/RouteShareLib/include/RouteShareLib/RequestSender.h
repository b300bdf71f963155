#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/URLError.h"

namespace RouteShareLib {

/// The kind of request `RequestSender::send` makes: POST and DELETE name the network in the
/// path, GET lists every network of the user.
enum class RequestMethod { post, delete_, get };

/// The answer's status line.
struct ROUTESHARELIB_EXPORT HTTPURLResponse {
    int statusCode = 0;
};

/// Sends one authorised JSON request to the training service's external-network resource of
/// one user and hands back the raw answer; it interprets nothing. The address is
/// base + "/users/" + user identifier (one percent-encoded segment) + "/thirdparties"
/// [+ "/" + network]; 60 s; "Authorization: Bearer <token>"; "Accept" and "Content-Type" only
/// with a body. Answers with a status outside 200-399 come with their status and their body
/// as JSON text (an unreadable body reads as {"error": ...}); transport failures with the error.
///
/// Thread contract: `send` may be called from any thread and returns at once; the completion
/// runs once, later, on the fetcher's delivery queue (a background queue), never inline.
class ROUTESHARELIB_EXPORT RequestSender {
public:
    using Completion =
        std::function<void(std::optional<VexloHttpFetcher::Data> data, std::optional<HTTPURLResponse> response,
                           std::optional<VexloHttpFetcher::URLError> error)>;

    /// Over a new URL session.
    RequestSender();
    explicit RequestSender(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher);
    virtual ~RequestSender() = default;

    /// An address that does not form a URL sends nothing and completes with `URLError::badURL`.
    virtual void send(const std::string& baseAddress, RequestMethod method, const std::string& userId,
                      const std::string& token, const std::optional<nlohmann::json>& body,
                      ThirdPartiesAvalilableNetworks network, Completion completion) const;

private:
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_fetcher;
};

} // namespace RouteShareLib
