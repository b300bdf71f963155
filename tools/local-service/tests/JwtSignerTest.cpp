/*
 * Signs a token with a new key pair and checks that verification accepts it unchanged but rejects
 * altered copies and a different key.
 */
#include <gtest/gtest.h>

#include "Base64.h"
#include "JwtSigner.h"

namespace LocalService {
namespace {

TEST(JwtSignerTest, OnlyUntouchedRs256TokensVerify)
{
    auto signer = JwtSigner::create("test-key");
    ASSERT_TRUE(signer);
    // By the JWT standard, exp 42 lies 42 seconds after the start of 1970, yet this token must
    // verify, so expiry is not part of verify().
    const std::string token = (*signer)->sign({{"sub", "abc"}, {"exp", 42}});
    const auto payload = (*signer)->verify(token);
    ASSERT_TRUE(payload) << payload.error();
    EXPECT_EQ((*payload)["sub"], "abc");

    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    const std::string otherPayload = base64UrlEncode(R"({"sub":"someone-else","exp":42})");
    const std::string unsignedHeader = base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    // In order: a swapped payload under the old signature, an alg of none with an empty signature,
    // no signature part, a fourth part, and two strings that are no token.
    const std::vector<std::string> forged{
        token.substr(0, first + 1) + otherPayload + token.substr(second),
        unsignedHeader + token.substr(first, second - first) + ".",
        token.substr(0, second),
        token + ".extra",
        "",
        "a.b.c",
    };
    for (const auto& candidate : forged)
        EXPECT_FALSE((*signer)->verify(candidate)) << candidate;

    auto other = JwtSigner::create("other-key");
    ASSERT_TRUE(other);
    EXPECT_FALSE((*other)->verify(token)) << "another key pair";
    EXPECT_NE((*signer)->publicKeyBase64(), (*other)->publicKeyBase64());
    const auto jwk = (*signer)->jwk();
    EXPECT_EQ(jwk["kid"], "test-key");
    // AQAB is base64url for the bytes 1, 0, 1, the usual RSA exponent 65537.
    EXPECT_EQ(jwk["e"], "AQAB");
}

} // namespace
} // namespace LocalService
