/*
 * Checks RS256 signatures of JWTs against one RSA public key. fromPublicKeyText brings the key to
 * PEM form and refuses it unless OpenSSL parses it as RSA. verify then splits the token, examines
 * its header and hands the signing input and signature to the JWT library. Its result has three
 * outcomes: true for a match, false for a token that does not qualify, and an error when the token
 * is malformed or the check could not be carried out.
 */
#include "VexloApiUser/SignatureVerifier.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <jwt/algorithm.hpp>
#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "JwtSegments.h"

namespace VexloApiUser {

namespace {

constexpr std::string_view kBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kEnd = "-----END PUBLIC KEY-----";

// PEM text from base-64 DER (armour added, lines of 64) or from PEM text (kept).
std::string pemText(std::string_view text)
{
    if (text.find(kBegin) != std::string_view::npos) {
        return std::string(text);
    }
    std::string base64;
    // Whitespace goes first so that the lines can be cut afresh; 392 characters then give six
    // lines of 64 and one of 8. The unsigned char parameter keeps isspace defined for bytes above
    // 127.
    std::ranges::copy_if(text, std::back_inserter(base64), [](unsigned char c) { return std::isspace(c) == 0; });
    std::string pem(kBegin);
    pem.push_back('\n');
    for (std::size_t i = 0; i < base64.size(); i += 64) {
        pem.append(base64.substr(i, 64)).push_back('\n');
    }
    pem.append(kEnd).push_back('\n');
    return pem;
}

bool isRsaPublicKey(const std::string& pem)
{
    // The BIO reads the bytes of pem in place, so pem has to outlive it.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                        &BIO_free);
    if (!bio) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // Other key types parse as well, an EC key for one, and are refused here because verify only
    // handles RS256.
    return key && EVP_PKEY_base_id(key.get()) == EVP_PKEY_RSA;
}

} // namespace

std::expected<SignatureVerifier, TokenError> SignatureVerifier::fromPublicKeyText(std::string_view text)
{
    auto pem = pemText(text);
    if (!isRsaPublicKey(pem)) {
        return std::unexpected(TokenError::keyUnavailable());
    }
    return SignatureVerifier(std::move(pem));
}

std::expected<bool, TokenError> SignatureVerifier::verify(std::string_view token) const
{
    auto segments = detail::splitToken(token);
    if (!segments) {
        return std::unexpected(std::move(segments.error()));
    }
    const auto header = nlohmann::json::parse(segments->header, nullptr, false);
    if (header.is_discarded() || !header.is_object()) {
        return std::unexpected(TokenError{TokenError::Kind::invalidHeader, "the header is not a JSON object"});
    }
    // The realm signs with RS256 only; whatever else a header claims is refused, never honoured.
    const auto alg = header.find("alg");
    // A missing alg, or one such as "HS256", yields false and not an error, and the key is not
    // used at all.
    if (alg == header.end() || !alg->is_string() || alg->get<std::string>() != "RS256") {
        return false;
    }
    try {
        const auto [verified, error] = jwt::PEMSign<jwt::algo::RS256>::verify(
            m_pem, jwt::string_view(segments->signingInput.data(), segments->signingInput.size()),
            jwt::string_view(segments->signature.data(), segments->signature.size()));
        if (verified) {
            return true;
        }
        // A plain mismatch is an answer, not a failure; other library errors, and exceptions,
        // become signatureCheckFailed with the library's text.
        if (error == jwt::AlgorithmErrc::VerificationErr) {
            return false;
        }
        return std::unexpected(TokenError{TokenError::Kind::signatureCheckFailed, error.message()});
    } catch (const std::exception& exception) {
        return std::unexpected(TokenError{TokenError::Kind::signatureCheckFailed, exception.what()});
    }
}

} // namespace VexloApiUser
