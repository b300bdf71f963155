#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VexloApiUser/ClientLoginUserType.h"
#include "VexloApiUser/ClientProfileUserType.h"
#include "VexloApiUser/ClientRegisterUserType.h"
#include "VexloApiUser/ServiceAccount.h"
#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloApiUser {

/// The identity and user client over the shared HTTP `Client`: sign-in, refresh, sign-out,
/// reminder, profile and registration. The service account and the bundle identifier (for the
/// redirect address "<bundle id>://oauth2Callback") are the program's settings.
///
/// Log lines go through the logging facade with the module identifier "VExlo.VexloApiUser";
/// none carries a token, password or code. Thread contract: immutable; any thread. Results
/// arrive on the fetcher's delivery scheduler (move them with `receiveOn`).
class VEXLOAPIUSER_EXPORT UserClient final : public ClientLoginUserType,
                                             public ClientProfileUserType,
                                             public ClientRegisterUserType {
public:
    static constexpr const char* logIdentifier = "VExlo.VexloApiUser";

    explicit UserClient(std::shared_ptr<const VexloHttpFetcher::Client> client,
                        std::optional<ServiceAccount> serviceAccount = std::nullopt, std::string bundleIdentifier = {});

    [[nodiscard]] const VexloHttpFetcher::Client& client() const noexcept { return *m_client; }
    /// "<bundle id in lower case>://oauth2Callback".
    [[nodiscard]] const std::string& redirectURI() const noexcept { return m_redirectURI; }

    [[nodiscard]] Reactive::AnyPublisher<LoginDataDTO, Error> loginUser(const std::string& user,
                                                                        const std::string& password) const override;
    [[nodiscard]] std::optional<AuthorizationRequest> login(std::string_view withProvider) const override;
    [[nodiscard]] Reactive::AnyPublisher<LoginDataDTO, Error>
    loginWithCode(const std::string& code, const AuthorizationRequest& request) const override;
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Error>
    logout(const std::string& username, const std::string& accessToken, const std::string& refreshToken) const override;
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Error>
    rememberPassword(const std::string& username) const override;
    [[nodiscard]] Reactive::AnyPublisher<LoginDataDTO, Error>
    refreshToken(const std::string& username, const std::string& accessToken,
                 const std::string& refreshToken) const override;

    [[nodiscard]] Reactive::AnyPublisher<UserDTO, Error>
    getUserProfile(const std::string& username, const std::string& accessToken,
                   const std::optional<std::string>& refreshToken) const override;
    [[nodiscard]] Reactive::AnyPublisher<UserDTO, Error> updateUser(const std::string& username,
                                                                    const std::string& accessToken,
                                                                    const std::optional<std::string>& refreshToken,
                                                                    const nlohmann::json& dictionary) const override;
    [[nodiscard]] Reactive::AnyPublisher<UserDTO, Error>
    updateAndGetUser(const std::string& username, const std::string& accessToken, const std::string& refreshToken,
                     const nlohmann::json& dictionary) const override;

    [[nodiscard]] Reactive::AnyPublisher<UserDTO, Error>
    createUserWithusername(const std::string& username, const std::string& password,
                           const std::optional<std::string>& name,
                           const std::optional<std::string>& surname) const override;

private:
    std::shared_ptr<const VexloHttpFetcher::Client> m_client;
    std::optional<ServiceAccount> m_serviceAccount;
    std::string m_redirectURI;
};

} // namespace VexloApiUser
