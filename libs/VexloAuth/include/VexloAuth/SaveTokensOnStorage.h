#pragma once

#include <memory>
#include <string>

#include "VexloApiUser/LoginDataDTO.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloKeychain {
class KeychainController;
}

namespace VexloAuth {

/// Where a sign-in's tokens and password go.
/// Thread contract: any thread.
class VEXLOAUTH_EXPORT SaveTokensOnStorage {
public:
    virtual ~SaveTokensOnStorage() = default;
    /// The access token, then the refresh token.
    virtual void saveTokens(const VexloApiUser::LoginDataDTO& loginData) = 0;
    virtual void savePassword(const std::string& username, const std::string& password) = 0;
};

/// Over the keychain controller (the Secret Service).
/// Thread contract: any thread.
class VEXLOAUTH_EXPORT SaveTokensOnStorageImpl final : public SaveTokensOnStorage {
public:
    explicit SaveTokensOnStorageImpl(std::shared_ptr<VexloKeychain::KeychainController> storage)
        : m_storage(std::move(storage))
    {}
    void saveTokens(const VexloApiUser::LoginDataDTO& loginData) override;
    void savePassword(const std::string& username, const std::string& password) override;

private:
    std::shared_ptr<VexloKeychain::KeychainController> m_storage;
};

} // namespace VexloAuth
