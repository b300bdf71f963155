#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class ObjectContext;
class User;

/// A sign-in's token values. The program keeps its tokens in the Secret Service and writes no
/// such record; the entity stays for stored files that have one. Deleted with its rider.
/// Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT LoginData final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::LoginData;
    enum class Key : int { accessToken, expiresIn, refreshExpiresIn, refreshToken, idToken, loginData_user };

    static std::shared_ptr<LoginData> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    LoginData(ConstructionToken token) : ManagedObject(token, entityKind) {}

    /// The record with that access token (limit 1).
    static FetchRequest<LoginData> fetchRequest(const std::string& accessToken);

    [[nodiscard]] std::optional<std::string> accessToken() const { return optionalTextValue(k(Key::accessToken)); }
    void setAccessToken(std::optional<std::string> value) { setText(k(Key::accessToken), std::move(value)); }
    [[nodiscard]] std::int64_t expiresIn() const { return integerValue(k(Key::expiresIn)); }
    void setExpiresIn(std::int64_t value) { setInteger(k(Key::expiresIn), value); }
    [[nodiscard]] std::int64_t refreshExpiresIn() const { return integerValue(k(Key::refreshExpiresIn)); }
    void setRefreshExpiresIn(std::int64_t value) { setInteger(k(Key::refreshExpiresIn), value); }
    [[nodiscard]] std::optional<std::string> refreshToken() const { return optionalTextValue(k(Key::refreshToken)); }
    void setRefreshToken(std::optional<std::string> value) { setText(k(Key::refreshToken), std::move(value)); }
    [[nodiscard]] std::optional<std::string> idToken() const { return optionalTextValue(k(Key::idToken)); }
    void setIdToken(std::optional<std::string> value) { setText(k(Key::idToken), std::move(value)); }

    [[nodiscard]] std::shared_ptr<User> loginData_user() const;
    void setLoginData_user(const std::shared_ptr<User>& value);

private:
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
