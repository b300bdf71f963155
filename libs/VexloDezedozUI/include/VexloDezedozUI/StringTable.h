#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// One argument of a localised format: an integer, a floating-point number or a text.
using FormatArgument = std::variant<std::int64_t, double, std::string>;

/// A localisation key with the arguments of its format ("Z%lld" with 1 reads "Z1").
struct VEXLODEZEDOZUI_EXPORT LocalizedKey {
    std::string key;
    std::vector<FormatArgument> arguments;

    friend bool operator==(const LocalizedKey&, const LocalizedKey&) = default;
};

enum class StringTableError : std::uint8_t {
    unreadableFile, ///< the file could not be opened or read
    malformedJson,  ///< the text is not JSON
    notAnObject,    ///< the document is not an object of text values
};

/// A string table: localisation keys and their translations, read from a flat JSON object
/// ({"key": "translation", ...}). Later tables merged into one override earlier entries, so each
/// subsystem ships its own file and the program merges them. A key without an entry shows as itself.
/// Thread contract: not synchronised; build it on one thread, then share it read-only.
class VEXLODEZEDOZUI_EXPORT StringTable {
public:
    StringTable() = default;

    [[nodiscard]] static std::expected<StringTable, StringTableError> fromJson(std::string_view json);
    [[nodiscard]] static std::expected<StringTable, StringTableError> fromFile(const std::filesystem::path& path);

    /// Adds or replaces the entries of `other`.
    void merge(const StringTable& other);
    void insert(std::string key, std::string translation);

    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] std::size_t size() const { return m_entries.size(); }

    /// The translation of `key`, or the key itself when the table has no entry.
    [[nodiscard]] std::string localized(std::string_view key) const;

    /// The translation used as a printf-style format and filled with `arguments` in order.
    [[nodiscard]] std::string localizedWith(std::string_view key, const std::vector<FormatArgument>& arguments) const;

    [[nodiscard]] std::string localized(const LocalizedKey& key) const { return localizedWith(key.key, key.arguments); }

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};

/// Fills a printf-style format safely: it understands %@, %s, %d, %i, %u, %ld, %lld, %f (with
/// flags "0" and "-", a width, a precision and positions like %1$@) and %%. A conversion without
/// an argument, or one it does not know, is copied as written; nothing reads past the arguments.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string formatLocalized(std::string_view format,
                                                                const std::vector<FormatArgument>& arguments);

} // namespace VexloDezedozUI
