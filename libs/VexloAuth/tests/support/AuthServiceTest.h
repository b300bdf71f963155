#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/NotificationCenter.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"
#include "support/MainLoop.h"
#include "support/SecretServiceSession.h"

namespace VexloAuth::testing {

inline constexpr const char* kRider = "rider@vexlo.test";
inline constexpr const char* kRiderPassword = "rider-password";
inline constexpr const char* kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";
inline constexpr const char* kLogoutPath = "/auth/realms/vexlo/protocol/openid-connect/logout";
inline constexpr const char* kKeychainServer = "127.0.0.1";

/// The authentication domain over real parts: the local service on loopback (in this process),
/// a private session bus with an unlocked gnome-keyring, and standard user defaults in a file
/// of the test's own XDG configuration folder. Each case starts signed out with an empty keyring.
class AuthServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Signs the fixture rider in through the container's use case; true when it went through.
    bool signIn(const std::string& username = kRider, const std::string& password = kRiderPassword);
    /// The stored password of `email`, read as the re-login does.
    std::optional<std::string> storedPassword(const std::string& email);
    /// Requests the service recorded for `path`.
    nlohmann::json requestsTo(const std::string& path) const;
    void addFault(const nlohmann::json& fault) const;
    /// The test's home folder (HOME and the XDG folders are inside it).
    const std::filesystem::path& home() const;

    VexloKeychain::testing::MainLoop m_main;
    // Before the storage: its worker must find the private bus, never the one the test runs in.
    VexloKeychain::testing::SecretServiceSession& m_keyring = VexloKeychain::testing::SecretServiceSession::shared();
    std::shared_ptr<VexloKeychain::KeychainStorage> m_storage = VexloKeychain::KeychainStorage::makeDefault();
    VexloKeychain::SecureManager m_manager{
        VexloKeychain::SecureEnclaveHelper::accessControl(),
        std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.VexloDezedoz", std::nullopt), m_storage};
    std::shared_ptr<const VexloHttpFetcher::Client> m_http;
    std::unique_ptr<VexloApiUser::UserClient> m_client;
    std::unique_ptr<AuthContainer> m_container;
};

/// Records the notifications of one name, with what a check saw when each was posted.
class NotificationRecorder {
public:
    NotificationRecorder(std::string name, std::function<std::string()> snapshot);
    ~NotificationRecorder();
    std::vector<std::string> snapshots() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_snapshots;
    std::optional<Foundation::NotificationObserverToken> m_token;
};

} // namespace VexloAuth::testing
