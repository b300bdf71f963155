#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloHttpFetcher {

namespace {

// Nesting depth outside strings; cheap, and keeps later recursive walks bounded.
bool nestingWithin(std::string_view data, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : data) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::expected<nlohmann::json, DecodingError> VexloDecoder::parse(std::string_view data) {
    if (!nestingWithin(data, maxDepth)) {
        return std::unexpected(DecodingError{DecodingError::Kind::dataCorrupted, {},
                                             "The given data nests deeper than the decoder accepts."});
    }
    auto document = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        return std::unexpected(
            DecodingError{DecodingError::Kind::dataCorrupted, {}, "The given data was not valid JSON."});
    }
    return document;
}

}  // namespace VexloHttpFetcher
