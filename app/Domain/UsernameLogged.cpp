/*
 * Keeps one optional string in a shared defaults object: reads go straight to it, and each write
 * or removal is followed by a synchronize.
 */
#include "Domain/UsernameLogged.h"

#include "Foundation/UserDefaults.h"

namespace VexloDomain {

namespace {
constexpr std::string_view usernameKey = "UsernameLogged";
}

UsernameLogged::UsernameLogged(std::shared_ptr<Foundation::UserDefaults> defaults) : m_defaults(std::move(defaults)) {}

std::optional<std::string> UsernameLogged::wrappedValue() const
{
    auto text = m_defaults->string(usernameKey);
    // An empty string found under the key still counts as a value.
    return text ? std::optional(*text) : std::nullopt;
}

void UsernameLogged::setWrappedValue(const std::optional<std::string>& value)
{
    if (value) {
        (void)m_defaults->set(usernameKey, *value);
    } else {
        (void)m_defaults->removeObject(usernameKey);
    }
    (void)m_defaults->synchronize();
}

} // namespace VexloDomain
