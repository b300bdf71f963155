#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Foundation {
class UserDefaults;
}

namespace VexloDomain {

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
