/*
 * Turns requests into log records, JSON or HTML answers and checked access grants, and wraps route
 * handlers so that recording and injected faults come before them. A routed request passes through
 * the function made by Router::wrap: it is logged, may be delayed or answered by a fault, and
 * otherwise reaches its handler with exceptions turned into error answers. Two thread-local values
 * remember whether the worker's current request has been dealt with and under which log
 * identifier, so the final status can be added later. They must be reset between requests, because
 * worker threads are reused.
 */
#include "HttpHelpers.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "BoundedJson.h"
#include "ConnectionStream.h"
#include "SecretRedaction.h"
#include "TextHelpers.h"
#include "TrickledAnswer.h"

namespace LocalService {
namespace {

// True once the worker's current request has been through a wrapped route or recordUnrouted. It
// says nothing about a log entry: control requests set it too, with the identifier left at 0.
thread_local bool t_recorded = false;
// The log's identifier of the request this worker is answering; 0 when it is not recorded.
thread_local std::uint64_t t_recordedId = 0;

const char* reasonOf(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        // Codes without a phrase of their own fall back by range: 502 gives "Server Error", 418
        // "Client Error" and 302 "OK".
        return status >= 500 ? "Server Error" : status >= 400 ? "Client Error" : "OK";
    }
}

// Builds the log entry as the client sent the request: the library's pseudo-headers are left out,
// and values kept under the service's own header names are logged under the usual ones.
RecordedRequest recordOf(const httplib::Request& req, const ServiceState& state)
{
    RecordedRequest record;
    record.time = state.clock.nowMilliseconds();
    record.method = req.method;
    record.path = req.path;
    // Passwords and tokens never reach the log: anyone who reads it is not the rider.
    record.target = SecretRedaction::redactedTarget(req.target);
    for (auto& [name, value] : queryItems(req))
        record.query.emplace_back(name, SecretRedaction::redactedValue(name, value).value_or(value));
    // This needs a pass of its own, since Content-Type can come before the header that replaces
    // its value in the log.
    std::string originalContentType;
    for (const auto& [name, value] : req.headers)
        if (name == kOriginalContentTypeHeader)
            originalContentType = value;
    for (const auto& [name, value] : req.headers) {
        // The library adds the peer's and its own address as pseudo-headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT" ||
            name == kOriginalContentTypeHeader)
            continue;
        if (name == kRangeHeader) {
            record.headers.emplace_back("Range", value);
            continue;
        }
        const bool isContentType = equalsNoCase(name, "Content-Type");
        record.headers.emplace_back(name, isContentType && !originalContentType.empty()
                                              ? originalContentType
                                              : SecretRedaction::redactedHeader(name, value));
    }
    return record;
}

// Writes the fault's answer in place of the handler's. Where several kinds are set, drop wins over
// malformedJson, and that over a plain status or body. The caller must have checked that at least
// one of status, malformedJson or drop is set.
void applyFault(const Fault& fault, httplib::Response& res, const ServiceState& state)
{
    if (fault.drop) {
        // Promise a body and then fail to write it: the client sees the connection end early.
        res.status = fault.status.value_or(200);
        res.set_content_provider(4096, "application/json",
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    const std::string contentType = fault.contentType.empty() ? "application/json" : fault.contentType;
    if (fault.malformedJson) {
        res.status = fault.status.value_or(200);
        res.set_content(fault.body.value_or("{\"injected\": \"malformed\", \"items\": [1, 2,"), contentType);
        return;
    }
    // Drop and malformedJson have returned by now, so by the caller's check a status is present.
    // That is why the last branch may dereference it without a test.
    if (fault.body)
        res.status = fault.status.value_or(200), res.set_content(*fault.body, contentType);
    else
        sendError(res, state, *fault.status, "Injected fault", "The local service was told to fail this request");
}

// Runs the handler and turns what it throws into an error answer. The JSON exception derives from
// std::exception, so its catch must stay first, or malformed input would be answered with 500
// instead of 400.
void answer(const Handler& handler, const httplib::Request& req, httplib::Response& res, const ServiceState& state)
{
    try {
        handler(req, res);
    } catch (const nlohmann::json::exception& error) {
        sendError(res, state, 400, "Malformed request", error.what());
    } catch (const std::exception& error) {
        sendError(res, state, 500, "Internal error", error.what());
    }
}

} // namespace

void sendJson(httplib::Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    // Texts taken from a request (paths, headers) may hold bytes that are not UTF-8.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// An empty description is replaced by the status phrase, so a 404 without one says "Not Found".
// Invalid UTF-8 is replaced while dumping, because the default would throw, and this text is also
// built while an exception is being handled.
std::string errorBody(const ServiceState& state, int status, const std::string& message, const std::string& description)
{
    const nlohmann::json body = {{"status", status},
                                 {"message", message},
                                 {"description", description.empty() ? std::string(reasonOf(status)) : description},
                                 {"timestamp", state.clock.nowMilliseconds()}};
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void sendError(httplib::Response& res, const ServiceState& state, int status, const std::string& message,
               const std::string& description)
{
    res.status = status;
    res.set_content(errorBody(state, status, message, description), "application/json");
}

void sendOAuthError(httplib::Response& res, const OAuthError& error)
{
    sendJson(res, error.status, {{"error", error.error}, {"error_description", error.description}});
}

// The title is escaped here, but bodyHtml goes into the page as it is: callers must escape each
// request value they put in it.
void sendHtml(httplib::Response& res, int status, const std::string& title, const std::string& bodyHtml)
{
    res.status = status;
    res.set_content(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
            "</title><style>body{font-family:sans-serif;background:#15171c;color:#eee;max-width:28em;margin:3em auto}"
            "input{display:block;width:100%;margin:.3em 0 1em;padding:.4em}button{padding:.5em 1.5em;margin-right:1em}"
            ".error{color:#ff7a7a}</style></head><body><h1>" +
            htmlEscape(title) + "</h1>\n" + bodyHtml + "\n</body></html>\n",
        "text/html; charset=utf-8");
}

// Prefers the type kept under the service's own header, as Content-Type may no longer be what the
// client sent. Code that chooses a body format should ask here and not read the header itself.
std::string contentTypeOf(const httplib::Request& req)
{
    if (req.has_header(kOriginalContentTypeHeader))
        return req.get_header_value(kOriginalContentTypeHeader);
    return req.get_header_value("Content-Type");
}

// Accepts the scheme in any letter case and skips extra spaces after it: "bearer   abc" gives
// "abc". A missing header reads as an empty string and fails the length check, and a scheme with
// nothing behind it also gives no token.
std::optional<std::string> bearerToken(const httplib::Request& req)
{
    const std::string value = req.get_header_value("Authorization");
    if (value.size() < 7 || !equalsNoCase(value.substr(0, 7), "Bearer "))
        return std::nullopt;
    std::string token = value.substr(7);
    while (!token.empty() && token.front() == ' ')
        token.erase(token.begin());
    if (token.empty())
        return std::nullopt;
    return token;
}

// When nothing is returned, the 400 is already in the response, so the caller must return without
// writing another answer.
std::optional<nlohmann::json> jsonBody(const httplib::Request& req, httplib::Response& res, const ServiceState& state)
{
    auto body = parseJson(req.body);
    if (!body) {
        sendError(res, state, 400, "Malformed JSON", "The request body is not usable: " + body.error());
        return std::nullopt;
    }
    return std::move(*body);
}

// Decodes in a single pass, so decoded text is not decoded again: with plusIsSpace, "a+b%2Bc"
// becomes "a b+c". A broken escape is not an error; "100%" and "%zz" are copied through unchanged.
std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: in "%41" the last index is 2 and 2 < 3 holds,
        // giving 4 * 16 + 1 = 65, an "A". In "%4" the test fails and the percent sign is kept.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string percentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be negative for bytes above 127, which std::isalnum must not be given
        // and which would make the shift below index outside kHex. As unsigned, the byte 0xC3
        // becomes "%C3".
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// Escapes both kinds of quote as well, so the result fits inside a quoted attribute value and not
// just between tags.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Splits on "&" and the first "=" before decoding, so an encoded "%26" or "%3D" stays part of its
// name or value. "a=1&&b&c=x=y" gives a with "1", b with an empty value, and c with "x=y"; the
// empty item is dropped. Order and duplicates are kept.
FormFields parseForm(std::string_view text)
{
    FormFields fields;
    std::size_t pos = 0;
    // A trailing "&" puts pos exactly at the end of the text, which substr still allows; the item
    // is then empty and the loop ends.
    while (pos <= text.size() && !text.empty()) {
        const auto amp = text.find('&', pos);
        const auto item = text.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        if (!item.empty()) {
            const auto eq = item.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(percentDecode(item, true), std::string());
            else
                fields.emplace_back(percentDecode(item.substr(0, eq), true), percentDecode(item.substr(eq + 1), true));
        }
        if (amp == std::string_view::npos)
            break;
        pos = amp + 1;
    }
    return fields;
}

// Of duplicate names the first one counts. No value means the field is absent, while a field sent
// empty gives an empty string.
std::optional<std::string> formValue(const FormFields& fields, std::string_view name)
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return std::nullopt;
}

FormFields queryItems(const httplib::Request& req)
{
    const auto question = req.target.find('?');
    if (question == std::string::npos)
        return {};
    return parseForm(std::string_view(req.target).substr(question + 1));
}

namespace {

// The shared first step of the access checks. Both failures answer 401, but only a token that was
// sent and refused adds error="invalid_token" to the challenge, so a client can tell a bad token
// from a missing one.
std::optional<AccessGrant> verifiedBearer(const httplib::Request& req, httplib::Response& res,
                                          const ServiceState& state)
{
    const auto token = bearerToken(req);
    if (!token) {
        res.set_header("WWW-Authenticate", "Bearer realm=\"vexlo\"");
        sendError(res, state, 401, "Unauthorized", "A bearer access token is required");
        return std::nullopt;
    }
    auto grant = state.tokens->verifyAccessToken(*token);
    if (!grant) {
        res.set_header("WWW-Authenticate", "Bearer realm=\"vexlo\", error=\"invalid_token\"");
        sendError(res, state, 401, "Unauthorized", "The access token is not valid: " + grant.error());
        return std::nullopt;
    }
    return *grant;
}

bool holds(const AccessGrant& grant, std::string_view role)
{
    return std::ranges::find(grant.roles, role) != grant.roles.end();
}

} // namespace

// An empty grant passes straight through, with the 401 already written by verifiedBearer. Callers
// must stop on an empty result, whichever answer it stands for.
std::optional<AccessGrant> requireAccess(const httplib::Request& req, httplib::Response& res, const ServiceState& state)
{
    auto grant = verifiedBearer(req, res, state);
    if (grant && holds(*grant, kPasswordResetRole)) {
        sendError(res, state, 403, "Forbidden", "This account may only send password resets");
        return std::nullopt;
    }
    return grant;
}

// Unlike requireAccess, this does not turn away holders of the password-reset role, because that
// may be the very role a route asks for.
std::optional<AccessGrant> requireRole(const httplib::Request& req, httplib::Response& res, const ServiceState& state,
                                       const std::string& role)
{
    auto grant = verifiedBearer(req, res, state);
    if (grant && !holds(*grant, role)) {
        sendError(res, state, 403, "Forbidden", "The access token does not hold the role " + role);
        return std::nullopt;
    }
    return grant;
}

// Checks run from token to rider to ownership, and the first failure writes the answer. An unknown
// name is therefore a 404 even though the token could not belong to it.
std::optional<UserRecord> requireRider(const httplib::Request& req, httplib::Response& res, const ServiceState& state,
                                       const std::string& userInPath)
{
    const auto grant = requireAccess(req, res, state);
    if (!grant)
        return std::nullopt;
    auto user = state.users.find(userInPath);
    if (!user) {
        sendError(res, state, 404, "User not found", "No rider is called " + userInPath);
        return std::nullopt;
    }
    // Only the token's identifier is lowered, so the comparison relies on the stored uuid being in
    // lower case.
    if (user->uuid != lowerCase(grant->userUuid)) {
        sendError(res, state, 403, "Forbidden", "The access token belongs to another rider");
        return std::nullopt;
    }
    return user;
}

Router::Router(httplib::Server& server, ServiceState& state) : m_server(server), m_state(state) {}

void Router::beginRequest()
{
    t_recorded = false;
    t_recordedId = 0;
}

// An identifier of 0 means there is no log entry to complete. The reset afterwards keeps a second
// call from changing the entry again and readies the thread for its next request.
void Router::requestAnswered(ServiceState& state, int status)
{
    if (t_recordedId != 0)
        state.requests.answered(t_recordedId, status);
    beginRequest();
}

// Does nothing when a wrapped route already handled the request, which would otherwise be logged
// twice. Requests under /_control/ are marked as dealt with but stay out of the log, like the
// control routes themselves.
void Router::recordUnrouted(const httplib::Request& req, ServiceState& state)
{
    if (t_recorded)
        return;
    t_recorded = true;
    if (req.path.starts_with("/_control/"))
        return;
    t_recordedId =
        state.requests.add(recordOf(req, state), SecretRedaction::redactedBody(req.body, contentTypeOf(req)));
}

void RouteTable::add(const std::string& method, const std::string& pattern)
{
    m_routes.emplace_back(method, std::regex(pattern));
}

// HEAD is looked up as GET, since it has no routes of its own. A path with GET and POST routes
// gives GET, HEAD, POST; the inner break lists a method once even if several patterns match. The
// whole path must match a pattern.
std::vector<std::string> RouteTable::methodsFor(const std::string& path) const
{
    std::vector<std::string> out;
    for (const char* method : {"GET", "HEAD", "POST", "PUT", "DELETE"}) {
        const std::string served = std::string(method) == "HEAD" ? "GET" : method;
        for (const auto& [routeMethod, pattern] : m_routes) {
            if (routeMethod == served && std::regex_match(path, pattern)) {
                out.emplace_back(method);
                break;
            }
        }
    }
    return out;
}

// Recording comes before the fault lookup, so requests that a fault delays or answers are in the
// log too. The returned function refers to the state, which must outlive the server's routes.
Handler Router::wrap(Handler handler, bool recordAndFault)
{
    // The router is a set-up helper; its handlers outlive it and hold only the state.
    return [&state = m_state, handler = std::move(handler), recordAndFault](const httplib::Request& req,
                                                                            httplib::Response& res) {
        if (recordAndFault) {
            t_recorded = true;
            t_recordedId =
                state.requests.add(recordOf(req, state), SecretRedaction::redactedBody(req.body, contentTypeOf(req)));
            if (const auto fault = state.faults.take(req.method, req.path)) {
                // The delay holds only this request's worker and ends when the service stops.
                if (fault->delayMs > 0 && !state.stop.sleepFor(std::chrono::milliseconds(fault->delayMs)))
                    return sendError(res, state, 503, "Service stopping", "The local service stopped during the delay");
                // A fault with only a delay or a trickle leaves the answer itself to the handler.
                // Trickling comes after either branch because it works on the answer already
                // placed in the response.
                if (fault->status || fault->malformedJson || fault->drop) {
                    applyFault(*fault, res, state);
                } else {
                    answer(handler, req, res, state);
                }
                if (fault->trickleMs > 0)
                    trickleAnswer(res, fault->trickleTime(), state.stop);
                return;
            }
        } else {
            // Marks a control request as dealt with but leaves the identifier at 0, so
            // recordUnrouted skips it and requestAnswered has no entry to update.
            t_recorded = true;
        }
        answer(handler, req, res, state);
    };
}

void Router::get(const std::string& pattern, Handler handler)
{
    add("GET", pattern, wrap(std::move(handler), true));
}
void Router::post(const std::string& pattern, Handler handler)
{
    add("POST", pattern, wrap(std::move(handler), true));
}
void Router::put(const std::string& pattern, Handler handler)
{
    add("PUT", pattern, wrap(std::move(handler), true));
}
void Router::del(const std::string& pattern, Handler handler)
{
    add("DELETE", pattern, wrap(std::move(handler), true));
}

void Router::control(const std::string& method, const std::string& pattern, Handler handler)
{
    add(method, pattern, wrap(std::move(handler), false));
}

// Gives the route table and the server the same pattern, so that methodsFor reports what the
// server really serves. A route registered on the server directly would be unknown to the table.
void Router::add(const std::string& method, const std::string& pattern, Handler wrapped)
{
    m_routes->add(method, pattern);
    if (method == "GET")
        m_server.Get(pattern, std::move(wrapped));
    else if (method == "POST")
        m_server.Post(pattern, std::move(wrapped));
    else if (method == "PUT")
        m_server.Put(pattern, std::move(wrapped));
    else if (method == "DELETE")
        m_server.Delete(pattern, std::move(wrapped));
}

} // namespace LocalService
