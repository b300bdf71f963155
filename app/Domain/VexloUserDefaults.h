#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/DefaultsValue.h"

namespace Foundation {
class UserDefaults;
}

namespace VexloDomain {

/// The program's own single settings in a user-defaults suite (the standard one unless given):
/// the previous run's exit marker and plain flags and texts.
/// Thread contract: any thread.
struct VexloUserDefaults {
    static constexpr std::string_view lastExitCodeKey = "LAST_EXIT_CODE";

    /// The text under "LAST_EXIT_CODE"; "OK" when there is none or it is not text.
    static std::string lastExitCode(const Foundation::UserDefaults& defaults);
    static std::string lastExitCode();
    /// Stores "CRASH" under "LAST_EXIT_CODE".
    static void markCrash(Foundation::UserDefaults& defaults);
    static void markCrash();
    /// Stores the value under `key` and writes the suite out.
    static void setBool(bool value, std::string_view key, Foundation::UserDefaults& defaults);
    static void setBool(bool value, std::string_view key);
    static void setString(const std::string& value, std::string_view key, Foundation::UserDefaults& defaults);
    static void setString(const std::string& value, std::string_view key);
    /// Whatever is stored under `key`; none when nothing is.
    static std::optional<Foundation::DefaultsValue> value(std::string_view forKey,
                                                          const Foundation::UserDefaults& defaults);
    static std::optional<Foundation::DefaultsValue> value(std::string_view forKey);
};

} // namespace VexloDomain
