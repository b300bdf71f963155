/*
 * Accounts live in one vector that load, addServiceAccount and create add to. Each enters through
 * makeAccount, which replaces the plain password with a fresh salt and a digest; authenticate
 * repeats the same hash to compare. Operations on the vector take the lock once, and lookups go
 * through findLocked, which takes none. Callers receive copies of records, so no pointer into the
 * vector leaves the class. Changes sent to updateProfile must pass checkProfileValue first, and
 * profileJson fills in defaults only when a record is written out.
 */
#include "UserDirectory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <set>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Base64.h"
#include "Utf8.h"

namespace LocalService {

// The lambda takes unsigned char because std::tolower is undefined for the negative values that a
// signed char gives for bytes above 0x7F. It works byte by byte, so the length stays the same, and
// in the default C locale only A to Z change.
std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

std::string randomToken(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(raw.size()));
    return base64UrlEncode(raw);
}

std::string randomUuid()
{
    std::array<unsigned char, 16> b{};
    RAND_bytes(b.data(), int(b.size()));
    // Marks the random bytes as a version 4 UUID: the high half of byte 6 becomes 4 and the top
    // two bits of byte 8 become 10. So 0xAB turns into 0x4B in byte 6, and 0xFF into 0xBF in byte
    // 8.
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 15];
    }
    return out;
}

bool isUuid(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Returns the 32 raw digest bytes, not hex text, so the result can hold NUL and must be handled by
// its length.
std::string sha256(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

// The digest covers the salt text followed by the password. authenticate must join them in the
// same order, or no stored password would match again. Each call draws a new salt, so equal
// passwords give different digests.
UserDirectory::Account UserDirectory::makeAccount(UserRecord record, std::string_view password)
{
    Account account{std::move(record), randomToken(16), {}};
    account.passwordDigest = sha256(account.salt + std::string(password));
    return account;
}

std::expected<void, std::string> UserDirectory::load(const std::filesystem::path& usersFile, const std::string& baseUrl)
{
    std::ifstream in(usersFile);
    if (!in)
        return std::unexpected("cannot read " + usersFile.string());
    // With exceptions off, broken JSON yields a discarded value, which is no object and so ends in
    // the error below.
    const auto document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains("users") || !document["users"].is_array())
        return std::unexpected(usersFile.string() + " holds no \"users\" array");
    std::lock_guard lock(m_mutex);
    for (const auto& user : document["users"]) {
        if (!user.is_object() || !user.value("uuid", nlohmann::json()).is_string() ||
            !user.value("username", nlohmann::json()).is_string() ||
            !user.value("password", nlohmann::json()).is_string())
            return std::unexpected(usersFile.string() + ": a user lacks uuid, username or password");
        UserRecord record;
        // findLocked compares identifiers with a lower-cased key, so one stored with capitals
        // would never be found.
        record.uuid = lowerCase(user["uuid"].get<std::string>());
        record.username = user["username"].get<std::string>();
        record.email = user.value("email", record.username);
        record.roles = user.value("roles", std::vector<std::string>{"user"});
        record.profile = user.value("profile", nlohmann::json::object());
        if (!record.profile.is_object())
            return std::unexpected(usersFile.string() + ": a profile is not an object");
        if (const auto avatar = record.profile.find("avatarUrl");
            avatar != record.profile.end() && avatar->is_string() && avatar->get<std::string>().starts_with("/"))
            *avatar = baseUrl + avatar->get<std::string>();
        for (const auto& network : user.value("thirdParties", std::vector<std::string>{}))
            record.thirdParties.push_back(upperCase(network));
        m_accounts.push_back(makeAccount(std::move(record), user["password"].get<std::string>()));
    }
    return {};
}

void UserDirectory::addServiceAccount(const std::string& username, const std::string& password,
                                      std::vector<std::string> roles)
{
    UserRecord record;
    record.uuid = randomUuid();
    record.username = username;
    record.email = username;
    record.roles = std::move(roles);
    record.serviceAccount = true;
    std::lock_guard lock(m_mutex);
    m_accounts.push_back(makeAccount(std::move(record), password));
}

// The caller must hold m_mutex and drop the pointer before releasing it, since a later push_back
// may move the accounts. The key may be a user name or an identifier; the first match in the
// vector wins.
const UserDirectory::Account* UserDirectory::findLocked(std::string_view key) const
{
    const std::string wanted = lowerCase(key);
    for (const auto& account : m_accounts)
        if (lowerCase(account.record.username) == wanted || account.record.uuid == wanted)
            return &account;
    return nullptr;
}

UserDirectory::Account* UserDirectory::findLocked(std::string_view key)
{
    return const_cast<Account*>(std::as_const(*this).findLocked(key));
}

std::optional<UserRecord> UserDirectory::authenticate(std::string_view username, std::string_view password) const
{
    std::lock_guard lock(m_mutex);
    const Account* account = findLocked(username);
    // findLocked also accepts an identifier; this second comparison keeps a uuid from serving as
    // the sign-in name.
    if (!account || lowerCase(account->record.username) != lowerCase(username))
        return std::nullopt;
    const std::string digest = sha256(account->salt + std::string(password));
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so the timing does not
    // show how much of the digest matched. Both sides are SHA-256 results of 32 bytes, so one
    // length serves for both.
    if (CRYPTO_memcmp(digest.data(), account->passwordDigest.data(), digest.size()) != 0)
        return std::nullopt;
    return account->record;
}

std::optional<UserRecord> UserDirectory::find(std::string_view usernameOrUuid) const
{
    std::lock_guard lock(m_mutex);
    const Account* account = findLocked(usernameOrUuid);
    if (!account)
        return std::nullopt;
    return account->record;
}

std::expected<UserRecord, UserError> UserDirectory::create(const std::string& username, const std::string& password,
                                                           const std::optional<std::string>& firstName,
                                                           const std::optional<std::string>& surname)
{
    // Needs an @ with something on both sides: "a@b" passes, while "@b" (at is 0) and "a@" (at + 1
    // equals the size) are refused. The characters searched for last would act as separators in a
    // path or URL.
    const auto at = username.find('@');
    if (username.empty() || at == std::string::npos || at == 0 || at + 1 == username.size() ||
        username.find_first_of(" /?#\\") != std::string::npos)
        return std::unexpected(UserError{400, "The user name must be an e-mail address"});
    if (password.size() < 6)
        return std::unexpected(UserError{400, "The password must have at least 6 characters"});
    // A name that is not text could never be written into a token, so the account could never sign in.
    if (!isUtf8(username) || (firstName && !isUtf8(*firstName)) || (surname && !isUtf8(*surname)))
        return std::unexpected(UserError{400, "Names must be valid UTF-8 text"});
    // One lock covers both the search and the insertion, so two simultaneous requests for the same
    // name cannot both find it free. The search ignores letter case: with "a@b" stored, "A@B" gets
    // 409.
    std::lock_guard lock(m_mutex);
    if (findLocked(username))
        return std::unexpected(UserError{409, "User already exists"});
    UserRecord record;
    record.uuid = randomUuid();
    record.username = username;
    record.email = username;
    record.roles = {"user"};
    record.profile = {{"risksAccepted", true},
                      {"weight", 0},
                      {"hrMax", 0},
                      {"ftp", 0.0},
                      {"virtualFtp", 0.0},
                      {"ftpType", "VIRTUAL"},
                      {"weightUnit", "KILOGRAM"}};
    if (firstName)
        record.profile["firstName"] = *firstName;
    if (surname)
        record.profile["surname"] = *surname;
    m_accounts.push_back(makeAccount(record, password));
    return record;
}

namespace {

// Returns nothing when the value is acceptable, otherwise the phrase that updateProfile puts after
// "must be". Null passes only where a key's branch allows it, and that decides which keys a client
// can clear.
std::optional<std::string> checkProfileValue(const std::string& key, const nlohmann::json& value)
{
    static const std::set<std::string> kFtpTypes{"VIRTUAL", "FTP_SESSION", "activity_30M",
                                                 "MANUALY", "COOPER",      "TEST10K"};
    static const std::set<std::string> kLevels{"LEVEL0", "LEVEL1", "LEVEL2", "LEVEL3", "LEVEL4"};
    // The type test comes first because get would throw on a text; it also refuses fractions, even
    // 70.0. An unsigned number too large for int64 turns negative and fails the lower bound of 0
    // that both uses set.
    auto integerIn = [&](std::int64_t min, std::int64_t max) {
        return value.is_number_integer() && value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
    };
    if (key == "firstName" || key == "surname" || key == "level")
        return value.is_string() || value.is_null() ? std::nullopt : std::optional<std::string>("a text or null");
    if (key == "gender")
        return value.is_string() && (upperCase(value.get<std::string>()) == "MALE" ||
                                     upperCase(value.get<std::string>()) == "FEMALE")
                   ? std::nullopt
                   : std::optional<std::string>("\"MALE\" or \"FEMALE\"");
    if (key == "birthDate" || key == "ftpDate")
        return value.is_null() || value.is_number_integer() ? std::nullopt
                                                            : std::optional<std::string>("milliseconds or null");
    // Grams, as the program stores a rider's weight.
    if (key == "weight")
        return integerIn(0, 1000000) ? std::nullopt
                                     : std::optional<std::string>("a whole number of grams from 0 to 1000000");
    if (key == "hrMax")
        return integerIn(0, 32767) ? std::nullopt : std::optional<std::string>("a whole number from 0 to 32767");
    if (key == "ftp" || key == "virtualFtp")
        return value.is_number() && value.get<double>() >= 0 && value.get<double>() < 10000
                   ? std::nullopt
                   : std::optional<std::string>("a number from 0 to 10000");
    if (key == "ftpType")
        return value.is_string() && kFtpTypes.contains(value.get<std::string>())
                   ? std::nullopt
                   : std::optional<std::string>("a known FTP type");
    if (key == "weightUnit")
        return value == "KILOGRAM" || value == "POUNDS" ? std::nullopt
                                                        : std::optional<std::string>("\"KILOGRAM\" or \"POUNDS\"");
    if (key == "weeklyTrainingLevel")
        return value.is_null() || (value.is_string() && kLevels.contains(value.get<std::string>()))
                   ? std::nullopt
                   : std::optional<std::string>("\"LEVEL0\" to \"LEVEL4\" or null");
    if (key == "risksAccepted")
        return value.is_boolean() ? std::nullopt : std::optional<std::string>("true or false");
    if (key == "avatarUrl")
        return value.is_string() || value.is_null() ? std::nullopt : std::optional<std::string>("a text or null");
    // Reached for keys without a branch above. updateProfile lets through just the names in kKeys,
    // so a name added there needs a branch here, or its values are stored unchecked.
    return std::nullopt;
}

} // namespace

std::expected<UserRecord, UserError> UserDirectory::updateProfile(const std::string& uuid,
                                                                  const nlohmann::json& changes)
{
    static const std::set<std::string> kKeys{
        "firstName", "surname",    "level",   "gender",     "birthDate",           "ftpDate",       "weight",   "hrMax",
        "ftp",       "virtualFtp", "ftpType", "weightUnit", "weeklyTrainingLevel", "risksAccepted", "avatarUrl"};
    if (!changes.is_object())
        return std::unexpected(UserError{400, "The profile must be a JSON object"});
    // Checks every known key before anything is written, so one bad value leaves the whole profile
    // as it was. No account is touched yet, so this pass runs without the lock.
    for (const auto& [key, value] : changes.items()) {
        if (!kKeys.contains(key))
            continue;
        if (const auto expected = checkProfileValue(key, value))
            return std::unexpected(UserError{400, "\"" + key + "\" must be " + *expected});
    }
    std::lock_guard lock(m_mutex);
    Account* account = findLocked(uuid);
    if (!account)
        return std::unexpected(UserError{404, "User not found"});
    for (const auto& [key, value] : changes.items()) {
        if (!kKeys.contains(key))
            continue;
        // Null removes the key, so the answer then lacks it. Gender is stored in capitals because
        // the check accepts either letter case: "male" becomes "MALE".
        if (value.is_null())
            account->record.profile.erase(key);
        else if (key == "gender")
            account->record.profile[key] = upperCase(value.get<std::string>());
        else
            account->record.profile[key] = value;
    }
    return account->record;
}

void UserDirectory::setAvatarUrl(const std::string& uuid, const std::string& url)
{
    std::lock_guard lock(m_mutex);
    if (Account* account = findLocked(uuid))
        account->record.profile["avatarUrl"] = url;
}

std::expected<void, UserError> UserDirectory::setThirdParty(const std::string& uuid, const std::string& network,
                                                            bool connected)
{
    std::lock_guard lock(m_mutex);
    Account* account = findLocked(uuid);
    if (!account)
        return std::unexpected(UserError{404, "User not found"});
    auto& list = account->record.thirdParties;
    // Adds only when absent and removes only when present, so repeating a request changes nothing
    // and still succeeds. The match is exact and load stores these names in capitals, so callers
    // must pass capitals too.
    const auto it = std::ranges::find(list, network);
    if (connected && it == list.end())
        list.push_back(network);
    if (!connected && it != list.end())
        list.erase(it);
    return {};
}

nlohmann::json UserDirectory::profileJson(const UserRecord& user)
{
    nlohmann::json out = {{"uuid", user.uuid}, {"username", user.username}, {"roles", user.roles}};
    for (const auto& [key, value] : user.profile.items())
        out[key] = value;
    // From here on only gaps are filled, for instance for an account loaded without a profile;
    // stored values stay. The 0.0 further down keeps the FTP values floating-point in the JSON
    // text.
    for (const char* key : {"weight", "hrMax"})
        if (!out.contains(key))
            out[key] = 0;
    for (const char* key : {"ftp", "virtualFtp"})
        if (!out.contains(key))
            out[key] = 0.0;
    if (!out.contains("risksAccepted"))
        out["risksAccepted"] = false;
    if (!out.contains("ftpType"))
        out["ftpType"] = "VIRTUAL";
    if (!out.contains("weightUnit"))
        out["weightUnit"] = "KILOGRAM";
    return out;
}

} // namespace LocalService
