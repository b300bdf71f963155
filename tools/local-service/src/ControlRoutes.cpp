/*
 * Registers the routes under /_control/ through which a test inspects and changes the running
 * service: recorded requests, faults, clock, token lifetimes, version, analytics and status. Each
 * handler works on the one shared ServiceState. Handlers that take a body parse it, check it and
 * only then change the state, so a refused body leaves the state as it was. Settings are answered
 * by reading them back from the state, which shows the caller the values in force.
 */
#include "Routes.h"

namespace LocalService {

// The handlers capture state by reference and run long after this function returns, so state must
// outlive the router.
void addControlRoutes(Router& router, ServiceState& state)
{
    router.control("GET", "/_control/requests", [&state](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200, state.requests.toJson());
    });
    router.control("DELETE", "/_control/requests", [&state](const httplib::Request&, httplib::Response& res) {
        state.requests.clear();
        // 204 stands for success without content, so no body is set.
        res.status = 204;
    });

    router.control("GET", "/_control/faults", [&state](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200, state.faults.toJson());
    });
    router.control("POST", "/_control/faults", [&state](const httplib::Request& req, httplib::Response& res) {
        // jsonBody is given the response as well; when it yields nothing the handler returns
        // without writing an answer of its own.
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        // All checks on the fault happen in parse(), whose error text goes to the client as it is,
        // so a new rule belongs there and not here.
        auto fault = FaultInjector::parse(*body);
        if (!fault)
            return sendError(res, state, 400, "Bad fault", fault.error());
        // The new fault's id is returned with 201; it is the same id that the GET listing shows.
        sendJson(res, 201, {{"id", state.faults.add(std::move(*fault))}});
    });
    router.control("DELETE", "/_control/faults", [&state](const httplib::Request&, httplib::Response& res) {
        state.faults.clear();
        res.status = 204;
    });

    router.control("GET", "/_control/clock", [&state](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200, {{"now", state.clock.nowMilliseconds()}, {"offsetSeconds", state.clock.offsetSeconds()}});
    });
    router.control("POST", "/_control/clock", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        // The order matters: the type checks come before get, which would throw on a text. The
        // upper bound is ten years of 365 days, 315360000 seconds. An unsigned number too big for
        // int64_t turns negative in the conversion and is caught by the check against 0.
        if (!body->is_object() || !body->contains("advanceSeconds") || !(*body)["advanceSeconds"].is_number_integer() ||
            (*body)["advanceSeconds"].get<std::int64_t>() < 0 ||
            (*body)["advanceSeconds"].get<std::int64_t>() > 10LL * 365 * 86400)
            return sendError(res, state, 400, "Bad clock change",
                             "The body must be {\"advanceSeconds\": whole number >= 0}");
        state.clock.advance((*body)["advanceSeconds"].get<std::int64_t>());
        sendJson(res, 200, {{"now", state.clock.nowMilliseconds()}, {"offsetSeconds", state.clock.offsetSeconds()}});
    });

    router.control("GET", "/_control/tokens", [&state](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200, state.tokens->lifetimes());
    });
    router.control("PUT", "/_control/tokens", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        if (!body->is_object())
            return sendError(res, state, 400, "Bad lifetime",
                             "The body must be {\"accessTokenLifetime\"?, \"refreshTokenLifetime\"?}");
        // Ten years at most, as on the command line: expiry times must stay far from overflowing.
        constexpr std::int64_t kMaxLifetime = 10LL * 365 * 86400;
        // An empty optional means the key was absent. An empty object is therefore accepted and
        // passes two empty values on.
        std::optional<std::int64_t> access;
        std::optional<std::int64_t> refresh;
        for (const auto& [key, target] :
             {std::pair{"accessTokenLifetime", &access}, std::pair{"refreshTokenLifetime", &refresh}}) {
            if (!body->contains(key))
                continue;
            const auto& value = (*body)[key];
            // Numbers parsed as unsigned are compared as unsigned, so a value above the int64_t
            // range cannot wrap to a negative or small one. The other branch covers signed
            // integers and refuses fractions and texts; 0 is allowed.
            const bool inRange = value.is_number_unsigned()
                                     ? value.get<std::uint64_t>() <= std::uint64_t(kMaxLifetime)
                                     : value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                                           value.get<std::int64_t>() <= kMaxLifetime;
            if (!inRange)
                return sendError(res, state, 400, "Bad lifetime",
                                 std::string("\"").append(key) + "\" must be a whole number of seconds from 0 to " +
                                     std::to_string(kMaxLifetime));
            *target = value.get<std::int64_t>();
        }
        // Both values are applied in one call after the loop has checked them, so a bad refresh
        // lifetime does not leave a new access lifetime behind.
        state.tokens->setLifetimes(access, refresh);
        sendJson(res, 200, state.tokens->lifetimes());
    });

    router.control("PUT", "/_control/version", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto body = jsonBody(req, res, state);
        if (!body)
            return;
        // Any text is accepted, the empty one included; a number such as 2 is refused, it has to
        // be sent as "2".
        if (!body->is_object() || !body->contains("version") || !(*body)["version"].is_string())
            return sendError(res, state, 400, "Bad version", "The body must be {\"version\": text}");
        state.setVersion((*body)["version"].get<std::string>());
        sendJson(res, 200, {{"version", state.version()}});
    });

    router.control("GET", "/_control/analytics", [&state](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200, state.analytics.toJson());
    });
    router.control("DELETE", "/_control/analytics", [&state](const httplib::Request&, httplib::Response& res) {
        state.analytics.clear();
        res.status = 204;
    });

    router.control("GET", "/_control/status", [&state](const httplib::Request&, httplib::Response& res) {
        // Null when there is no video to serve; the reason is reported next to it either way.
        const auto video = state.media.video();
        sendJson(res, 200,
                 {{"baseUrl", state.baseUrl},
                  {"publicKeyFile", state.config.publicKeyFile.string()},
                  {"media", {{"available", video != nullptr}, {"reason", state.media.unavailableReason()}}},
                  {"requests", state.requests.size()},
                  {"sessions", state.tokens->sessionCount()},
                  {"avatars", state.catalogue.avatarCount()}});
    });
}

} // namespace LocalService
