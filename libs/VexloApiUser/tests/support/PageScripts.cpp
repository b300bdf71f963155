/*
 * Plays the browser's part in a sign-in with one HTTP POST. The returned script sends the
 * address's query items and the credentials as a form to the address's own path, and reports the
 * redirect target as the final address.
 */
#include "support/PageScripts.h"

#include <httplib.h>

namespace VexloApiUser::testing {

PageScript signInOnPage(std::string username, std::string password)
{
    return [username = std::move(username),
            password = std::move(password)](const Foundation::Url& url) -> ScriptedOutcome {
        httplib::Client client(url.scheme() + "://" + url.host() + ":" + std::to_string(url.port().value_or(80)));
        httplib::Params form;
        for (const auto& item : url.queryItems()) {
            form.emplace(item.name, item.value.value_or(""));
        }
        form.emplace("username", username);
        form.emplace("password", password);
        form.emplace("action", "login");
        const auto result = client.Post(url.percentEncodedPath(), form);
        // httplib does not follow redirects by default, so the 302 itself arrives here. A
        // transport failure and any other status both become a failed outcome.
        if (!result || result->status != 302) {
            return {std::nullopt, WebAuthenticationSessionError{WebAuthenticationSessionError::Code::failed,
                                                                "the sign-in page did not redirect"}};
        }
        return {result->get_header_value("Location"), std::nullopt};
    };
}

} // namespace VexloApiUser::testing
