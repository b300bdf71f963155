/*
 * Serves the analytics endpoints of a local service by checking what callers send and keeping it
 * in the shared state. Both routes bring the request into one shape, a JSON array of objects,
 * check each item, and store the batch only when all of it is valid. Each route answers POST and
 * GET alike.
 */
#include "Base64.h"
#include "BoundedJson.h"
#include "Routes.h"

namespace LocalService {
namespace {

/// The payload of a call: a JSON body, or a form whose "data" field holds JSON or base-64 JSON.
std::expected<nlohmann::json, std::string> payloadOf(const httplib::Request& req)
{
    std::string text = req.body;
    const auto type = contentTypeOf(req);
    const auto query = queryItems(req);
    // A GET without a "data" item falls through to its body.
    if (type.starts_with("application/x-www-form-urlencoded") || (req.method == "GET" && formValue(query, "data"))) {
        const auto form = req.method == "GET" ? query : parseForm(req.body);
        const auto data = formValue(form, "data");
        if (!data)
            return std::unexpected(std::string("the form has no \"data\" field"));
        text = *data;
        // Neither '[' nor '{' occurs in base-64, so the first character tells the two forms apart:
        // "e30=" is decoded to "{}". JSON that starts with a space is taken for base-64 and
        // refused.
        if (!text.empty() && text.front() != '[' && text.front() != '{') {
            const auto decoded = base64Decode(text);
            if (!decoded)
                return std::unexpected(std::string("\"data\" is neither JSON nor base-64 JSON"));
            text = *decoded;
        }
    }
    auto parsed = parseJson(text);
    if (!parsed)
        return std::unexpected("the payload is not usable: " + parsed.error());
    auto payload = std::move(*parsed);
    // A single object becomes a list of one, so the callers handle one shape. An empty array
    // passes and stores nothing.
    if (payload.is_object())
        payload = nlohmann::json::array({payload});
    if (!payload.is_array())
        return std::unexpected(std::string("the payload must be an object or an array of objects"));
    for (const auto& item : payload)
        if (!item.is_object())
            return std::unexpected(std::string("every item must be a JSON object"));
    return payload;
}

void answer(const httplib::Request& req, httplib::Response& res, const std::optional<std::string>& error)
{
    // Errors are always sent as JSON with status 400. A success is a plain "1" unless the query,
    // not the form body, has verbose=1.
    if (formValue(queryItems(req), "verbose").value_or("0") == "1" || error) {
        sendJson(res, error ? 400 : 200,
                 {{"status", error ? 0 : 1}, {"error", error ? nlohmann::json(*error) : nlohmann::json()}});
        return;
    }
    res.set_content("1", "text/plain");
}

} // namespace

void addAnalyticsRoutes(Router& router, ServiceState& state)
{
    // The handlers keep a reference to `state`, so it must outlive the router.
    const auto track = [&state](const httplib::Request& req, httplib::Response& res) {
        const auto payload = payloadOf(req);
        if (!payload)
            return answer(req, res, payload.error());
        for (const auto& event : *payload)
            if (!event.contains("event") || !event["event"].is_string() ||
                (event.contains("properties") && !event["properties"].is_object()))
                return answer(req, res,
                              std::string("every event needs an \"event\" name and an object of \"properties\""));
        state.analytics.addEvents(*payload);
        answer(req, res, std::nullopt);
    };
    const auto engage = [&state](const httplib::Request& req, httplib::Response& res) {
        const auto payload = payloadOf(req);
        if (!payload)
            return answer(req, res, payload.error());
        // Only the presence of the key is checked; its value may have any type.
        for (const auto& update : *payload)
            if (!update.contains("$distinct_id"))
                return answer(req, res, std::string("every update needs a \"$distinct_id\""));
        state.analytics.addPeople(*payload);
        answer(req, res, std::nullopt);
    };
    router.post("/track", track);
    router.get("/track", track);
    router.post("/engage", engage);
    router.get("/engage", engage);
}

} // namespace LocalService
