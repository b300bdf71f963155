#include <algorithm>

#include "Routes.h"

namespace LocalService {
namespace {

bool hasRole(const AccessGrant& grant, const std::string& role)
{
    return std::ranges::find(grant.roles, role) != grant.roles.end();
}

/// The service account signs in before it creates riders or sends password reminders.
std::optional<AccessGrant> requireServiceAccount(const httplib::Request& req, httplib::Response& res,
                                                 const ServiceState& state)
{
    auto grant = requireAccess(req, res, state);
    if (!grant)
        return std::nullopt;
    if (!hasRole(*grant, "manage-users")) {
        sendError(res, state, 403, "Forbidden", "Only the service account may do this");
        return std::nullopt;
    }
    return grant;
}

std::optional<std::string> optionalText(const nlohmann::json& body, const char* key)
{
    if (!body.contains(key) || body[key].is_null())
        return std::nullopt;
    return body[key].get<std::string>();
}

} // namespace

void addUserRoutes(Router& router, ServiceState& state)
{
    router.post(R"(/users/?)", [&state](const httplib::Request& req, httplib::Response& res) {
        if (!requireServiceAccount(req, res, state))
            return;
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        if (!body->is_object())
            return sendError(res, state, 400, "Bad request", "The body must be a JSON object");
        for (const char* key : {"username", "password"})
            if (!body->contains(key) || !(*body)[key].is_string())
                return sendError(res, state, 400, "Bad request", "\"" + std::string(key) + "\" must be a text");
        for (const char* key : {"firstName", "surname", "origin"})
            if (body->contains(key) && !(*body)[key].is_string() && !(*body)[key].is_null())
                return sendError(res, state, 400, "Bad request", "\"" + std::string(key) + "\" must be a text");
        if (!body->contains("risksAccepted") || (*body)["risksAccepted"] != true)
            return sendError(res, state, 400, "Risks not accepted", "\"risksAccepted\" must be true");
        auto created =
            state.users.create((*body)["username"].get<std::string>(), (*body)["password"].get<std::string>(),
                               optionalText(*body, "firstName"), optionalText(*body, "surname"));
        if (!created)
            return sendError(res, state, created.error().status, created.error().message);
        sendJson(res, 201, UserDirectory::profileJson(*created));
    });

    router.get(R"(/users/([^/]+))", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        sendJson(res, 200, UserDirectory::profileJson(*rider));
    });

    router.put(R"(/users/([^/]+))", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        auto updated = state.users.updateProfile(rider->uuid, *body);
        if (!updated)
            return sendError(res, state, updated.error().status, "Profile refused", updated.error().message);
        sendJson(res, 200, UserDirectory::profileJson(*updated));
    });

    router.post(R"(/users/([^/]+)/forgot-password)", [&state](const httplib::Request& req, httplib::Response& res) {
        if (!requireServiceAccount(req, res, state))
            return;
        const auto user = state.users.find(req.matches[1].str());
        if (!user || user->serviceAccount)
            return sendError(res, state, 404, "User not found");
        sendJson(res, 200, {{"result", "EMAIL_SENT"}});
    });
}

} // namespace LocalService
