/*
 * Keeps one optional UUID as text in a shared defaults object, parsing it again on each read and
 * synchronizing after each write or removal.
 */
#include "Domain/UserUUIDLogged.h"

#include "Foundation/UserDefaults.h"

namespace VexloDomain {

namespace {
constexpr std::string_view uuidKey = "userUUIDLogged";
}

UserUUIDLogged::UserUUIDLogged(std::shared_ptr<Foundation::UserDefaults> defaults) : m_defaults(std::move(defaults)) {}

std::optional<Foundation::Uuid> UserUUIDLogged::wrappedValue() const
{
    auto text = m_defaults->string(uuidKey);
    if (!text) {
        return std::nullopt;
    }
    // Text that does not parse reads as none, just like a missing key, but it stays stored until
    // the next write.
    auto uuid = Foundation::Uuid::parse(*text);
    return uuid ? std::optional(*uuid) : std::nullopt;
}

void UserUUIDLogged::setWrappedValue(const std::optional<Foundation::Uuid>& value)
{
    if (value) {
        (void)m_defaults->set(uuidKey, value->uuidString());
    } else {
        (void)m_defaults->removeObject(uuidKey);
    }
    (void)m_defaults->synchronize();
}

} // namespace VexloDomain
