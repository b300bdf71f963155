#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// The JSON text being written: every value is appended once to one buffer, in the JSON
/// library's compact form (as its `dump()` writes: texts escaped alike, floating-point numbers in
/// the same shortest form that reads back exactly). It also keeps where in the document the value
/// being written sits, for the errors. The encoders (`JsonEncoding`, `KeyedWriter`) drive it.
///
///     std::string text;
///     JsonTextWriter out(text);
///     KeyedWriter members(out);
///     members.write("id", 7);
///     auto done = std::move(members).finish(); // text == "{\"id\":7}"
///
/// Thread contract: one thread at a time.
class VEXLOHTTPFETCHER_EXPORT JsonTextWriter {
public:
    /// Appends to `text`, which must outlive the writer.
    explicit JsonTextWriter(std::string& text) noexcept : m_text(text) {}
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    /// The buffer, for an encoder that appends a value's text itself.
    [[nodiscard]] std::string& text() noexcept { return m_text; }

    void writeNull();
    void writeBoolean(bool value);
    void writeInteger(std::int64_t value);
    void writeUnsigned(std::uint64_t value);
    /// A number that is not finite fails (at the current path) and writes nothing.
    [[nodiscard]] std::expected<void, EncodingError> writeReal(double value);
    /// A text, quoted and escaped. Bytes that are not UTF-8 are written as they are and the
    /// first such text is remembered (`textError`): the document cannot be sent then.
    void writeText(std::string_view text);
    /// Any JSON value, as the JSON library writes it (a number that is not finite as null).
    void writeJson(const nlohmann::json& value);

    /// The first text written that was not UTF-8, with the JSON library's message for it
    /// ("[json.exception.type_error.316] invalid UTF-8 byte at index 1: 0xFF") and no path.
    [[nodiscard]] const std::optional<EncodingError>& textError() const noexcept { return m_textError; }

    /// The coding path: a member or element is entered before its value is written and left
    /// after. `key` must stay valid until then.
    void enterMember(std::string_view key) { m_path.push_back({key, 0, false}); }
    void enterElement(std::size_t index) { m_path.push_back({{}, index, true}); }
    void leave() noexcept { m_path.pop_back(); }
    /// Member names and "[index]" entries from the root to the value being written.
    [[nodiscard]] std::vector<std::string> codingPath() const;
    /// A failure described by `description` at the current path.
    [[nodiscard]] EncodingError failure(std::string description) const;

private:
    friend class KeyedWriter;

    struct PathEntry {
        std::string_view key;
        std::size_t index;
        bool isElement;
    };
    /// One member of an object being written: its key (in `m_keys`) and its text in the buffer.
    struct Member {
        std::size_t keyOffset;
        std::size_t keySize;
        std::size_t begin;
        std::size_t end;
    };

    std::string& m_text;
    std::vector<PathEntry> m_path;
    // The members of every object still open, the innermost last, and their keys.
    std::vector<Member> m_members;
    std::string m_keys;
    std::optional<EncodingError> m_textError;
};

} // namespace VexloHttpFetcher
