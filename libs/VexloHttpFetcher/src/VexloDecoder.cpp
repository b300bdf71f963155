#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloHttpFetcher {

namespace {

// Nesting depth outside strings, counted on the raw text (valid JSON or not).
bool nestingWithin(std::string_view data, int limit)
{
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

// nlohmann's own document builder, stopping once arrays and objects nest deeper than `limit`.
// The parser itself does not recurse; the limit keeps later recursive walks bounded.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    DepthLimitedBuilder(nlohmann::json& result, int limit)
        : json_sax_dom_parser(result, /*allow_exceptions_=*/false), m_limit(limit)
    {}

    bool start_object(std::size_t length) { return enter() && json_sax_dom_parser::start_object(length); }
    bool start_array(std::size_t length) { return enter() && json_sax_dom_parser::start_array(length); }
    bool end_object()
    {
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }

    [[nodiscard]] bool tooDeep() const noexcept { return m_tooDeep; }

private:
    bool enter()
    {
        if (++m_depth > m_limit) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    int m_limit;
    int m_depth = 0;
    bool m_tooDeep = false;
};

DecodingError nestsTooDeep()
{
    return DecodingError{
        DecodingError::Kind::dataCorrupted, {}, "The given data nests deeper than the decoder accepts."};
}

} // namespace

std::expected<nlohmann::json, DecodingError> VexloDecoder::parse(std::string_view data)
{
    nlohmann::json document;
    DepthLimitedBuilder builder(document, maxDepth);
    if (nlohmann::json::sax_parse(data, &builder, nlohmann::json::input_format_t::json, /*strict=*/true)) {
        return document;
    }
    // Too deep wins over invalid, wherever in the text either shows: a valid prefix nests as the
    // brackets count, so only a failure for another reason needs the whole text scanned.
    if (builder.tooDeep() || !nestingWithin(data, maxDepth)) {
        return std::unexpected(nestsTooDeep());
    }
    return std::unexpected(DecodingError{DecodingError::Kind::dataCorrupted, {}, "The given data was not valid JSON."});
}

} // namespace VexloHttpFetcher
