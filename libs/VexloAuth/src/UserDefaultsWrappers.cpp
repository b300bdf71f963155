#include <cstdio>

#include "Foundation/UserDefaults.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuth/UsernameLogged.h"

namespace VexloAuth {

namespace {

// The debug output: standard output, one line per item.
void debugPrint(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string optionalDebugForm(const std::optional<std::string>& value)
{
    return value ? "Optional(\"" + *value + "\")" : std::string("nil");
}

} // namespace

UsernameLogged::UsernameLogged(std::optional<std::string> wrappedValue)
{
    set(wrappedValue ? wrappedValue : get());
}

std::optional<std::string> UsernameLogged::get() const
{
    auto value = Foundation::UserDefaults::standard()->string(key);
    return value ? std::optional<std::string>(std::move(*value)) : std::nullopt;
}

void UsernameLogged::set(const std::optional<std::string>& newValue)
{
    if (newValue) {
        debugPrint("No nil");
    }
    debugPrint(std::string("Set newValue UsernameLogged ") + optionalDebugForm(newValue));
    const auto defaults = Foundation::UserDefaults::standard();
    if (newValue) {
        (void)defaults->set(key, Foundation::DefaultsValue(*newValue));
    } else {
        (void)defaults->removeObject(key);
    }
    (void)defaults->synchronize();
}

UserIdPublished::UserIdPublished(std::optional<Foundation::Uuid> wrappedValue)
{
    set(wrappedValue ? wrappedValue : get());
}

std::optional<Foundation::Uuid> UserIdPublished::get() const
{
    const auto text = Foundation::UserDefaults::standard()->string(key);
    if (!text) {
        return std::nullopt;
    }
    auto uuid = Foundation::Uuid::parse(*text);
    return uuid ? std::optional<Foundation::Uuid>(*uuid) : std::nullopt;
}

void UserIdPublished::set(const std::optional<Foundation::Uuid>& newValue)
{
    debugPrint(std::string("Set newValue userUUIDLogged ") +
               (newValue ? "Optional(" + newValue->uuidString() + ")" : std::string("nil")));
    const auto defaults = Foundation::UserDefaults::standard();
    if (newValue) {
        (void)defaults->set(key, Foundation::DefaultsValue(newValue->uuidString()));
    } else {
        (void)defaults->removeObject(key);
    }
    (void)defaults->synchronize();
}

} // namespace VexloAuth
