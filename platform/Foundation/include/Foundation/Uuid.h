#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/FoundationExport.h"

namespace Foundation {

/// A 128-bit universally unique identifier (RFC 4122). Its canonical text is the hyphenated
/// 36-character form in upper case ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), the form stored
/// files and the services exchange; `lowercasedString` gives the lower-case form on request.
/// Thread contract: a value type; any thread.
class FOUNDATION_EXPORT Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// The nil UUID (all zero bytes).
    constexpr Uuid() = default;
    constexpr explicit Uuid(const Bytes& bytes) : m_bytes(bytes) {}

    /// A new random (version 4, variant 1) UUID from the system's entropy source.
    static Uuid random();

    /// Reads the hyphenated 36-character form, hexadecimal digits in either case.
    /// Anything else (braces, missing hyphens, other lengths) is `ErrorCode::invalidUuid`.
    static std::expected<Uuid, Error> parse(std::string_view text);

    /// Canonical upper-case text.
    std::string uuidString() const;
    /// Hyphenated lower-case text.
    std::string lowercasedString() const;

    const Bytes& bytes() const { return m_bytes; }
    /// 4 for random UUIDs.
    int version() const { return m_bytes[6] >> 4; }
    bool isNil() const;

    friend constexpr bool operator==(const Uuid&, const Uuid&) = default;
    friend constexpr std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes m_bytes{};
};

} // namespace Foundation

template <>
struct FOUNDATION_EXPORT std::hash<Foundation::Uuid> {
    std::size_t operator()(const Foundation::Uuid& uuid) const noexcept;
};
