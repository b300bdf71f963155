#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ServiceState.h"
#include "TokenService.h"

namespace LocalService {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// The header under which the request's own multipart or form Content-Type is kept (the HTTP
/// library would refuse some of those bodies, so the service reads them itself).
inline constexpr const char* kOriginalContentTypeHeader = "X-Local-Service-Original-Content-Type";

void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
/// The text of the training service's error body.
std::string errorBody(const ServiceState& state, int status, const std::string& message,
                      const std::string& description = {});
/// {"status", "message", "description", "timestamp"}: the training service's error body.
void sendError(httplib::Response& res, const ServiceState& state, int status, const std::string& message,
               const std::string& description = {});
/// {"error", "error_description"}: the identity server's error body.
void sendOAuthError(httplib::Response& res, const OAuthError& error);
void sendHtml(httplib::Response& res, int status, const std::string& title, const std::string& bodyHtml);

std::string contentTypeOf(const httplib::Request& req);
std::optional<std::string> bearerToken(const httplib::Request& req);
/// The body as JSON (nesting at most 256 deep); on failure a 400 is sent and nothing is returned.
std::optional<nlohmann::json> jsonBody(const httplib::Request& req, httplib::Response& res, const ServiceState& state);

std::string percentDecode(std::string_view text, bool plusIsSpace);
std::string percentEncode(std::string_view text);
std::string htmlEscape(std::string_view text);
FormFields parseForm(std::string_view text);
std::optional<std::string> formValue(const FormFields& fields, std::string_view name);
/// The query items of the request target, in order, decoded.
FormFields queryItems(const httplib::Request& req);

/// The grant of the request's bearer token; on failure a 401 is sent. A token that holds the
/// password-reset role is refused with 403: that role is good for nothing else.
std::optional<AccessGrant> requireAccess(const httplib::Request& req, httplib::Response& res,
                                         const ServiceState& state);
/// The grant of the request's bearer token when it holds the realm role `role` (401 without a
/// valid token, 403 without the role).
std::optional<AccessGrant> requireRole(const httplib::Request& req, httplib::Response& res, const ServiceState& state,
                                       const std::string& role);
/// As `requireAccess`, and the rider named in the path (user name or identifier) must be the
/// token's rider (403 otherwise, 404 for no such rider). The rider's record on success.
std::optional<UserRecord> requireRider(const httplib::Request& req, httplib::Response& res, const ServiceState& state,
                                       const std::string& userInPath);

/// The path patterns registered for each method, to tell a wrong method from an unknown path.
/// Read-only once the routes are registered; any thread.
class RouteTable {
public:
    void add(const std::string& method, const std::string& pattern);
    /// The methods served on the path (HEAD wherever GET is), in a fixed order; empty for an unknown path.
    std::vector<std::string> methodsFor(const std::string& path) const;

private:
    std::vector<std::pair<std::string, std::regex>> m_routes;
};

/// Registers routes: each request is recorded, then meets the faults in force, then its handler.
/// A handler's JSON exception becomes a 400, any other exception a 500; nothing escapes.
class Router {
public:
    Router(httplib::Server& server, ServiceState& state);
    /// Every route registered so far and later; outlives the router.
    std::shared_ptr<const RouteTable> routes() const { return m_routes; }
    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void put(const std::string& pattern, Handler handler);
    void del(const std::string& pattern, Handler handler);
    /// Control routes: neither recorded nor faulted.
    void control(const std::string& method, const std::string& pattern, Handler handler);

    /// Records a request no route took (unknown paths, unreadable requests), once.
    static void recordUnrouted(const httplib::Request& req, ServiceState& state);
    static void beginRequest();
    /// The worker's request was answered with `status`: its record keeps it; the next begins.
    static void requestAnswered(ServiceState& state, int status);

private:
    Handler wrap(Handler handler, bool recordAndFault);
    void add(const std::string& method, const std::string& pattern, Handler wrapped);
    httplib::Server& m_server;
    ServiceState& m_state;
    std::shared_ptr<RouteTable> m_routes = std::make_shared<RouteTable>();
};

} // namespace LocalService
