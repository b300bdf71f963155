/*
 * Serves a small OpenID Connect identity server: sign-in and registration pages that end in an
 * authorization code, a token endpoint that turns codes, passwords or refresh tokens into tokens,
 * and documents describing the realm and its key. Both pages work alike: a GET shows a form that
 * carries the request's parameters as hidden fields, and the POST brings them back, is checked
 * again, and redirects to the client with a code or an error. The client then trades the code at
 * the token endpoint. Users and tokens live in the shared ServiceState, which must outlive the
 * registered routes.
 */
#include <algorithm>
#include <cctype>

#include "RedirectUri.h"
#include "Routes.h"

namespace LocalService {
namespace {

// Must stay above kOidcPath, which is built from it: globals in one source file are initialised in
// the order they are written.
const std::string kRealmPath = "/auth/realms/vexlo";
const std::string kOidcPath = kRealmPath + "/protocol/openid-connect";

// The client decides what is allowed: only kAppClient may use the password grant, and only
// kThirdPartyClient may use the oauth2Callback redirect. All three can use the pages, refresh
// tokens and codes.
const std::string kAppClient = "vexlo-fitness";
const std::string kThirdPartyClient = "lumenfield-third-party";
const std::string kWebClient = "vexlo-web";

bool knownClient(const std::string& clientId)
{
    return clientId == kAppClient || clientId == kThirdPartyClient || clientId == kWebClient;
}

/// Redirect URIs registered per client, compared part by part on the parsed URI, never as text:
/// anything else would make the pages an open redirector. Every client: loopback http on any
/// port; `vexlofitness://…`; the third-party client also `<scheme>://oauth2Callback`.
bool allowedRedirect(const std::string& clientId, const std::string& text)
{
    const auto uri = RedirectUri::parse(text);
    // A fragment has to be refused because withQuery appends at the end of the text: the code
    // would land behind the "#" and not in the query.
    if (!uri || uri->hasFragment || uri->hasUserInfo)
        return false;
    if (uri->isLoopbackHttp())
        return true;
    if (!uri->isApplicationScheme() || !uri->hasAuthority)
        return false;
    if (uri->scheme == "vexlofitness")
        return true;
    // The exact callback: the host as written, no port, path or query.
    const auto afterScheme = text.substr(text.find(':'));
    return clientId == kThirdPartyClient && afterScheme == "://oauth2Callback";
}

// Ignores parameters, surrounding blanks and letter case: "Application/X-WWW-Form-Urlencoded ;
// charset=UTF-8" is accepted. A blank or missing type is refused before the trimming, which needs
// at least one character to work on.
bool isFormContentType(const std::string& contentType)
{
    const auto type = lowerCase(contentType.substr(0, contentType.find(';')));
    const auto first = type.find_first_not_of(" \t");
    const auto last = type.find_last_not_of(" \t");
    return first != std::string::npos && type.substr(first, last - first + 1) == "application/x-www-form-urlencoded";
}

std::string withQuery(const std::string& uri, const FormFields& items)
{
    std::string out = uri + (uri.find('?') == std::string::npos ? "?" : "&");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += '&';
        out += percentEncode(items[i].first);
        out += '=';
        out += percentEncode(items[i].second);
    }
    return out;
}

/// The request's own parameters: the query on GET, the form on POST.
FormFields pageParameters(const httplib::Request& req)
{
    // On POST the query is ignored, so whatever a page needs on its second round must be in its
    // form.
    return req.method == "POST" ? parseForm(req.body) : queryItems(req);
}

// Treats an absent field and an empty one alike. Where the difference matters, as for state,
// formValue is used instead.
std::string value(const FormFields& fields, const char* name)
{
    return formValue(fields, name).value_or("");
}

// Carries the named parameters from one page round to the next. Absent ones are left out, so they
// stay absent on the POST, while those sent empty are kept. Values come from the request and are
// escaped for the attribute.
std::string hiddenFields(const FormFields& fields, std::initializer_list<const char*> names)
{
    std::string out;
    for (const char* name : names)
        if (const auto v = formValue(fields, name))
            out += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + htmlEscape(*v) + "\">\n";
    return out;
}

/// Checks what both pages need; a message for an error page when the request cannot go on.
/// Every client is public, so every code is bound to a PKCE challenge.
std::optional<std::string> checkPageRequest(const FormFields& fields)
{
    // The client is checked before the redirect URI, because the allowed URIs depend on it.
    // Failures are shown as a page and not sent to the redirect URI, which may be the very part
    // that is wrong.
    const std::string clientId = value(fields, "client_id");
    if (!knownClient(clientId))
        return "Unknown client \"" + clientId + "\".";
    if (value(fields, "response_type") != "code")
        return std::string("Only response_type=code is supported.");
    if (!allowedRedirect(clientId, value(fields, "redirect_uri")))
        return std::string("The redirect_uri is not registered for this client.");
    if (value(fields, "code_challenge").empty())
        return std::string("A PKCE code_challenge is required.");
    if (value(fields, "code_challenge_method") != "S256")
        return std::string("The code_challenge_method must be S256.");
    return std::nullopt;
}

// The location can carry an authorization code, so the answer must not be cached. A browser
// follows the 302 from a form's POST with a GET.
void redirect(httplib::Response& res, const std::string& location)
{
    res.status = 302;
    res.set_header("Location", location);
    res.set_header("Cache-Control", "no-store");
}

// Returns the client's state exactly as received, on success and on cancel, so the client can
// match the callback to its own request. It is added only if it was sent.
FormFields callbackItems(const FormFields& fields, FormFields items)
{
    if (const auto state = formValue(fields, "state"))
        items.emplace_back("state", *state);
    return items;
}

// Shows the form with 200, or with 401 when there is an error to report. Each parameter that
// checkPageRequest reads must be in the hidden list, or the POST would fail that check. Sign in
// comes before Cancel because browsers submit with the first button when Enter is pressed.
void loginPage(httplib::Response& res, const std::string& path, const FormFields& fields, const std::string& error)
{
    const std::string provider = value(fields, "kc_idp_hint");
    std::string html;
    if (!provider.empty())
        html += "<p>Signing in for <b>" + htmlEscape(provider) + "</b> on the local identity server.</p>\n";
    if (!error.empty())
        html += "<p class=\"error\">" + htmlEscape(error) + "</p>\n";
    html += "<form method=\"post\" action=\"" + htmlEscape(path) + "\">\n" +
            hiddenFields(fields, {"client_id", "response_type", "redirect_uri", "scope", "state", "code_challenge",
                                  "code_challenge_method", "kc_idp_hint", "login", "nonce"}) +
            "<label>E-mail<input name=\"username\" type=\"email\" autocomplete=\"username\" autofocus></label>\n"
            "<label>Password<input name=\"password\" type=\"password\" autocomplete=\"current-password\"></label>\n"
            "<button type=\"submit\" name=\"action\" value=\"login\">Sign in</button>"
            "<button type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button>\n</form>";
    sendHtml(res, error.empty() ? 200 : 401, "Sign in to Vexlo", html);
}

// After an error the names and e-mail are filled in again, escaped, while both passwords and the
// terms box must be entered anew. The caller chooses the status, as failures from creating the
// user bring their own.
void registrationPage(httplib::Response& res, const std::string& path, const FormFields& fields,
                      const std::string& error, int status)
{
    std::string html;
    if (!error.empty())
        html += "<p class=\"error\">" + htmlEscape(error) + "</p>\n";
    html += "<form method=\"post\" action=\"" + htmlEscape(path) + "\">\n" +
            hiddenFields(fields, {"client_id", "response_type", "redirect_uri", "scope", "state", "kc_locale",
                                  "code_challenge", "code_challenge_method"}) +
            "<label>First name<input name=\"firstName\" value=\"" + htmlEscape(value(fields, "firstName")) +
            "\"></label>\n" + "<label>Surname<input name=\"lastName\" value=\"" +
            htmlEscape(value(fields, "lastName")) + "\"></label>\n" +
            "<label>E-mail<input name=\"email\" type=\"email\" value=\"" + htmlEscape(value(fields, "email")) +
            "\"></label>\n" +
            "<label>Password<input name=\"password\" type=\"password\" autocomplete=\"new-password\"></label>\n"
            "<label>Confirm password<input name=\"password-confirm\" type=\"password\" "
            "autocomplete=\"new-password\"></label>\n"
            "<label><input name=\"termsAccepted\" type=\"checkbox\" value=\"true\" "
            "style=\"display:inline;width:auto\"> I accept the terms and the risks of training</label>\n"
            "<button type=\"submit\" name=\"action\" value=\"register\">Register</button>"
            "<button type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button>\n</form>";
    sendHtml(res, status, "Create your Vexlo account", html);
}

} // namespace

void addIdentityRoutes(Router& router, ServiceState& state)
{
    router.post(kOidcPath + "/token", [&state](const httplib::Request& req, httplib::Response& res) {
        // Set before the first check, so that error answers carry it as well as those with tokens.
        res.set_header("Cache-Control", "no-store");
        // The type is read through contentTypeOf because the form type a client sent may be kept
        // under the service's own header.
        if (!isFormContentType(contentTypeOf(req)))
            return sendOAuthError(res, {400, "invalid_request",
                                        "The token request must be form-encoded (application/x-www-form-urlencoded)"});
        const auto form = parseForm(req.body);
        const std::string grantType = value(form, "grant_type");
        const std::string clientId = value(form, "client_id");
        if (grantType.empty())
            return sendOAuthError(res, {400, "invalid_request", "Missing form parameter: grant_type"});
        // The client is checked before the grant type is looked at, so an unknown client gets 401
        // invalid_client even with an unsupported grant.
        if (!knownClient(clientId))
            return sendOAuthError(res, {401, "invalid_client", "Invalid client credentials"});
        if (grantType == "password") {
            if (clientId != kAppClient)
                return sendOAuthError(res, {400, "unauthorized_client", "Client not allowed for direct access grants"});
            // Service accounts can get tokens this way, whereas the sign-in page turns them away.
            const auto user = state.users.authenticate(value(form, "username"), value(form, "password"));
            if (!user)
                return sendOAuthError(res, {401, "invalid_grant", "Invalid user credentials"});
            return sendJson(res, 200,
                            state.tokens->issue(*user, clientId,
                                                value(form, "scope").empty() ? "profile email" : value(form, "scope")));
        }
        if (grantType == "refresh_token") {
            const std::string refreshToken = value(form, "refresh_token");
            if (refreshToken.empty())
                return sendOAuthError(res, {400, "invalid_request", "Missing form parameter: refresh_token"});
            auto answer = state.tokens->refresh(refreshToken, clientId, state.users);
            if (!answer)
                return sendOAuthError(res, answer.error());
            return sendJson(res, 200, *answer);
        }
        if (grantType == "authorization_code") {
            const std::string code = value(form, "code");
            if (code.empty())
                return sendOAuthError(res, {400, "invalid_request", "Missing parameter: code"});
            // The redirect URI and code_verifier go along with the code because createCode was
            // given the redirect URI and the PKCE challenge when the page issued it.
            auto answer = state.tokens->exchangeCode(code, clientId, value(form, "redirect_uri"),
                                                     value(form, "code_verifier"), state.users);
            if (!answer)
                return sendOAuthError(res, answer.error());
            return sendJson(res, 200, *answer);
        }
        sendOAuthError(res, {400, "unsupported_grant_type", "Unsupported grant_type"});
    });

    // Ends a session by its refresh token, handed over together with the client identifier.
    // Success is a 204 with no body; failures use the OAuth error form, as at the token endpoint.
    router.post(kOidcPath + "/logout", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto form = parseForm(req.body);
        const std::string refreshToken = value(form, "refresh_token");
        if (refreshToken.empty())
            return sendOAuthError(res, {400, "invalid_request", "Missing form parameter: refresh_token"});
        const auto ended = state.tokens->logout(refreshToken, value(form, "client_id"));
        if (!ended)
            return sendOAuthError(res, ended.error());
        res.status = 204;
    });

    const auto authPage = [&state](const httplib::Request& req, httplib::Response& res) {
        const auto fields = pageParameters(req);
        // Runs on the POST as well as on the GET, since hidden fields come back from the browser
        // and may have changed. Everything below, the cancel redirect included, relies on the
        // redirect URI having passed here.
        if (const auto problem = checkPageRequest(fields))
            return sendHtml(res, 400, "Cannot sign in", "<p class=\"error\">" + htmlEscape(*problem) + "</p>");
        const std::string redirectUri = value(fields, "redirect_uri");
        if (req.method == "GET")
            return loginPage(res, req.path, fields, {});
        // Handled before the credentials are looked at, so cancelling works with empty fields.
        if (value(fields, "action") == "cancel")
            return redirect(res, withQuery(redirectUri, callbackItems(fields, {{"error", "access_denied"}})));
        const auto user = state.users.authenticate(value(fields, "username"), value(fields, "password"));
        // A wrong password and a service account get the same message, so the page does not reveal
        // which accounts are service accounts.
        if (!user || user->serviceAccount)
            return loginPage(res, req.path, fields, "Invalid e-mail or password.");
        // The code is created for this rider, client, redirect URI and challenge together. A
        // missing or empty scope becomes "openid", while the password grant falls back to "profile
        // email".
        const std::string code = state.tokens->createCode(
            user->uuid, value(fields, "client_id"), redirectUri, value(fields, "code_challenge"),
            value(fields, "scope").empty() ? "openid" : value(fields, "scope"));
        redirect(res, withQuery(redirectUri, callbackItems(fields, {{"code", code}})));
    };
    router.get(kOidcPath + "/auth", authPage);
    router.post(kOidcPath + "/auth", authPage);

    // Follows the same steps as authPage, with a new user in place of a sign-in. Passwords and
    // terms are checked before create is called, so a rejected form leaves no account behind.
    const auto registrationsPage = [&state](const httplib::Request& req, httplib::Response& res) {
        const auto fields = pageParameters(req);
        if (const auto problem = checkPageRequest(fields))
            return sendHtml(res, 400, "Cannot register", "<p class=\"error\">" + htmlEscape(*problem) + "</p>");
        const std::string redirectUri = value(fields, "redirect_uri");
        if (req.method == "GET")
            return registrationPage(res, req.path, fields, {}, 200);
        if (value(fields, "action") == "cancel")
            return redirect(res, withQuery(redirectUri, callbackItems(fields, {{"error", "access_denied"}})));
        if (value(fields, "password") != value(fields, "password-confirm"))
            return registrationPage(res, req.path, fields, "The passwords do not match.", 400);
        if (value(fields, "termsAccepted") != "true")
            return registrationPage(res, req.path, fields, "Please accept the terms.", 400);
        // A text input left blank is still submitted, as an empty string; this turns it into no
        // value, so create can tell that no name was given.
        const auto optional = [&](const char* name) -> std::optional<std::string> {
            const std::string v = value(fields, name);
            return v.empty() ? std::nullopt : std::optional(v);
        };
        auto created = state.users.create(value(fields, "email"), value(fields, "password"), optional("firstName"),
                                          optional("lastName"));
        if (!created)
            return registrationPage(res, req.path, fields, created.error().message + ".", created.error().status);
        // The new rider gets a code at once and goes back to the client as after a sign-in,
        // without a second page.
        const std::string code = state.tokens->createCode(created->uuid, value(fields, "client_id"), redirectUri,
                                                          value(fields, "code_challenge"), "openid");
        redirect(res, withQuery(redirectUri, callbackItems(fields, {{"code", code}})));
    };
    router.get(kOidcPath + "/registrations", registrationsPage);
    router.post(kOidcPath + "/registrations", registrationsPage);

    router.get(kRealmPath, [&state](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200,
                 {{"realm", "vexlo"},
                  {"public_key", state.tokens->signer().publicKeyBase64()},
                  {"token-service", state.tokens->issuer() + "/protocol/openid-connect"},
                  {"account-service", state.tokens->issuer() + "/account"},
                  {"tokens-not-before", 0}});
    });
    router.get(kOidcPath + "/certs", [&state](const httplib::Request&, httplib::Response& res) {
        // The explicit array keeps "keys" a list although there is just one key, as readers of a
        // key set expect.
        sendJson(res, 200, {{"keys", nlohmann::json::array({state.tokens->signer().jwk()})}});
    });
    router.get(kRealmPath + "/.well-known/openid-configuration",
               [&state](const httplib::Request&, httplib::Response& res) {
                   // Endpoint addresses are built from the service's base URL, but the issuer is
                   // taken from the token service, so that both documents that use it name the
                   // same one.
                   const std::string base = state.baseUrl + kOidcPath;
                   sendJson(res, 200,
                            {{"issuer", state.tokens->issuer()},
                             {"authorization_endpoint", base + "/auth"},
                             {"token_endpoint", base + "/token"},
                             {"end_session_endpoint", base + "/logout"},
                             {"jwks_uri", base + "/certs"},
                             {"registration_page", base + "/registrations"},
                             {"grant_types_supported", {"authorization_code", "password", "refresh_token"}},
                             {"response_types_supported", {"code"}},
                             {"code_challenge_methods_supported", {"S256"}},
                             {"id_token_signing_alg_values_supported", {"RS256"}}});
               });
    // Gives the same text as public_key in the realm document, for clients that fetch the key by
    // itself.
    router.get("/pbpublic.pem", [&state](const httplib::Request&, httplib::Response& res) {
        res.set_content(state.tokens->signer().publicKeyBase64(), "text/plain");
    });
}

} // namespace LocalService
