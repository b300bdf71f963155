/*
 * Keeps the signed-in rider's identifier and user name in the user defaults, one wrapper for each
 * key. Both hold no copy of their own: a read goes to the defaults, and a write ends with
 * synchronize().
 */
#include "Domain/LoggedRiderDefaults.h"

#include "Foundation/UserDefaults.h"

namespace VexloDomain {

namespace {
// Renaming either key would leave values stored under the old name unread.
constexpr std::string_view uuidKey = "userUUIDLogged";
constexpr std::string_view usernameKey = "UsernameLogged";
} // namespace

UserUUIDLogged::UserUUIDLogged(std::shared_ptr<Foundation::UserDefaults> defaults) : m_defaults(std::move(defaults)) {}

std::optional<Foundation::Uuid> UserUUIDLogged::wrappedValue() const
{
    auto text = m_defaults->string(uuidKey);
    if (!text) {
        return std::nullopt;
    }
    // Text that does not parse as a UUID reads as none, just like a missing key.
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

UsernameLogged::UsernameLogged(std::shared_ptr<Foundation::UserDefaults> defaults) : m_defaults(std::move(defaults)) {}

std::optional<std::string> UsernameLogged::wrappedValue() const
{
    auto text = m_defaults->string(usernameKey);
    return text ? std::optional(*text) : std::nullopt;
}

void UsernameLogged::setWrappedValue(const std::optional<std::string>& value)
{
    // Only none removes the key; an empty name is still a value and is set.
    if (value) {
        (void)m_defaults->set(usernameKey, *value);
    } else {
        (void)m_defaults->removeObject(usernameKey);
    }
    (void)m_defaults->synchronize();
}

} // namespace VexloDomain
