#pragma once

#include <expected>
#include <memory>
#include <string>

#include "VexloApiUser/LoginDataDTO.h"
#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/SecureStoreError.h"

namespace VexloKeychain {
class KeychainController;
}

namespace VexloAuth {

/// Where a sign-in's tokens and password go.
/// Thread contract: any thread.
class VEXLOAUTH_EXPORT SaveTokensOnStorage {
public:
    virtual ~SaveTokensOnStorage() = default;
    /// The access token, then the refresh token; the keychain's refusal when either was not
    /// saved (the refresh token is then not tried).
    virtual std::expected<void, VexloKeychain::SecureStoreError>
    saveTokens(const VexloApiUser::LoginDataDTO& loginData) = 0;
    /// The keychain's refusal when the password was not saved.
    virtual std::expected<void, VexloKeychain::SecureStoreError> savePassword(const std::string& username,
                                                                              const std::string& password) = 0;
    /// Both tokens, taken back out.
    virtual void removeTokens() = 0;
};

/// Over the keychain controller (the Secret Service).
/// Thread contract: any thread.
class VEXLOAUTH_EXPORT SaveTokensOnStorageImpl final : public SaveTokensOnStorage {
public:
    explicit SaveTokensOnStorageImpl(std::shared_ptr<VexloKeychain::KeychainController> storage)
        : m_storage(std::move(storage))
    {}
    std::expected<void, VexloKeychain::SecureStoreError>
    saveTokens(const VexloApiUser::LoginDataDTO& loginData) override;
    std::expected<void, VexloKeychain::SecureStoreError> savePassword(const std::string& username,
                                                                      const std::string& password) override;
    void removeTokens() override;

private:
    std::shared_ptr<VexloKeychain::KeychainController> m_storage;
};

} // namespace VexloAuth
