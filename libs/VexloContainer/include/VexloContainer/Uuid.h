#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VexloContainer {

/// A 128-bit identifier as the store keeps it (16 bytes). Its text form is the hyphenated
/// 36-character upper-case form ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
/// Thread contract: a value type; any thread.
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// The nil identifier (all zero bytes).
    constexpr Uuid() = default;
    constexpr explicit Uuid(const Bytes& bytes) : m_bytes(bytes) {}

    /// Reads the hyphenated 36-character form, hexadecimal digits in either case; none otherwise.
    static std::optional<Uuid> parse(std::string_view text);

    /// Upper-case hyphenated text.
    [[nodiscard]] std::string uuidString() const;
    [[nodiscard]] const Bytes& bytes() const noexcept { return m_bytes; }
    [[nodiscard]] bool isNil() const noexcept;

    friend constexpr bool operator==(const Uuid&, const Uuid&) = default;
    friend constexpr std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes m_bytes{};
};

} // namespace VexloContainer

template <>
struct std::hash<VexloContainer::Uuid> {
    std::size_t operator()(const VexloContainer::Uuid& uuid) const noexcept;
};
