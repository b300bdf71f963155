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

/// The signed-in rider's user name under "UsernameLogged"; setting none removes the key.
/// Thread contract: any thread.
class UsernameLogged {
public:
    explicit UsernameLogged(std::shared_ptr<Foundation::UserDefaults> defaults);
    [[nodiscard]] std::optional<std::string> wrappedValue() const;
    void setWrappedValue(const std::optional<std::string>& value);

private:
    std::shared_ptr<Foundation::UserDefaults> m_defaults;
};

} // namespace VexloDomain
