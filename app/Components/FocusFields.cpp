#include "Components/FocusFields.h"

#include <cassert>

namespace VexloComponents {

FocusFields FocusFields::plain(Case kind)
{
    assert(kind != Case::row && kind != Case::rowUUID);
    return FocusFields(kind);
}

FocusFields::Case FocusFields::kind() const
{
    if (std::holds_alternative<VexloContainer::ObjectID>(m_value)) {
        return Case::row;
    }
    if (std::holds_alternative<Foundation::Uuid>(m_value)) {
        return Case::rowUUID;
    }
    return std::get<Case>(m_value);
}

} // namespace VexloComponents

std::size_t
std::hash<VexloComponents::FocusFields>::operator()(const VexloComponents::FocusFields& field) const noexcept
{
    std::size_t seed = std::hash<std::size_t>{}(static_cast<std::size_t>(field.kind()));
    const auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6U) + (seed >> 2U);
    };
    if (const auto* id = std::get_if<VexloContainer::ObjectID>(&field.m_value)) {
        combine(std::hash<VexloContainer::ObjectID>{}(*id));
    } else if (const auto* uuid = std::get_if<Foundation::Uuid>(&field.m_value)) {
        combine(std::hash<Foundation::Uuid>{}(*uuid));
    }
    return seed;
}
