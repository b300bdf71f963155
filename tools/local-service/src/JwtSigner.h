#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace LocalService {

/// An RSA key pair and the RS256 JSON Web Tokens signed with it.
/// Thread-safe after creation (signing and verifying only read the key).
class JwtSigner {
public:
    /// A key pair made now.
    static std::expected<std::unique_ptr<JwtSigner>, std::string> create(std::string keyId);
    /// The key pair of a PEM private key ("BEGIN PRIVATE KEY" or "BEGIN RSA PRIVATE KEY").
    static std::expected<std::unique_ptr<JwtSigner>, std::string> fromPrivateKeyPem(std::string_view pem,
                                                                                    std::string keyId);
    ~JwtSigner();
    JwtSigner(const JwtSigner&) = delete;
    JwtSigner& operator=(const JwtSigner&) = delete;

    /// header.payload.signature with {"alg":"RS256","typ":"JWT","kid":...}.
    std::string sign(const nlohmann::json& payload) const;
    /// The payload when the token has three segments and its RS256 signature verifies.
    std::expected<nlohmann::json, std::string> verify(std::string_view token) const;

    /// The public key as base-64 DER (SubjectPublicKeyInfo) on one line, without PEM armour.
    const std::string& publicKeyBase64() const { return m_publicKeyBase64; }
    /// The same key as a PEM text with "BEGIN PUBLIC KEY" armour.
    std::string publicKeyPem() const;
    /// The key as one JSON Web Key (kty, use, alg, kid, n, e).
    nlohmann::json jwk() const;
    const std::string& keyId() const { return m_keyId; }

private:
    struct Key;
    JwtSigner(std::unique_ptr<Key> key, std::string keyId);

    std::unique_ptr<Key> m_key;
    std::string m_keyId;
    std::string m_publicKeyBase64;
};

} // namespace LocalService
