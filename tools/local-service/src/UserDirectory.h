#pragma once

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalService {

/// One account of the identity server with its rider profile.
struct UserRecord {
    std::string uuid; ///< lower-case hyphenated
    std::string username;
    std::string email;
    std::vector<std::string> roles;
    nlohmann::json profile = nlohmann::json::object(); ///< profile keys as the user API writes them
    std::vector<std::string> thirdParties;             ///< connected external networks, upper case
    bool serviceAccount = false;
};

/// The realm role of the service account the program carries: it may ask for a password reset
/// to be sent to an address, and nothing else. A token that holds it is refused everywhere else.
inline constexpr const char* kPasswordResetRole = "send-password-reset";
/// The realm role that may create riders through the user API. No account of the service holds it.
inline constexpr const char* kManageUsersRole = "manage-users";

struct UserError {
    int status;
    std::string message;
};

/// The accounts of the identity server and the user API. Passwords are kept only as salted
/// SHA-256 digests. Thread-safe: every operation takes the directory's lock.
class UserDirectory {
public:
    /// A fixture's "avatarUrl" written as a path ("/media/...") becomes an address under `baseUrl`.
    std::expected<void, std::string> load(const std::filesystem::path& usersFile, const std::string& baseUrl = "");
    /// An account for programs, not riders: it holds `roles` and no rider profile, and cannot
    /// sign in on the pages.
    void addServiceAccount(const std::string& username, const std::string& password, std::vector<std::string> roles);

    std::optional<UserRecord> authenticate(std::string_view username, std::string_view password) const;
    /// By user name (any letter case) or by identifier (any letter case).
    std::optional<UserRecord> find(std::string_view usernameOrUuid) const;

    std::expected<UserRecord, UserError> create(const std::string& username, const std::string& password,
                                                const std::optional<std::string>& firstName,
                                                const std::optional<std::string>& surname);
    /// Applies the known profile keys of `changes`; identity keys ("uuid", "username") are ignored.
    std::expected<UserRecord, UserError> updateProfile(const std::string& uuid, const nlohmann::json& changes);
    void setAvatarUrl(const std::string& uuid, const std::string& url);
    std::expected<void, UserError> setThirdParty(const std::string& uuid, const std::string& network, bool connected);

    /// The profile as the user API answers it.
    static nlohmann::json profileJson(const UserRecord& user);

private:
    struct Account {
        UserRecord record;
        std::string salt;
        std::string passwordDigest;
    };
    Account* findLocked(std::string_view usernameOrUuid);
    const Account* findLocked(std::string_view usernameOrUuid) const;
    static Account makeAccount(UserRecord record, std::string_view password);

    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
};

std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);
std::string randomUuid();
std::string randomToken(std::size_t bytes);
std::string sha256(std::string_view bytes);
bool isUuid(std::string_view text);

} // namespace LocalService
