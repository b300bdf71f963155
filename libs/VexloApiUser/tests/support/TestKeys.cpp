/*
 * Makes RSA keys and signs JSON Web Tokens with them. The realm key is installed as the verifier's
 * key file on first use, whereas the stranger key is only generated, so its signatures do not
 * match the installed key. A token usually starts as riderClaims, which a test may alter before
 * passing it to sign.
 */
#include "support/TestKeys.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "VexloApiUser/TokenHelper.h"
#include "support/KeyFile.h"

namespace VexloApiUser::testing {

struct TestKey::Pair {
    EVP_PKEY* key = nullptr;
};

namespace {

std::string base64(const unsigned char* bytes, int length)
{
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a terminating NUL. A 256-byte signature needs 4 * 86 = 344 characters plus 1; the
    // resize below drops the NUL, which the returned count leaves out.
    std::string out(static_cast<std::size_t>(4 * ((length + 2) / 3)) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, length);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

} // namespace

std::string base64Url(const std::string& bytes)
{
    auto text = base64(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        // The URL alphabet differs from plain base64 in two characters only: "+" becomes "-" and
        // "/" becomes "_".
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

TestKey::TestKey() : m_pair(std::make_unique<Pair>())
{
    m_pair->key = EVP_RSA_gen(2048);
    if (m_pair->key == nullptr) {
        throw std::runtime_error("RSA key generation failed");
    }
}

TestKey::~TestKey()
{
    EVP_PKEY_free(m_pair->key);
}

std::string TestKey::publicKeyBase64() const
{
    // A null pointer makes i2d_PUBKEY allocate the buffer itself, which is why it is released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(m_pair->key, &der);
    auto text = base64(der, length);
    OPENSSL_free(der);
    return text;
}

std::string TestKey::sign(const nlohmann::json& claims, const nlohmann::json& header) const
{
    // The signature covers exactly these encoded bytes, so the same string is reused for the token
    // instead of being encoded again.
    const std::string input = base64Url(header.dump()) + "." + base64Url(claims.dump());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_pair->key);
    // With no output buffer this call only reports the largest signature size. The second call
    // signs and stores the real length, to which the string is then cut.
    EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    std::string signature(length, '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(input.data()), input.size());
    EVP_MD_CTX_free(context);
    signature.resize(length);
    return input + "." + base64Url(signature);
}

const TestKey& TestKey::realm()
{
    // The key must be declared before the installed flag, whose initializer reads it. Static
    // initialization runs once even with concurrent callers, so the file is written a single time.
    static const TestKey key;
    static const bool installed = [] {
        installKeyFile("realm", key.publicKeyBase64());
        return true;
    }();
    (void)installed;
    return key;
}

const TestKey& TestKey::stranger()
{
    static const TestKey key;
    return key;
}

nlohmann::json riderClaims()
{
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The realm of this process's identity base URL writes them; the local service's default else.
    const auto realm = TokenExpectations::ofRealm();
    // Both times are whole seconds since the epoch: issued at 1000, a token expires at 4600.
    return {
        {"exp", now + 3600},
        {"iat", now},
        {"jti", "5b0c1a52-7f3e-4d55-9a53-0c6a3a1e9f10"},
        {"iss", realm ? realm->issuer : "http://127.0.0.1:8080/auth/realms/vexlo"},
        {"aud", "account"},
        {"sub", "4d88bcec-8ec9-5460-b148-4797504b0703"},
        {"typ", "Bearer"},
        {"azp", "vexlo-fitness"},
        {"session_state", "c2f7e0a4"},
        {"acr", "1"},
        {"allowed-origins", {"http://127.0.0.1:8080"}},
        {"realm_access", {{"roles", {"offline_access", "uma_authorization"}}}},
        {"resource_access", {{"account", {{"roles", {"manage-account", "view-profile"}}}}}},
        {"scope", "offline_access profile email"},
        {"preferred_username", "rider@vexlo.test"},
        {"email", "rider@vexlo.test"},
        {"name", "Rider Test"},
        {"given_name", "Rider"},
        {"family_name", "Test"},
    };
}

} // namespace VexloApiUser::testing
