/*
 * Puts a decoding failure into one line of text: the kind, the coding path when there is one, then
 * the debug description.
 */
#include "VexloHttpFetcher/DecodingError.h"

namespace VexloHttpFetcher {

const char* toString(DecodingError::Kind kind) noexcept
{
    switch (kind) {
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "unknown";
}

std::string DecodingError::pathText() const
{
    std::string text;
    for (const auto& component : codingPath) {
        // The dot goes only before a name, never before a component that opens with a bracket:
        // "items", "[2]", "id" become "items[2].id".
        if (!text.empty() && !component.starts_with('[')) {
            text.push_back('.');
        }
        text.append(component);
    }
    return text;
}

std::string DecodingError::description() const
{
    std::string text = toString(kind);
    const std::string path = pathText();
    if (!path.empty()) {
        text.append(" at ").append(path);
    }
    text.append(": ").append(debugDescription);
    return text;
}

} // namespace VexloHttpFetcher
