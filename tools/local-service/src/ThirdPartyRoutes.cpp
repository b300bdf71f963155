#include <set>

#include "RedirectUri.h"
#include "Routes.h"

namespace LocalService {
namespace {

const std::set<std::string> kNetworks{"STRAVA", "GARMIN", "TRAININGPEAKS"};

/// The network sends the rider back to the application (an application scheme) or, for tests,
/// to loopback http on any port; the parsed URI decides, never a prefix of its text.
bool allowedNetworkRedirect(const std::string& text)
{
    const auto uri = RedirectUri::parse(text);
    if (!uri || uri->hasUserInfo || uri->hasFragment)
        return false;
    return uri->isLoopbackHttp() || (uri->isApplicationScheme() && uri->hasAuthority);
}

} // namespace

void addThirdPartyRoutes(Router& router, ServiceState& state)
{
    router.get(R"(/users/([^/]+)/thirdparties)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        sendJson(res, 200, rider->thirdParties);
    });

    const auto link = [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        const std::string network = req.matches[2];
        if (!kNetworks.contains(network))
            return sendError(res, state, 404, "Unknown network", "Networks are STRAVA, GARMIN and TRAININGPEAKS");
        if (req.method == "POST") {
            const auto body = jsonBody(req, res, state);
            if (!body)
                return;
            if (!body->is_object() || !body->contains("code") || !(*body)["code"].is_string() ||
                (*body)["code"].get<std::string>().empty())
                return sendError(res, state, 400, "Missing authorization code",
                                 "The body must carry a non-empty \"code\"");
        }
        if (const auto changed = state.users.setThirdParty(rider->uuid, network, req.method == "POST"); !changed)
            return sendError(res, state, changed.error().status, changed.error().message);
        res.status = 204;
    };
    router.post(R"(/users/([^/]+)/thirdparties/([^/]+))", link);
    router.del(R"(/users/([^/]+)/thirdparties/([^/]+))", link);

    // The external network's own authorisation page: grants or refuses at once and redirects.
    router.get("/oauth/mobile/authorize", [](const httplib::Request& req, httplib::Response& res) {
        const auto items = queryItems(req);
        const std::string redirectUri = formValue(items, "redirect_uri").value_or("");
        if (formValue(items, "response_type").value_or("") != "code" ||
            formValue(items, "client_id").value_or("").empty() || !allowedNetworkRedirect(redirectUri))
            return sendHtml(res, 400, "Authorisation refused",
                            "<p class=\"error\">The request needs response_type=code, a client_id and a redirect_uri "
                            "with an application scheme.</p>");
        const auto decision = formValue(items, "decision");
        if (!decision) {
            // A form of real buttons, so a screen reader can press them; the request's own items go
            // back with the rider's decision.
            std::string carried;
            for (const auto& [name, value] : items)
                carried +=
                    "<input type=\"hidden\" name=\"" + htmlEscape(name) + "\" value=\"" + htmlEscape(value) + "\">";
            return sendHtml(res, 200, "Connect your network account",
                            "<p>The application asks for: " + htmlEscape(formValue(items, "scope").value_or("")) +
                                "</p>"
                                "<form method=\"get\" action=\"authorize\"><p>" +
                                carried +
                                "<button type=\"submit\" name=\"decision\" value=\"authorize\">Authorize</button>"
                                "<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button>"
                                "</p></form>");
        }
        const std::string separator = redirectUri.find('?') == std::string::npos ? "?" : "&";
        // The client's state comes back unchanged so it can tell its own callback from a forged one.
        const auto stateItem = formValue(items, "state");
        const std::string stateEcho = stateItem ? "&state=" + percentEncode(*stateItem) : std::string();
        res.status = 302;
        if (*decision == "authorize")
            res.set_header("Location", redirectUri + separator + "code=" + randomToken(20) + "&scope=" +
                                           percentEncode(formValue(items, "scope").value_or("")) + stateEcho);
        else
            res.set_header("Location", redirectUri + separator + "error=access_denied" + stateEcho);
    });
}

} // namespace LocalService
