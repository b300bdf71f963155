#pragma once

#include <bit>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

class JsonReader;

/// The kinds of JSON value the reader tells apart. Whole numbers keep how they were written, as
/// the errors that name them do: `integer` with a minus sign (within 64 bits signed), `unsignedInteger`
/// without one (within 64 bits unsigned); every other number, whole ones beyond 64 bits too, is `real`.
enum class JsonKind : std::uint8_t { null, boolean, text, integer, unsignedInteger, real, array, object };

namespace detail {

/// One value of a document. Values sit in document order, each container before its contents,
/// so a value's contents are the values up to its `end`. Members carry their key (an offset and
/// length in the document's texts), elements their index.
struct JsonNode {
    JsonKind kind = JsonKind::null;
    bool boolean = false;
    /// The container holding the value; the root's is itself (0).
    std::uint32_t parent = 0;
    /// One past the last value inside this one.
    std::uint32_t end = 0;
    /// A member's key offset, or an element's index.
    std::uint32_t label = 0;
    std::uint32_t labelSize = 0;
    /// The value before this one in its container (the first: 0), so that a key is looked up
    /// from the last member backwards.
    std::uint32_t previous = 0;
    /// The number's bits (std::bit_cast); a text's offset and size; a container's count of values
    /// directly inside and the last of them (0 when empty): low and high 32 bits.
    std::uint64_t bits = 0;
};

} // namespace detail

/// One JSON text, parsed and checked whole by the strict reader, held for reading: its values in
/// one array, texts unescaped into one buffer. The rules: RFC 8259 JSON, UTF-8, one value with
/// nothing after it but whitespace; a leading byte-order mark is skipped and a NUL byte outside a
/// text ends the input; a number beyond the double range is invalid; arrays and objects nest at
/// most `maxDepth` deep; of two members with one key, the later counts.
/// Immutable once parsed. Thread contract: `parse` on any thread; a document is read-only, so
/// readers on any threads may share it.
class VEXLOHTTPFETCHER_EXPORT JsonDocument {
public:
    /// Deepest nesting of arrays and objects accepted.
    static constexpr int maxDepth = 256;

    /// `data` parsed. Invalid JSON is `dataCorrupted` "The given data was not valid JSON.";
    /// nesting deeper than `maxDepth`, wherever it shows in the text (before or after the JSON
    /// stops being valid; brackets inside texts do not count), is `dataCorrupted` "The given data
    /// nests deeper than the decoder accepts."; both at the root (an empty coding path).
    [[nodiscard]] static std::expected<JsonDocument, DecodingError> parse(std::string_view data);

    /// The reader of the top-level value.
    [[nodiscard]] JsonReader root() const noexcept;

    /// How many values the document holds, containers and their contents alike.
    [[nodiscard]] std::size_t size() const noexcept { return m_nodes.size(); }

private:
    friend class JsonReader;
    friend class JsonDocumentBuilder;

    JsonDocument() = default;

    [[nodiscard]] const detail::JsonNode& node(std::uint32_t index) const noexcept { return m_nodes[index]; }
    [[nodiscard]] std::string_view text(std::uint32_t offset, std::uint32_t size) const noexcept
    {
        return std::string_view(m_texts).substr(offset, size);
    }

    std::vector<detail::JsonNode> m_nodes;
    std::string m_texts;
};

} // namespace VexloHttpFetcher
