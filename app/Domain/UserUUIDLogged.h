#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Uuid.h"

namespace Foundation {
class UserDefaults;
}

namespace VexloDomain {

/// The signed-in rider's identifier under "userUUIDLogged" (upper-case canonical text).
/// Setting none removes the key. Thread contract: any thread.
class UserUUIDLogged {
public:
    explicit UserUUIDLogged(std::shared_ptr<Foundation::UserDefaults> defaults);
    [[nodiscard]] std::optional<Foundation::Uuid> wrappedValue() const;
    void setWrappedValue(const std::optional<Foundation::Uuid>& value);

private:
    std::shared_ptr<Foundation::UserDefaults> m_defaults;
};

} // namespace VexloDomain
