/*
 * Covers both ends of an OAuth authorisation with PKCE. Before the browser opens, `makeState` and
 * `makeCodeVerifier` draw random values and `codeChallenge` derives the public half of the
 * verifier. When the browser comes back, `code` checks the callback against the stored redirect
 * address and state and only then takes the authorisation code out of it. The same request object
 * must therefore be kept from the start of the flow to its end.
 */
#include "VexloApiUser/AuthorizationRequest.h"

#include <array>
#include <stdexcept>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include "Base64Url.h"
#include "Foundation/UrlComponents.h"

namespace VexloApiUser {

namespace {

std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        // No entropy means no safe sign-in; nothing sensible can go on.
        throw std::runtime_error("the random source failed");
    }
    return bytes;
}

// The address without query and fragment, for comparing a callback with the redirect address.
std::string withoutQuery(std::string_view address)
{
    return std::string(address.substr(0, address.find_first_of("?#")));
}

// The value of the first item named `name`; null when there is none or it has no "=".
const std::string* firstValue(const std::vector<Foundation::UrlQueryItem>& items, std::string_view name)
{
    // The first match decides: "state=a&state=b" gives "a", and a later duplicate is not
    // consulted. The pointer leads into `items`, so the list must outlive it.
    for (const auto& item : items) {
        if (item.name == name) {
            return item.value ? &*item.value : nullptr;
        }
    }
    return nullptr;
}

} // namespace

std::string AuthorizationCallbackError::description() const
{
    switch (kind) {
    case Kind::wrongAddress:
        return "The callback address is not the request's redirect address";
    case Kind::stateMissing:
        return "The callback carries no state";
    case Kind::stateMismatch:
        return "The callback's state does not match the request";
    case Kind::denied:
        return "The authorization was refused: " + message;
    case Kind::codeMissing:
        return "The callback carries no authorization code";
    case Kind::notPending:
        return "No authorization request is waiting for this callback";
    }
    return "The callback was not accepted";
}

std::string AuthorizationRequest::callbackScheme() const
{
    // With no "://" in the address, `find` returns `npos` and the whole text comes back.
    return redirectURI.substr(0, redirectURI.find("://"));
}

std::expected<std::string, AuthorizationCallbackError>
AuthorizationRequest::code(const Foundation::Url& fromCallback) const
{
    using Kind = AuthorizationCallbackError::Kind;
    // The redirect address goes through `Url` as the callback did, so both are compared in the
    // same written form.
    auto expected = Foundation::Url::parse(redirectURI);
    const auto callbackBase = withoutQuery(fromCallback.absoluteString());
    if (!expected || withoutQuery(expected->absoluteString()) != callbackBase) {
        return std::unexpected(AuthorizationCallbackError{Kind::wrongAddress, {}});
    }
    const auto items = fromCallback.queryItems();
    const auto* returnedState = firstValue(items, "state");
    // The state is checked before code or error is read, so an answer to some other request can
    // neither sign in nor report a refusal.
    if (returnedState == nullptr) {
        return std::unexpected(AuthorizationCallbackError{Kind::stateMissing, {}});
    }
    if (*returnedState != state) {
        return std::unexpected(AuthorizationCallbackError{Kind::stateMismatch, {}});
    }
    // An empty code counts as missing, and a usable code takes precedence over an "error" item.
    if (const auto* code = firstValue(items, "code"); code != nullptr && !code->empty()) {
        return *code;
    }
    if (const auto* error = firstValue(items, "error"); error != nullptr) {
        return std::unexpected(AuthorizationCallbackError{Kind::denied, *error});
    }
    return std::unexpected(AuthorizationCallbackError{Kind::codeMissing, {}});
}

std::string AuthorizationRequest::makeCodeVerifier()
{
    // 32 bytes encode to 43 characters, the shortest verifier PKCE allows; fewer bytes would break
    // that limit.
    return detail::base64UrlEncode(randomBytes(32));
}

std::string AuthorizationRequest::codeChallenge(std::string_view codeVerifier)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    // The hash runs over the verifier's text, not the random bytes behind it, because the server
    // only ever sees the text.
    SHA256(reinterpret_cast<const unsigned char*>(codeVerifier.data()), codeVerifier.size(), digest.data());
    return detail::base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string AuthorizationRequest::makeState()
{
    // 16 bytes give 128 random bits in 22 characters.
    return detail::base64UrlEncode(randomBytes(16));
}

} // namespace VexloApiUser
