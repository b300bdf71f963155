#include "VexloHttpFetcher/JsonDocument.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include <locale.h>
#include <simdjson.h>

#include "VexloHttpFetcher/JsonReader.h"

namespace VexloHttpFetcher {

namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

/// Our own verdict, beside simdjson's: the nesting went past `maxDepth`.
constexpr auto tooDeep = simdjson::DEPTH_ERROR;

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

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && isJsonSpace(token.back())) {
        token.remove_suffix(1);
    }
    return token;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `token` is one JSON number, whole: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberText(std::string_view token)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const auto start = i;
        while (i < token.size() && isDigit(token[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < token.size() && token[i] == '-') {
        ++i;
    }
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == token.size();
}

// A number simdjson's own parser refuses although JSON allows it: an exponent of 20 digits or
// more ("1e0000000000000000000001"). Read as the C library reads it, in the "C" locale; a value
// beyond the double range is refused, as every other number beyond it is.
std::expected<double, error_code> slowReal(std::string_view token)
{
    if (!isNumberText(token)) {
        return std::unexpected(simdjson::NUMBER_ERROR);
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) {
        return std::unexpected(simdjson::NUMBER_ERROR);
    }
    const std::string text(token);
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::unexpected(simdjson::NUMBER_ERROR);
    }
    return value;
}

// Whether simdjson's failure to read a number means "read it another way" rather than a fault
// of the document around it.
bool numberRefused(error_code error)
{
    return error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE ||
           error == simdjson::INCORRECT_TYPE;
}

// The raw text of a number; a value gives it plainly, the document as a result.
template <class Value>
simdjson::simdjson_result<std::string_view> rawToken(Value& value)
{
    return value.raw_json_token();
}

/// The parser and padded copy of the input, kept per thread: allocating them afresh for each
/// document costs more than reading a small one.
struct ParserScratch {
    ondemand::parser parser;
    std::string padded;
};

/// Texts larger than this are read with a parser of their own, so that no thread keeps the
/// buffers of its largest answer for good.
constexpr std::size_t keptCapacity = std::size_t{4} << 20;

} // namespace

/// Walks a simdjson on-demand document once, every value of it (on-demand checks only what is
/// read), and writes the values into a `JsonDocument`.
class JsonDocumentBuilder {
public:
    explicit JsonDocumentBuilder(JsonDocument& document, std::string_view input)
        : m_nodes(document.m_nodes), m_texts(document.m_texts), m_input(input)
    {}

    error_code root(ondemand::document& document)
    {
        bool scalar = false;
        SIMDJSON_TRY(document.is_scalar().get(scalar));
        if (!scalar) {
            ondemand::value value;
            SIMDJSON_TRY(document.get_value().get(value));
            SIMDJSON_TRY(walk(value, 0, 0, 0, 0));
            return atEnd(document);
        }
        const auto index = add(0, 0, 0);
        ondemand::json_type type{};
        SIMDJSON_TRY(document.type().get(type));
        SIMDJSON_TRY(scalarValue(document, type, index, true));
        m_nodes[index].end = 1;
        // Some of the document's reads check what follows the value, others not.
        return m_readSlowly ? simdjson::SUCCESS : atEnd(document);
    }

private:
    // Anything left after the top-level value is trailing content.
    static error_code atEnd(ondemand::document& document)
    {
        const char* location = nullptr;
        const auto at = document.current_location().get(location);
        return at == simdjson::OUT_OF_BOUNDS ? simdjson::SUCCESS : simdjson::TRAILING_CONTENT;
    }

    std::uint32_t add(std::uint32_t parent, std::uint32_t label, std::uint32_t labelSize)
    {
        const auto index = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.push_back(detail::JsonNode{.parent = parent, .label = label, .labelSize = labelSize});
        return index;
    }

    std::uint32_t keep(std::string_view text)
    {
        const auto offset = static_cast<std::uint32_t>(m_texts.size());
        m_texts.append(text);
        return offset;
    }

    // `depth`: the containers around the value.
    error_code walk(ondemand::value& value, std::uint32_t parent, std::uint32_t label, std::uint32_t labelSize,
                    int depth)
    {
        ondemand::json_type type{};
        SIMDJSON_TRY(value.type().get(type));
        const auto index = add(parent, label, labelSize);
        if (type == ondemand::json_type::array || type == ondemand::json_type::object) {
            if (depth >= JsonDocument::maxDepth) {
                return tooDeep;
            }
            std::uint32_t count = 0;
            std::uint32_t last = 0;
            const auto child = [&](ondemand::value& inner, std::uint32_t childLabel, std::uint32_t childSize) {
                const auto at = static_cast<std::uint32_t>(m_nodes.size());
                SIMDJSON_TRY(walk(inner, index, childLabel, childSize, depth + 1));
                m_nodes[at].previous = last;
                last = at;
                ++count;
                return simdjson::SUCCESS;
            };
            if (type == ondemand::json_type::array) {
                m_nodes[index].kind = JsonKind::array;
                ondemand::array array;
                SIMDJSON_TRY(value.get_array().get(array));
                for (auto element : array) {
                    ondemand::value inner;
                    SIMDJSON_TRY(element.get(inner));
                    SIMDJSON_TRY(child(inner, count, 0));
                }
            } else {
                m_nodes[index].kind = JsonKind::object;
                ondemand::object object;
                SIMDJSON_TRY(value.get_object().get(object));
                for (auto field : object) {
                    std::string_view key;
                    SIMDJSON_TRY(field.unescaped_key().get(key));
                    const auto offset = keep(key);
                    ondemand::value inner;
                    SIMDJSON_TRY(field.value().get(inner));
                    SIMDJSON_TRY(child(inner, offset, static_cast<std::uint32_t>(key.size())));
                }
            }
            m_nodes[index].bits = count | (std::uint64_t{last} << 32);
        } else {
            SIMDJSON_TRY(scalarValue(value, type, index, false));
        }
        m_nodes[index].end = static_cast<std::uint32_t>(m_nodes.size());
        return simdjson::SUCCESS;
    }

    // A value that is no container: inside one, or the document itself.
    template <class Value>
    error_code scalarValue(Value& value, ondemand::json_type type, std::uint32_t index, bool atRoot)
    {
        auto& node = m_nodes[index];
        switch (type) {
        case ondemand::json_type::string: {
            std::string_view text;
            SIMDJSON_TRY(value.get_string().get(text));
            node.kind = JsonKind::text;
            node.bits = keep(text) | (std::uint64_t{text.size()} << 32);
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::boolean: {
            std::string_view raw;
            SIMDJSON_TRY(rawToken(value).get(raw));
            SIMDJSON_TRY(value.get_bool().get(node.boolean));
            node.kind = JsonKind::boolean;
            return trimmed(raw) == (node.boolean ? "true" : "false") ? simdjson::SUCCESS : simdjson::T_ATOM_ERROR;
        }
        case ondemand::json_type::null: {
            // simdjson's own check lets a top-level "nulls" through, and says no to "nul" without
            // an error: the token must be the word.
            std::string_view raw;
            SIMDJSON_TRY(rawToken(value).get(raw));
            bool isNull = false;
            SIMDJSON_TRY(value.is_null().get(isNull));
            return isNull && trimmed(raw) == "null" ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
        case ondemand::json_type::number:
            return number(value, node, atRoot);
        default:
            return simdjson::INCORRECT_TYPE;
        }
    }

    // A number, told apart as the reader's kinds say: by its text first, then by its range.
    template <class Value>
    error_code number(Value& value, detail::JsonNode& node, bool atRoot)
    {
        std::string_view raw;
        SIMDJSON_TRY(rawToken(value).get(raw));
        const auto token = trimmed(raw);
        if (token.find_first_of(".eE") == std::string_view::npos) {
            if (token.starts_with('-')) {
                std::int64_t whole = 0;
                const auto read = value.get_int64().get(whole);
                if (read == simdjson::SUCCESS) {
                    node.kind = JsonKind::integer;
                    node.bits = std::bit_cast<std::uint64_t>(whole);
                    return simdjson::SUCCESS;
                }
                if (!numberRefused(read)) {
                    return read;
                }
            } else {
                std::uint64_t whole = 0;
                const auto read = value.get_uint64().get(whole);
                if (read == simdjson::SUCCESS) {
                    node.kind = JsonKind::unsignedInteger;
                    node.bits = whole;
                    return simdjson::SUCCESS;
                }
                if (!numberRefused(read)) {
                    return read;
                }
            }
        }
        // Whole numbers beyond 64 bits are read as doubles too.
        double real = 0;
        const auto read = value.get_double().get(real);
        if (read != simdjson::SUCCESS) {
            if (!numberRefused(read)) {
                return read;
            }
            auto slow = slowReal(token);
            if (!slow) {
                return slow.error();
            }
            // The document's own reads failed, so it has not moved past the value: check here
            // that nothing follows.
            if (atRoot) {
                if (!onlySpaceAfter(token)) {
                    return simdjson::TRAILING_CONTENT;
                }
                m_readSlowly = true;
            }
            real = *slow;
        }
        node.kind = JsonKind::real;
        node.bits = std::bit_cast<std::uint64_t>(real);
        return simdjson::SUCCESS;
    }

    [[nodiscard]] bool onlySpaceAfter(std::string_view token) const
    {
        const auto from = static_cast<std::size_t>(token.data() - m_input.data()) + token.size();
        for (std::size_t i = from; i < m_input.size(); ++i) {
            if (!isJsonSpace(m_input[i])) {
                return false;
            }
        }
        return true;
    }

    std::vector<detail::JsonNode>& m_nodes;
    std::string& m_texts;
    std::string_view m_input;
    /// The top-level number was read past simdjson.
    bool m_readSlowly = false;
};

std::expected<JsonDocument, DecodingError> JsonDocument::parse(std::string_view data)
{
    // A NUL byte outside a text ends the input (inside one it is invalid anyway), and a leading
    // byte-order mark is skipped.
    std::string_view input = data.substr(0, data.find('\0'));
    if (input.starts_with("\xEF\xBB\xBF")) {
        input.remove_prefix(3);
    }

    thread_local ParserScratch kept;
    std::unique_ptr<ParserScratch> own;
    ParserScratch* scratch = &kept;
    if (input.size() > keptCapacity) {
        own = std::make_unique<ParserScratch>();
        scratch = own.get();
    }
    scratch->padded.assign(input);
    scratch->padded.append(simdjson::SIMDJSON_PADDING, ' ');
    const std::string_view padded(scratch->padded.data(), input.size());

    JsonDocument document;
    // Unescaped texts are never longer than the JSON that holds them; a value takes some 30 bytes.
    document.m_texts.reserve(input.size());
    document.m_nodes.reserve(input.size() / 32 + 1);
    error_code result = simdjson::SUCCESS;
    {
        auto iterated = scratch->parser.iterate(padded.data(), padded.size(), scratch->padded.size());
        if (iterated.error() != simdjson::SUCCESS) {
            result = iterated.error();
        } else {
            JsonDocumentBuilder builder(document, padded);
            result = builder.root(iterated.value_unsafe());
        }
    }
    if (result == simdjson::SUCCESS) {
        return document;
    }
    // Too deep wins over invalid, wherever in the text either shows: a valid prefix nests as the
    // brackets count, so the whole text's count decides.
    if (result == tooDeep || !nestingWithin(data, maxDepth)) {
        return std::unexpected(DecodingError{
            DecodingError::Kind::dataCorrupted, {}, "The given data nests deeper than the decoder accepts."});
    }
    return std::unexpected(DecodingError{DecodingError::Kind::dataCorrupted, {}, "The given data was not valid JSON."});
}

JsonReader JsonDocument::root() const noexcept
{
    return JsonReader(*this);
}

} // namespace VexloHttpFetcher
