/*
 * Text passes a flat scan for nesting depth first and reaches the JSON library only when that
 * succeeds; both steps report failure as a message, not an exception.
 */
#include "BoundedJson.h"

namespace LocalService {
namespace {

/// Nesting depth outside strings, counted on the raw text; stops counting past the limit.
bool deeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside strings must not count. Tracking the backslash keeps an escaped quote
        // from ending the string early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::expected<nlohmann::json, std::string> parseJson(std::string_view text)
{
    if (deeperThan(text, kMaxJsonDepth))
        return std::unexpected("the JSON is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // turns into a message.
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::unexpected(std::string("the text is not valid JSON"));
    return value;
}

} // namespace LocalService
