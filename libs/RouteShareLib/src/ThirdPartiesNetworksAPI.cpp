/*
 * Sends the status, link and unlink requests and turns each raw answer into one delegate call.
 * Each request hands the sender a handler that captures the shared DelegateSlot instead of this
 * object, so an answer can still be delivered after the API object is gone. getStatus sorts its
 * answer itself, while connect and disconnect share readLink.
 */
#include "RouteShareLib/ThirdPartiesNetworksAPI.h"

#include <algorithm>
#include <cctype>

#include "RouteShareLib/GetStatusResponse.h"
#include "RouteShareLib/ThridPartiesNetworksResponseError.h"

namespace RouteShareLib {

using Type = ThirdPartiesNetworksManagerErrorType;
using VexloHttpFetcher::URLError;

// Shared by the API object and its pending handlers. The delegate is looked up when an answer
// arrives, so one set after the request was sent receives its outcome.
struct ThirdPartiesNetworksAPI::DelegateSlot {
    std::mutex mutex;
    std::weak_ptr<ThirdPartiesNetworkApiDelegate> delegate;

    // The lock covers only the promotion to a strong pointer. The caller then holds the delegate
    // alive during the callback, which may itself call setDelegate without a deadlock.
    std::shared_ptr<ThirdPartiesNetworkApiDelegate> get()
    {
        const std::scoped_lock lock(mutex);
        return delegate.lock();
    }
};

namespace {

constexpr const char* kMalformed = "Malformed response received.";
constexpr const char* kApiError = "An error ocurred from VEXLO API";

// Text for failures that have no server message: the transport error's description, or "unknown"
// when there is no error.
std::string transportText(const std::optional<URLError>& error)
{
    return error ? error->description() : toString(Type::unknown);
}

// Takes the message from the service's error body. A missing body, one that does not read, or one
// without a message gives "unknown".
std::string serverText(const std::optional<VexloHttpFetcher::Data>& body)
{
    if (body) {
        if (const auto error = ThridPartiesNetworksResponseError::read(*body); error && error->message) {
            return *error->message;
        }
    }
    return toString(Type::unknown);
}

std::string upper(std::string text)
{
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Both ends count: 200 and 299 succeed, 300 does not.
bool succeeded(int status)
{
    return status >= 200 && status <= 299;
}

ThridPartiesNetworksManagerError failure(Type type, std::optional<int> status, std::string message,
                                         const std::optional<URLError>& error, const char* description)
{
    // The values are matched to the struct's members by position, so this order must follow its
    // declaration.
    return ThridPartiesNetworksManagerError{type, status, std::move(message), error, description};
}

// Link and unlink answers: success with any 2xx; a refusal carries the server's message.
template <class OnSuccess, class OnError>
void readLink(const std::optional<VexloHttpFetcher::Data>& body, const std::optional<HTTPURLResponse>& response,
              const std::optional<URLError>& error, OnSuccess onSuccess, OnError onError)
{
    // RequestSender gives no body when there is no response, so the message here is "unknown" and
    // the cause is found in the error member.
    if (!response) {
        onError(failure(Type::vexloApiError, std::nullopt, serverText(body), error, kMalformed));
    } else if (succeeded(response->statusCode)) {
        // The body of a successful answer is not read, so its content cannot turn a success into a
        // failure.
        onSuccess();
    } else {
        onError(failure(Type::vexloApiError, response->statusCode, serverText(body), error, kApiError));
    }
}

} // namespace

// The slot is created here and not replaced later, so setDelegate and the handlers can use it
// without a null check.
ThirdPartiesNetworksAPI::ThirdPartiesNetworksAPI(std::shared_ptr<const RequestSender> requestSender)
    : m_requestSender(std::move(requestSender)), m_delegate(std::make_shared<DelegateSlot>())
{}

// An empty pointer is allowed: answers that arrive while it is set are dropped.
void ThirdPartiesNetworksAPI::setDelegate(std::weak_ptr<ThirdPartiesNetworkApiDelegate> delegate)
{
    const std::scoped_lock lock(m_delegate->mutex);
    m_delegate->delegate = std::move(delegate);
}

// The request itself does not name the network, as a GET asks for the whole list. The handler
// keeps network to search that list once it arrives.
void ThirdPartiesNetworksAPI::getStatus(const std::string& baseUrl, const ThirdPartiesNetworksUser& user,
                                        ThirdPartiesAvalilableNetworks network)
{
    m_requestSender->send(
        baseUrl, RequestMethod::get, user.userUuid, user.token, std::nullopt, network,
        [slot = m_delegate, network](std::optional<VexloHttpFetcher::Data> body,
                                     std::optional<HTTPURLResponse> response, std::optional<URLError> error) {
            const auto delegate = slot->get();
            if (!delegate) {
                return;
            }
            // The checks run from the outside in, and each relies on the one before: response,
            // status, body, then JSON. A 404 is thus reported with its code and the server's
            // message before its body could be taken for a list.
            if (!response) {
                delegate->onGetStatusError(
                    failure(Type::vexloApiError, std::nullopt, transportText(error), error, kMalformed));
            } else if (!succeeded(response->statusCode)) {
                delegate->onGetStatusError(
                    failure(Type::vexloApiError, response->statusCode, serverText(body), error, kApiError));
            } else if (!body) {
                // RequestSender passes no error along with a response, so the message is "unknown"
                // here and in the parse failure below; the type and description tell the two
                // apart.
                delegate->onGetStatusError(failure(Type::noDataReceived, std::nullopt, transportText(error), error,
                                                   "The response from VEXLO API was received without data"));
            } else if (const auto status = GetStatusResponse::read(*body); !status) {
                delegate->onGetStatusError(failure(Type::jsonParseError, std::nullopt, transportText(error), error,
                                                   "An error ocurred parsing the received JSON from VEXLO API"));
            } else {
                // Both sides are upper-cased, so the service's spelling of case does not matter:
                // asked for STRAVA, ["garmin", "strava"] gives true. An empty list gives false
                // through onGetStatus, not an error.
                const std::string wanted = upper(std::string(rawValue(network)));
                const bool connected =
                    std::ranges::any_of(status->networks, [&](const std::optional<std::string>& name) {
                        return name && upper(*name) == wanted;
                    });
                delegate->onGetStatus(connected);
            }
        });
}

void ThirdPartiesNetworksAPI::connect(const std::string& baseUrl, const std::string& code,
                                      const ThirdPartiesNetworksUser& user, ThirdPartiesAvalilableNetworks network)
{
    // Both inner lists are pairs that start with a string, so the JSON library builds an object:
    // code "abc" is sent as {"code":"abc","redirectUri":""}.
    m_requestSender->send(baseUrl, RequestMethod::post, user.userUuid, user.token,
                          nlohmann::json{{"code", code}, {"redirectUri", ""}}, network,
                          [slot = m_delegate, network](std::optional<VexloHttpFetcher::Data> body,
                                                       std::optional<HTTPURLResponse> response,
                                                       std::optional<URLError> error) {
                              const auto delegate = slot->get();
                              if (!delegate) {
                                  return;
                              }
                              // readLink calls one of the two lambdas before it returns, so
                              // capturing delegate and network by reference is enough.
                              readLink(
                                  body, response, error, [&] { delegate->onConnectSuccess(network); },
                                  [&](const ThridPartiesNetworksManagerError& e) { delegate->onConnectError(e); });
                          });
}

void ThirdPartiesNetworksAPI::disconnect(const std::string& baseUrl, const ThirdPartiesNetworksUser& user,
                                         ThirdPartiesAvalilableNetworks network)
{
    // Without a body the sender also leaves out Accept and Content-Type; the network is named by
    // the path alone.
    m_requestSender->send(baseUrl, RequestMethod::delete_, user.userUuid, user.token, std::nullopt, network,
                          [slot = m_delegate, network](std::optional<VexloHttpFetcher::Data> body,
                                                       std::optional<HTTPURLResponse> response,
                                                       std::optional<URLError> error) {
                              const auto delegate = slot->get();
                              if (!delegate) {
                                  return;
                              }
                              // Same reading as in connect, so a 204 would count as unlinked just
                              // as a 200 does, and a refusal carries its status code.
                              readLink(
                                  body, response, error, [&] { delegate->onDisconnectSuccess(network); },
                                  [&](const ThridPartiesNetworksManagerError& e) { delegate->onDisconnectError(e); });
                          });
}

} // namespace RouteShareLib
