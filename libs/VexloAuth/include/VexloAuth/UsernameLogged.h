#pragma once

#include <optional>
#include <string>

#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// The signed-in rider's user name under "UsernameLogged" in the standard user defaults. Holds
/// nothing itself: every object that has one sees the same value.
/// Thread contract: any thread.
class VEXLOAUTH_EXPORT UsernameLogged {
public:
    static constexpr const char* key = "UsernameLogged";

    /// With a value: stores it (writing the setter's debug lines). Without: writes nothing, so a
    /// saved name is never erased or overwritten by a reader.
    explicit UsernameLogged(std::optional<std::string> wrappedValue = std::nullopt);

    std::optional<std::string> get() const;
    /// None removes the key. Writes "No nil" (for a value) and "Set newValue UsernameLogged ..."
    /// to the debug output.
    void set(const std::optional<std::string>& newValue);
};

} // namespace VexloAuth
