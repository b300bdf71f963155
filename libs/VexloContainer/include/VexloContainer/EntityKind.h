/*
 * Numbers the entities from 0 and packs groups of them into a 16-bit mask in which a kind's number
 * is its bit position, so membership, union and overlap each take one bitwise operation.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// The nine entities of the store. Each entity's name equals its class name.
enum class EntityKind : std::uint8_t {
    Activity,
    Sample,
    HardwareInfo,
    MediaItem,
    InfoBlock,
    Instructor,
    User,
    KnownSensor,
    LoginData,
};

inline constexpr std::size_t entityKindCount = 9;

// Must grow together with the enum and the count: if only the count is raised, the spare element
// is zero-filled and repeats Activity without a compile error.
inline constexpr std::array<EntityKind, entityKindCount> allEntityKinds{
    EntityKind::Activity,   EntityKind::Sample, EntityKind::HardwareInfo, EntityKind::MediaItem, EntityKind::InfoBlock,
    EntityKind::Instructor, EntityKind::User,   EntityKind::KnownSensor,  EntityKind::LoginData,
};

/// "Activity", "Sample", ...: the entity's (and its class's) name.
VEXLOCONTAINER_EXPORT std::string_view entityName(EntityKind kind) noexcept;

/// A set of entities (a bit per entity).
class VEXLOCONTAINER_EXPORT EntitySet {
public:
    constexpr EntitySet() = default;
    constexpr void insert(EntityKind kind) noexcept { m_bits |= bit(kind); }
    constexpr void insert(EntitySet other) noexcept { m_bits |= other.m_bits; }
    [[nodiscard]] constexpr bool contains(EntityKind kind) const noexcept { return (m_bits & bit(kind)) != 0; }
    [[nodiscard]] constexpr bool empty() const noexcept { return m_bits == 0; }
    // An empty set intersects nothing, not even another empty set.
    [[nodiscard]] constexpr bool intersects(EntitySet other) const noexcept { return (m_bits & other.m_bits) != 0; }
    friend constexpr bool operator==(EntitySet, EntitySet) = default;

private:
    static constexpr std::uint16_t bit(EntityKind kind) noexcept
    {
        // InfoBlock is 4, so its bit is 1 << 4 = 16; a kind numbered 16 or more would be cut to 0
        // by the cast and never be contained.
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(kind));
    }
    std::uint16_t m_bits = 0;
};

} // namespace VexloContainer
