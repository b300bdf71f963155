/*
 * Makes and checks RS256 tokens with one RSA key held through OpenSSL. The two factories obtain
 * the key and hand it to the private constructor, which also derives the public key text once.
 * After that the methods only read: signing and verifying work on the encoded header and payload
 * text, while the PEM and JWK exports publish the public half. Failures in the factories and in
 * verification come back as error text in std::expected.
 */
#include "JwtSigner.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "Base64.h"

namespace LocalService {

// Defined here so that the header needs no OpenSSL types; the unique_ptr inside owns the key and
// frees it with EVP_PKEY_free.
struct JwtSigner::Key {
    struct Free {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> pkey;
};

namespace {

struct MdContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextFree>;

struct BignumFree {
    void operator()(BIGNUM* number) const { BN_free(number); }
};

// Gives a key number as unsigned big-endian bytes without leading zeros, or an empty string when
// the key has no such parameter. The exponent 65537 becomes the three bytes 01 00 01.
std::string bignumBytes(EVP_PKEY* key, const char* name)
{
    // Must start as null: OpenSSL then allocates the number, and this function has to free it.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1)
        return {};
    std::unique_ptr<BIGNUM, BignumFree> number(raw);
    std::string bytes(std::size_t(BN_num_bytes(number.get())), '\0');
    BN_bn2bin(number.get(), reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

} // namespace

JwtSigner::JwtSigner(std::unique_ptr<Key> key, std::string keyId) : m_key(std::move(key)), m_keyId(std::move(keyId))
{
    // A call with a null output only measures the DER; the second call writes it into the buffer
    // sized from that.
    const int length = i2d_PUBKEY(m_key->pkey.get(), nullptr);
    std::string der(std::size_t(length > 0 ? length : 0), '\0');
    // i2d_PUBKEY moves the pointer it is given past the bytes written, so it gets this separate
    // cursor.
    auto* cursor = reinterpret_cast<unsigned char*>(der.data());
    if (length > 0)
        i2d_PUBKEY(m_key->pkey.get(), &cursor);
    m_publicKeyBase64 = base64Encode(der);
}

// Defaulted here, where Key is complete, because unique_ptr cannot delete the type that the header
// only declares.
JwtSigner::~JwtSigner() = default;

std::expected<std::unique_ptr<JwtSigner>, std::string> JwtSigner::create(std::string keyId)
{
    EVP_PKEY* raw = EVP_RSA_gen(2048);
    if (!raw)
        return std::unexpected(std::string("could not make an RSA key pair"));
    auto key = std::make_unique<Key>();
    key->pkey.reset(raw);
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<JwtSigner>(new JwtSigner(std::move(key), std::move(keyId)));
}

std::expected<std::unique_ptr<JwtSigner>, std::string> JwtSigner::fromPrivateKeyPem(std::string_view pem,
                                                                                    std::string keyId)
{
    struct BioFree {
        void operator()(BIO* bio) const { BIO_free(bio); }
    };
    // The BIO reads the caller's characters in place, and the explicit size means the view needs
    // no terminating null.
    const std::unique_ptr<BIO, BioFree> input(BIO_new_mem_buf(pem.data(), int(pem.size())));
    EVP_PKEY* raw = input ? PEM_read_bio_PrivateKey(input.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!raw)
        return std::unexpected(std::string("not a PEM private key"));
    auto key = std::make_unique<Key>();
    // Ownership is taken before the type check so that the error return below also frees the key.
    key->pkey.reset(raw);
    if (EVP_PKEY_get_base_id(raw) != EVP_PKEY_RSA)
        return std::unexpected(std::string("not an RSA private key"));
    return std::unique_ptr<JwtSigner>(new JwtSigner(std::move(key), std::move(keyId)));
}

std::string JwtSigner::sign(const nlohmann::json& payload) const
{
    const nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", m_keyId}};
    // The signature covers exactly these characters, dot included, so nothing may be serialised
    // again after this point.
    const std::string signingInput = base64UrlEncode(header.dump()) + "." + base64UrlEncode(payload.dump());
    MdContext context(EVP_MD_CTX_new());
    std::size_t length = 0;
    std::string signature;
    // The first EVP_DigestSign has no output buffer and only reports the largest signature size;
    // the second one signs and sets the real length, to which the string is then cut. For a
    // 2048-bit key that is 256 bytes.
    if (context && EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key->pkey.get()) == 1 &&
        EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(signingInput.data()),
                       signingInput.size()) == 1) {
        signature.resize(length);
        if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size()) == 1)
            signature.resize(length);
        else
            signature.clear();
    }
    return signingInput + "." + base64UrlEncode(signature);
}

std::expected<nlohmann::json, std::string> JwtSigner::verify(std::string_view token) const
{
    const auto firstDot = token.find('.');
    // A missing first dot is passed on as npos, so the one test below covers zero dots, one dot
    // and more than two. For "a.b.c" the dots are at 1 and 3, and the payload is the one character
    // from position 2.
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return std::unexpected(std::string("the token does not have three segments"));
    const auto header = base64Decode(token.substr(0, firstDot));
    const auto payload = base64Decode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto signature = base64Decode(token.substr(secondDot + 1));
    if (!header || !payload || !signature)
        return std::unexpected(std::string("the token is not base64url"));
    // The algorithm is fixed: a header naming "none" or "HS256" is refused before the key is used.
    const auto headerJson = nlohmann::json::parse(*header, nullptr, false);
    if (!headerJson.is_object() || headerJson.value("alg", "") != "RS256")
        return std::unexpected(std::string("the token is not signed with RS256"));
    // Verification runs over the token's own text, not over re-encoded JSON, because key order or
    // spacing could differ from what the signer wrote.
    const std::string_view signingInput = token.substr(0, secondDot);
    MdContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key->pkey.get()) != 1 ||
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size()) != 1)
        return std::unexpected(std::string("the token signature does not verify"));
    // Parsed only after the signature has verified. Claims such as exp are returned as they stand,
    // so judging them is left to the caller.
    auto payloadJson = nlohmann::json::parse(*payload, nullptr, false);
    if (!payloadJson.is_object())
        return std::unexpected(std::string("the token payload is not a JSON object"));
    return payloadJson;
}

std::string JwtSigner::publicKeyPem() const
{
    std::string pem = "-----BEGIN PUBLIC KEY-----\n";
    // PEM bodies are broken into lines of 64 characters: 132 characters give lines of 64, 64 and
    // 4.
    for (std::size_t i = 0; i < m_publicKeyBase64.size(); i += 64)
        pem += m_publicKeyBase64.substr(i, 64) + "\n";
    return pem + "-----END PUBLIC KEY-----\n";
}

nlohmann::json JwtSigner::jwk() const
{
    // Only the modulus and the public exponent are read from the key, so no private number enters
    // the result.
    return {{"kty", "RSA"},
            {"use", "sig"},
            {"alg", "RS256"},
            {"kid", m_keyId},
            {"n", base64UrlEncode(bignumBytes(m_key->pkey.get(), OSSL_PKEY_PARAM_RSA_N))},
            {"e", base64UrlEncode(bignumBytes(m_key->pkey.get(), OSSL_PKEY_PARAM_RSA_E))}};
}

} // namespace LocalService
