#pragma once

#include <optional>

#include "Foundation/Uuid.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// The signed-in rider's identifier under "userUUIDLogged" in the standard user defaults, as the
/// UUID's upper-case text. A stored text that is no UUID reads as none.
/// Thread contract: any thread.
class VEXLOAUTH_EXPORT UserIdPublished {
public:
    static constexpr const char* key = "userUUIDLogged";

    /// With a value: stores it. Without: stores a stored UUID again in upper case when it is not,
    /// removes a stored text that is no UUID, and otherwise writes nothing.
    explicit UserIdPublished(std::optional<Foundation::Uuid> wrappedValue = std::nullopt);

    std::optional<Foundation::Uuid> get() const;
    /// None removes the key. Writes "Set newValue userUUIDLogged ..." to the debug output.
    void set(const std::optional<Foundation::Uuid>& newValue);
};

} // namespace VexloAuth
