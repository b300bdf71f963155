/*
 * Registers the HTTP handlers that create, read and change riders and answer password reminders.
 * Each handler first passes a guard, requireRole or requireRider, and returns at once when it
 * fails. The shape of a sign-up body is checked here, while the rules for names, passwords and
 * profile values are left to UserDirectory, whose UserError supplies the status to send.
 */
#include "Routes.h"

namespace LocalService {
namespace {

// Treats a missing key and an explicit null alike. A value of another type would make get throw,
// so the handler checks the types before calling this.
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
        if (!requireRole(req, res, state, kManageUsersRole))
            return;
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        if (!body->is_object())
            return sendError(res, state, 400, "Bad request", "The body must be a JSON object");
        // The contains test must come first: the body is const, and operator[] on a const JSON
        // object requires the key to exist.
        for (const char* key : {"username", "password"})
            if (!body->contains(key) || !(*body)[key].is_string())
                return sendError(res, state, 400, "Bad request", std::string("\"") + key + "\" must be a text");
        // "origin" is checked for its type only and is not passed on to create.
        for (const char* key : {"firstName", "surname", "origin"})
            if (body->contains(key) && !(*body)[key].is_string() && !(*body)[key].is_null())
                return sendError(res, state, 400, "Bad request", std::string("\"") + key + "\" must be a text");
        // Only the JSON value true passes; 1 and the text "true" compare unequal to it.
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
        // Uses the uuid of the record that requireRider returned, not the raw path segment. A body
        // that is no object needs no check here, as updateProfile refuses it with 400.
        auto updated = state.users.updateProfile(rider->uuid, *body);
        if (!updated)
            return sendError(res, state, updated.error().status, "Profile refused", updated.error().message);
        sendJson(res, 200, UserDirectory::profileJson(*updated));
    });

    router.post(R"(/users/([^/]+)/forgot-password)", [&state](const httplib::Request& req, httplib::Response& res) {
        if (!requireRole(req, res, state, kPasswordResetRole))
            return;
        // The same answer whether or not the address has an account (a service account's
        // included): the reminder tells nobody which addresses are riders'. A rider's reset
        // would be mailed here; the local service sends no mail.
        sendJson(res, 200, {{"result", "EMAIL_SENT"}});
    });
}

} // namespace LocalService
