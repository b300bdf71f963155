#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace VexloApiUser::testing {

/// An RSA-2048 key pair made for the test process, to sign tokens as the identity realm does.
class TestKey {
public:
    TestKey();
    ~TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    /// The public key as the realm's key file holds it: base-64 DER on one line, no armour.
    [[nodiscard]] std::string publicKeyBase64() const;
    /// A compact RS256 token of `claims` (header {"alg","typ","kid"} unless given).
    [[nodiscard]] std::string sign(const nlohmann::json& claims,
                                   const nlohmann::json& header = {{"alg", "RS256"}, {"typ", "JWT"}}) const;

    /// The realm's key of this process, written once to a temporary "pbpublic.pem" and made the
    /// verifier's key file (before the first signature check).
    static const TestKey& realm();
    /// Another key: its tokens are refused.
    static const TestKey& stranger();

private:
    struct Pair;
    std::unique_ptr<Pair> m_pair;
};

/// base64url without padding.
std::string base64Url(const std::string& bytes);

/// Claims as the local identity server writes them, valid for an hour from now, issued by the
/// realm of the identity base URL when one is set.
nlohmann::json riderClaims();

} // namespace VexloApiUser::testing
