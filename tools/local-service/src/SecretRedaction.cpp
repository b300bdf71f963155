/*
 * Turns parts of a request into text for a log, with secret values swapped for a mark or a short
 * hash. Queries, forms and JSON bodies lead to redactedValue, which decides from the parameter or
 * member name alone, while headers follow a rule of their own. A body is handled by its content
 * type or first character, and text with nothing to replace comes back as it was. The functions
 * share nothing but constants, so they may be called in any order.
 */
#include "SecretRedaction.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "BoundedJson.h"
#include "HttpHelpers.h"
#include "TextHelpers.h"
#include "UserDirectory.h"

namespace LocalService::SecretRedaction {
namespace {

// Names compared without letter case, '-' and '_': "refresh_token", "refreshToken" and
// "Refresh-Token" are one name.
std::string folded(std::string_view name)
{
    std::string out;
    for (const char c : name)
        if (c != '-' && c != '_')
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Credentials by name. The analytics project "token" is not among them: it is a public
// identifier every event carries, which the analytics sink keeps as well.
constexpr std::array kTokenNames = {"accesstoken",  "refreshtoken", "idtoken",   "code",  "codeverifier",
                                    "clientsecret", "secret",       "assertion", "apikey"};

bool isSecretBody(std::string_view contentType, std::string_view kind)
{
    // Only the content type is lowered, so `kind` must be given in lower case. A substring is
    // enough because parameters may follow the type: "application/json; charset=utf-8" matches
    // "json".
    return lowerCase(contentType).find(kind) != std::string::npos;
}

// A cheap test that spares most bodies a parse. Each entry of kTokenNames contains one of these
// words, and a new entry must too, or its bodies may skip redaction. The word is "api" rather than
// "apikey" because the body is not folded: "api_key" does not contain "apikey".
bool mayNameASecret(std::string_view body)
{
    const std::string lower = lowerCase(body);
    return std::ranges::any_of(std::array{"password", "token", "code", "secret", "assertion", "api"},
                               [&](const char* word) { return lower.find(word) != std::string::npos; });
}

// Edits the document in place, at every depth. `changed` is set but never cleared, so the caller
// must start it at false.
void redactJson(nlohmann::json& value, bool& changed)
{
    if (value.is_array()) {
        for (auto& item : value)
            redactJson(item, changed);
        return;
    }
    if (!value.is_object())
        return;
    for (auto& [name, member] : value.items()) {
        if (member.is_string()) {
            if (auto kept = redactedValue(name, member.get<std::string>())) {
                member = std::move(*kept);
                changed = true;
            }
        } else {
            redactJson(member, changed);
        }
    }
}

} // namespace

std::string fingerprint(std::string_view secret)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string digest = sha256(secret);
    std::string out = "[sha256:";
    // Eight digest bytes make sixteen digits, high half first: byte 0xAF adds 'a' (0xAF >> 4 is
    // 10), then 'f' (0xAF & 15 is 15).
    for (std::size_t i = 0; i < 8 && i < digest.size(); ++i) {
        // A plain char can be negative, which would index outside kHex.
        const auto byte = static_cast<unsigned char>(digest[i]);
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out + "]";
}

std::optional<std::string> redactedValue(std::string_view name, std::string_view value)
{
    const std::string key = folded(name);
    // Matched anywhere in the name, so "newPassword" counts too. This test comes first: a name
    // that also looks like a token gets the mark, not a hash.
    if (key.find("password") != std::string::npos)
        return std::string(kRedacted);
    // Matched as a whole name, so "code" is replaced while "status_code", folded to "statuscode",
    // is kept.
    if (std::ranges::find(kTokenNames, key) != kTokenNames.end())
        return fingerprint(value);
    return std::nullopt;
}

std::string redactedHeader(std::string_view name, std::string_view value)
{
    if (equalsNoCase(name, "Authorization") || equalsNoCase(name, "Proxy-Authorization")) {
        const auto space = value.find(' ');
        if (space == std::string_view::npos)
            return fingerprint(value);
        // "Bearer abc" has its space at 6: "Bearer " stays readable and only "abc" is hashed.
        return std::string(value.substr(0, space + 1)) + fingerprint(value.substr(space + 1));
    }
    if (equalsNoCase(name, "Cookie") || equalsNoCase(name, "X-Api-Key"))
        return std::string(kRedacted);
    return std::string(value);
}

std::string redactedForm(std::string_view text)
{
    std::string out;
    std::size_t position = 0;
    while (position <= text.size()) {
        const auto amp = std::min(text.find('&', position), text.size());
        const auto item = text.substr(position, amp - position);
        const auto eq = item.find('=');
        // Name and value are decoded before the lookup, so an escaped name is still recognised and
        // the hash is that of the secret itself, not of its escaped spelling. In "user=a&code=xyz"
        // the second item starts at 7 and becomes "code=" plus the fingerprint of "xyz".
        std::optional<std::string> kept;
        if (eq != std::string_view::npos)
            kept = redactedValue(percentDecode(item.substr(0, eq), true), percentDecode(item.substr(eq + 1), true));
        // The marks need no escaping: brackets, a colon and hexadecimal digits.
        out += kept ? std::string(item.substr(0, eq + 1)) + *kept : std::string(item);
        if (amp == text.size())
            break;
        out += '&';
        position = amp + 1;
    }
    return out;
}

std::string redactedTarget(std::string_view target)
{
    const auto question = target.find('?');
    if (question == std::string_view::npos)
        return std::string(target);
    return std::string(target.substr(0, question + 1)) + redactedForm(target.substr(question + 1));
}

std::string redactedBody(std::string_view body, std::string_view contentType)
{
    if (isSecretBody(contentType, "application/x-www-form-urlencoded"))
        return redactedForm(body);
    const bool json =
        isSecretBody(contentType, "json") || (!body.empty() && (body.front() == '{' || body.front() == '['));
    // Most bodies (events, rides) name no secret: they are kept without being parsed again.
    if (json && mayNameASecret(body)) {
        auto document = parseJson(body);
        if (!document)
            return std::string(body);
        bool changed = false;
        redactJson(*document, changed);
        // Writing the document out again loses the client's spacing and member order, so that is
        // done only after a replacement. The `replace` handler substitutes invalid UTF-8, on which
        // dump would otherwise throw.
        return changed ? document->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : std::string(body);
    }
    return std::string(body);
}

} // namespace LocalService::SecretRedaction
