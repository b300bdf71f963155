/*
 * Turns a rider's request into an HTTP transfer and folds each way it can end into one completion
 * call. send builds the address, then the request, then subscribes to the fetcher, whose handlers
 * collect the body and report the end. A Transfer shared by send and those handlers holds the
 * subscription and a done flag, because the end may come on another thread before send has stored
 * the subscription.
 */
#include "RouteShareLib/RequestSender.h"

#include <mutex>

#include "Dispatch/DispatchQueue.h"
#include "Foundation/UrlEncoding.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/AnyCancellable.h"
#include "VexloHttpFetcher/URLSession.h"

namespace RouteShareLib {

using VexloHttpFetcher::URLError;

namespace {

// Keeps one transfer's subscription until its completion has run.
struct Transfer {
    std::mutex mutex;
    std::optional<Reactive::AnyCancellable> subscription;
    // Set under the mutex before the completion runs; a second end is then ignored and send no
    // longer stores the subscription.
    bool done = false;
};

// Leaves Authorization out because its value is the bearer token and this text goes to the log.
// The comparison is exact, so it depends on the spelling send uses.
std::string headersText(const VexloHttpFetcher::URLRequest& request)
{
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        if (name != "Authorization") {
            headers[name] = value;
        }
    }
    return headers.dump();
}

} // namespace

RequestSender::RequestSender() : RequestSender(std::make_shared<VexloHttpFetcher::URLSession>()) {}

RequestSender::RequestSender(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher)
    : m_fetcher(std::move(fetcher))
{}

// baseAddress must come without a trailing slash, since the path is appended as it stands and
// would start with "//users".
void RequestSender::send(const std::string& baseAddress, RequestMethod method, const std::string& userId,
                         const std::string& token, const std::optional<nlohmann::json>& body,
                         ThirdPartiesAvalilableNetworks network, Completion completion) const
{
    std::optional<std::string> bytes;
    if (body) {
        try {
            bytes = body->dump();
        } catch (const nlohmann::json::exception&) {
            bytes.reset(); // a body that cannot be written goes without body
        }
    }
    // The identifier is one path segment, whatever it holds.
    std::string address =
        baseAddress + "/users/" + Foundation::UrlEncoding::encodePathSegment(userId) + "/thirdparties";
    // A POST for user u1 and STRAVA ends in "/users/u1/thirdparties/STRAVA"; a GET stops at
    // "/thirdparties".
    if (method != RequestMethod::get) {
        address += "/" + std::string(rawValue(network));
    }
    auto url = Foundation::Url::parse(address);
    if (!url) {
        LogCentral::Logger::debug("URL: NO URL", __FILE__, __func__, LogCentral::GenericLogIdentifier);
        // Scheduled so that the completion does not run inside send; address is copied because the
        // task can outlive this call.
        Dispatch::DispatchQueue::global().schedule([completion = std::move(completion), address] {
            completion(std::nullopt, std::nullopt,
                       URLError{URLError::Code::badURL, "the address is not a URL", address});
        });
        return;
    }
    VexloHttpFetcher::URLRequest request(std::move(*url));
    request.timeoutInterval = std::chrono::seconds(60);
    if (method == RequestMethod::post) {
        request.httpMethod = "POST";
    } else if (method == RequestMethod::delete_) {
        request.httpMethod = "DELETE";
    }
    request.setValue("Bearer " + token, "Authorization");
    if (bytes) {
        request.setValue("application/json", "Accept");
        request.setValue("application/json; charset=UTF-8", "Content-Type");
        request.httpBody = std::move(*bytes);
    }
    LogCentral::Logger::debug(
        [&] { return "URL: " + request.url.absoluteString() + "\nHEADERS: " + headersText(request); }, __FILE__,
        __func__, LogCentral::GenericLogIdentifier);

    auto transfer = std::make_shared<Transfer>();
    auto finish = [transfer, completion = std::move(completion)](std::optional<VexloHttpFetcher::Data> data,
                                                                 std::optional<HTTPURLResponse> response,
                                                                 std::optional<URLError> error) {
        {
            const std::scoped_lock lock(transfer->mutex);
            if (transfer->done) {
                return;
            }
            transfer->done = true;
        }
        // Runs with the mutex released, so a slow completion cannot block send at its own lock.
        completion(std::move(data), response, std::move(error));
        const std::scoped_lock lock(transfer->mutex);
        transfer->subscription.reset();
    };
    auto received = std::make_shared<std::optional<VexloHttpFetcher::Data>>();
    auto subscription = m_fetcher->data(request).sink(
        [finish, received](const Reactive::Completion<VexloHttpFetcher::Error>& end) {
            if (!end.isFailure()) {
                // The end of the stream carries no status, so success is reported as 200; the body
                // is none when no data arrived.
                finish(std::move(*received), HTTPURLResponse{200}, std::nullopt);
            } else if (const auto* http = end.error().as<VexloHttpFetcher::HTTPError>()) {
                // An HTTP failure counts as an answer: a 404 gives body text, status 404 and no
                // URLError, so callers must check the status.
                finish(http->jsonData().dump(), HTTPURLResponse{http->statusCode()}, std::nullopt);
            } else if (const auto* transport = end.error().as<URLError>()) {
                finish(std::nullopt, std::nullopt, *transport);
            } else {
                finish(std::nullopt, std::nullopt,
                       URLError{URLError::Code::unknown, end.error().localizedDescription(), ""});
            }
        },
        [received](const VexloHttpFetcher::Data& data) { *received = data; });
    const std::scoped_lock lock(transfer->mutex);
    // Once done is set, finish may already have done its reset, and a subscription stored now
    // would not be cleared.
    if (!transfer->done) {
        transfer->subscription = std::move(subscription);
    }
}

} // namespace RouteShareLib
