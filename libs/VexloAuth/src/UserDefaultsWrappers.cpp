#include "BundleIdentifier.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuth/UsernameLogged.h"

namespace VexloAuth {

namespace {

// The debug output: the logger at debug level.
void debugPrint(const std::string& line)
{
    LogCentral::Logger::debug(line, __FILE__, "debugPrint", bundleIdentifier);
}

std::string optionalDebugForm(const std::optional<std::string>& value)
{
    return value ? "Optional(\"" + *value + "\")" : std::string("nil");
}

} // namespace

// Without a value nothing is written: writing back what was read would race with a sign-in
// storing the name on another thread, and could put the old value (or none) over the new one.
UsernameLogged::UsernameLogged(std::optional<std::string> wrappedValue)
{
    if (wrappedValue) {
        set(wrappedValue);
    }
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

// Without a value only a stored text that is not in the stored form is written (a text that is
// no UUID is removed, a lower-case one is stored upper-case); otherwise nothing is written, so a
// reader never races a sign-in storing the identifier on another thread.
UserIdPublished::UserIdPublished(std::optional<Foundation::Uuid> wrappedValue)
{
    if (wrappedValue) {
        set(wrappedValue);
        return;
    }
    const auto text = Foundation::UserDefaults::standard()->string(key);
    if (!text) {
        return;
    }
    const auto stored = get();
    if (!stored || stored->uuidString() != *text) {
        set(stored);
    }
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
