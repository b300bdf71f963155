#include "Domain/LogRedaction.h"

#include <cctype>

namespace VexloDomain::LogRedaction {

namespace {

/// Copies valid UTF-8 sequences and replaces every other byte with U+FFFD.
std::string validUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        std::size_t length = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            minimum = 0x10000;
        }
        bool valid = length > 0 && index + length <= text.size();
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t next = 1; valid && next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[index + next]);
            valid = (byte & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        valid = valid && codePoint >= minimum && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (valid) {
            result.append(text.substr(index, length));
            index += length;
        } else {
            result += "\xEF\xBF\xBD";
            ++index;
        }
    }
    return result;
}

bool isTokenCharacter(char character)
{
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '_' || character == '-';
}

bool isNameCharacter(char character)
{
    return std::isalpha(static_cast<unsigned char>(character)) != 0 || character == '_' || character == '-';
}

/// A name starts with a letter and goes on with digits too ("password2", "token_v2").
bool isNameContinuation(char character)
{
    return isNameCharacter(character) || std::isdigit(static_cast<unsigned char>(character)) != 0;
}

bool isSpace(char character)
{
    return character == ' ' || character == '\t';
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (auto& character : result) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return result;
}

/// Whether `word` (lowered) names an authorization scheme whose credential follows it after a
/// blank: "bearer", "basic", and a compound ending in "token" ("accesstoken", "refresh_token").
bool isScheme(std::string_view word)
{
    constexpr std::string_view token = "token";
    return word == "bearer" || word == "basic" || (word.size() > token.size() && word.ends_with(token));
}

/// "Bearer x", "Basic x" and "AccessToken x": the credential goes.
std::string withoutSchemes(const std::string& text)
{
    std::string result;
    std::size_t index = 0;
    while (index < text.size()) {
        const bool wordStart = isNameCharacter(text[index]) && (index == 0 || !isNameContinuation(text[index - 1]));
        std::size_t wordEnd = index;
        while (wordStart && wordEnd < text.size() && isNameContinuation(text[wordEnd])) {
            ++wordEnd;
        }
        const bool scheme = wordEnd > index && wordEnd < text.size() && isSpace(text[wordEnd]) &&
                            isScheme(lowered(std::string_view(text).substr(index, wordEnd - index)));
        if (!scheme) {
            if (wordEnd > index) {
                result.append(text, index, wordEnd - index);
                index = wordEnd;
            } else {
                result += text[index++];
            }
            continue;
        }
        const std::size_t schemeLength = wordEnd - index;
        std::size_t value = wordEnd;
        while (value < text.size() && isSpace(text[value])) {
            ++value;
        }
        std::size_t end = value;
        while (end < text.size() && !isSpace(text[end]) && text[end] != '"' && text[end] != ',' && text[end] != ';' &&
               text[end] != '\n') {
            ++end;
        }
        result.append(text, index, schemeLength);
        result += end > value ? " <token>" : text.substr(index + schemeLength, end - index - schemeLength);
        index = end;
    }
    return result;
}

/// JSON Web Tokens: "eyJ" and three dot-separated base64url parts.
std::string withoutWebTokens(const std::string& text)
{
    std::string result;
    std::size_t index = 0;
    while (index < text.size()) {
        if (text.compare(index, 3, "eyJ") == 0) {
            std::size_t end = index;
            int dots = 0;
            while (end < text.size() && (isTokenCharacter(text[end]) || (text[end] == '.' && dots < 2))) {
                dots += text[end] == '.' ? 1 : 0;
                ++end;
            }
            if (dots == 2) {
                result += "<token>";
                index = end;
                continue;
            }
        }
        result += text[index++];
    }
    return result;
}

/// What a field's name says of its value.
enum class FieldKind {
    plain,
    /// A password, token, secret, key or credential: its value goes.
    secret,
    /// A cookie header: every cookie of the line goes.
    cookies,
    /// An OAuth "code" or "state": a secret as a parameter or a JSON member, not as a word.
    oauthParameter,
};

FieldKind kindOf(const std::string& name)
{
    if (name.find("cookie") != std::string::npos) {
        return FieldKind::cookies;
    }
    for (const std::string_view word : {"password", "passwd", "passcode", "pwd", "token", "secret", "authorization",
                                        "apikey", "api_key", "api-key", "verifier"}) {
        if (name.find(word) != std::string::npos) {
            return FieldKind::secret;
        }
    }
    if (name == "code" || name == "state") {
        return FieldKind::oauthParameter;
    }
    return FieldKind::plain;
}

/// The end of a quoted value that opens at `open` (its quote), escaped quotes included.
std::size_t quotedEnd(const std::string& text, std::size_t open)
{
    const char quote = text[open];
    for (std::size_t index = open + 1; index < text.size(); ++index) {
        if (text[index] == '\\') {
            ++index;
        } else if (text[index] == quote) {
            return index + 1;
        }
    }
    return text.size();
}

/// `name: value` and `name=value` where the name speaks of a password, token, secret, key,
/// cookie or an OAuth code or state. A quoted value (either quote, escapes kept inside) goes
/// whole; an unquoted one up to the next separator of fields, blanks included, so a value of
/// several words goes whole too.
std::string withoutSecretFields(const std::string& text)
{
    std::string result;
    std::size_t index = 0;
    while (index < text.size()) {
        if (!isNameCharacter(text[index]) || (index > 0 && isNameContinuation(text[index - 1]))) {
            result += text[index++];
            continue;
        }
        std::size_t nameEnd = index;
        while (nameEnd < text.size() && isNameContinuation(text[nameEnd])) {
            ++nameEnd;
        }
        const auto name = lowered(std::string_view(text).substr(index, nameEnd - index));
        const bool quotedName = index > 0 && (text[index - 1] == '"' || text[index - 1] == '\'') &&
                                nameEnd < text.size() && text[nameEnd] == text[index - 1];
        std::size_t separator = quotedName ? nameEnd + 1 : nameEnd;
        while (separator < text.size() && isSpace(text[separator])) {
            ++separator;
        }
        const auto kind = kindOf(name);
        const bool assigned = separator < text.size() && (text[separator] == ':' || text[separator] == '=');
        const bool secret = assigned && (kind == FieldKind::secret || kind == FieldKind::cookies ||
                                         (kind == FieldKind::oauthParameter && (text[separator] == '=' || quotedName)));
        if (!secret) {
            result.append(text, index, nameEnd - index);
            index = nameEnd;
            continue;
        }
        std::size_t value = separator + 1;
        while (value < text.size() && isSpace(text[value])) {
            ++value;
        }
        std::size_t end = value;
        if (end < text.size() && (text[end] == '"' || text[end] == '\'')) {
            end = quotedEnd(text, end);
        } else {
            const std::string_view stops = kind == FieldKind::cookies ? "\n" : "&,;}\n";
            while (end < text.size() && stops.find(text[end]) == std::string_view::npos) {
                ++end;
            }
            while (end > value && isSpace(text[end - 1])) {
                --end;
            }
        }
        result.append(text, index, value - index);
        result += "<redacted>";
        index = end;
    }
    return result;
}

bool isLocalPartCharacter(char character)
{
    return std::isalnum(static_cast<unsigned char>(character)) != 0 ||
           std::string_view("._%+-").find(character) != std::string_view::npos;
}

bool isDomainCharacter(char character)
{
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '-' || character == '.';
}

/// E-mail addresses: a local part, "@", and a domain with a dot.
std::string withoutAddresses(const std::string& text)
{
    std::string result;
    std::size_t index = 0;
    while (index < text.size()) {
        if (text[index] != '@') {
            result += text[index++];
            continue;
        }
        std::size_t local = result.size();
        while (local > 0 && isLocalPartCharacter(result[local - 1])) {
            --local;
        }
        std::size_t end = index + 1;
        while (end < text.size() && isDomainCharacter(text[end])) {
            ++end;
        }
        while (end > index + 1 && text[end - 1] == '.') {
            --end;
        }
        const auto domain = std::string_view(text).substr(index + 1, end - index - 1);
        const auto dot = domain.find('.');
        if (local == result.size() || dot == std::string_view::npos || dot == 0) {
            result += text[index++];
            continue;
        }
        result.resize(local);
        result += "<e-mail>";
        index = end;
    }
    return result;
}

std::string oneLine(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char character : text) {
        if (character == '\n') {
            result += "\\n";
        } else if (character == '\r') {
            result += "\\r";
        } else {
            result += character;
        }
    }
    return result;
}

} // namespace

std::string redacted(std::string_view text)
{
    // Each pass is one linear scan, so a long message costs no more than its length.
    return oneLine(withoutAddresses(withoutSecretFields(withoutWebTokens(withoutSchemes(validUtf8(text))))));
}

} // namespace VexloDomain::LogRedaction
