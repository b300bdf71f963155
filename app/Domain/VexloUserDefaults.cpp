/*
 * Reads and writes single values in a defaults object through static functions. Each overload
 * without a defaults argument passes the standard object to its counterpart. Both setters store
 * the value and then synchronize, and the crash marker takes the same route.
 */
#include "Domain/VexloUserDefaults.h"

#include "Foundation/UserDefaults.h"

namespace VexloDomain {

std::string VexloUserDefaults::lastExitCode(const Foundation::UserDefaults& defaults)
{
    return defaults.string(lastExitCodeKey).value_or("OK");
}

std::string VexloUserDefaults::lastExitCode()
{
    return lastExitCode(*Foundation::UserDefaults::standard());
}

void VexloUserDefaults::markCrash(Foundation::UserDefaults& defaults)
{
    // Going through setString means the marker is synchronized before this returns. It then stays
    // until something else is written under the same key.
    setString("CRASH", lastExitCodeKey, defaults);
}

void VexloUserDefaults::markCrash()
{
    markCrash(*Foundation::UserDefaults::standard());
}

void VexloUserDefaults::setBool(bool value, std::string_view key, Foundation::UserDefaults& defaults)
{
    // A write that fails is kept by the suite and retried with the next change.
    (void)defaults.set(key, value);
    (void)defaults.synchronize();
}

void VexloUserDefaults::setBool(bool value, std::string_view key)
{
    setBool(value, key, *Foundation::UserDefaults::standard());
}

void VexloUserDefaults::setString(const std::string& value, std::string_view key, Foundation::UserDefaults& defaults)
{
    (void)defaults.set(key, value);
    (void)defaults.synchronize();
}

void VexloUserDefaults::setString(const std::string& value, std::string_view key)
{
    setString(value, key, *Foundation::UserDefaults::standard());
}

std::optional<Foundation::DefaultsValue> VexloUserDefaults::value(std::string_view forKey,
                                                                  const Foundation::UserDefaults& defaults)
{
    // No conversion or default is applied here, unlike in lastExitCode, so the caller handles both
    // a missing value and its kind.
    return defaults.object(forKey);
}

std::optional<Foundation::DefaultsValue> VexloUserDefaults::value(std::string_view forKey)
{
    return value(forKey, *Foundation::UserDefaults::standard());
}

} // namespace VexloDomain
