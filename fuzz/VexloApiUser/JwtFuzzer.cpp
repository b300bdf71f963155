// The access-token reader over arbitrary text: splitting, base64url, the payload's claims, the
// expiry check and the RS256 signature check must fail cleanly or give an answer, never crash.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VexloApiUser/SignatureVerifier.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace {

// The public key the seed "good.jwt" was signed with.
constexpr std::string_view kRealmKey =
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA6YqqQ1fG+1agg2uvDNFFgVDJIuw3v+zBnMd21D+"
    "b7LQhthOPGLG170AVQUz3sBMeEYBvih2ASUdeeEUPLrL9SIzq82RvuwJS1OyxEPVuHid4iBg0aS89w9k2FnMmjGbmdrNaxgXNxm2n678XGXw0pKsh9"
    "paPMmE2BEwJhL9n8yiVzxTK0WX1+LhwgFVQJT5WJFw0YU2zWOfMmi2bLMJ5FIlVsbjJZKlIQiuq22qf5+uQ6efxL9+"
    "FGeBNcggCY8SwrelNAp9tIkeKr+rsEV7sB0kqVJ16y7oIVRn/EaZAGg/6PMt4s3cm/YUhunn3bopp6INVatlYPJmWZjUwUCVJBQIDAQAB";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto verifier = VexloApiUser::SignatureVerifier::fromPublicKeyText(kRealmKey);
    const std::string_view token(reinterpret_cast<const char*>(data), size);
    if (verifier) {
        (void)verifier->verify(token);
    }
    if (const auto payload = VexloApiUser::TokenHelper::payload(token)) {
        (void)VexloHttpFetcher::VexloEncoder().encode(*payload);
    }
    (void)VexloApiUser::TokenHelper::isExpired(token, std::chrono::system_clock::time_point{});
    (void)VexloApiUser::TokenHelper::extractRoles(token);
    return 0;
}
