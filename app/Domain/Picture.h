#pragma once

#include <string>
#include <utility>
#include <variant>

#include "VexloHttpFetcher/Data.h"

namespace VexloDomain {

/// What an image slot shows: a downloaded picture's bytes, which the UI layer decodes, or one of
/// the program's own pictures by name (a default such as "logo"). Compared by content.
/// Thread contract: a plain value.
class Picture {
public:
    using Bytes = VexloHttpFetcher::Data;

    [[nodiscard]] static Picture fromData(Bytes bytes) { return Picture(std::move(bytes)); }
    [[nodiscard]] static Picture named(std::string name) { return Picture(Name{std::move(name)}); }

    /// The bytes to decode; null for a named picture.
    [[nodiscard]] const Bytes* data() const noexcept { return std::get_if<Bytes>(&m_value); }
    /// The program's picture name; null for downloaded bytes.
    [[nodiscard]] const std::string* name() const noexcept
    {
        const auto* named = std::get_if<Name>(&m_value);
        return named ? &named->value : nullptr;
    }

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    struct Name {
        std::string value;
        friend bool operator==(const Name&, const Name&) = default;
    };
    explicit Picture(std::variant<Bytes, Name> value) : m_value(std::move(value)) {}

    std::variant<Bytes, Name> m_value;
};

} // namespace VexloDomain
