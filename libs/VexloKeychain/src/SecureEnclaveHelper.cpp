/*
 * Encrypts text for a P-256 key held in the keychain storage, and decrypts it again, using OpenSSL
 * in software. encrypt agrees a secret between a new ephemeral key and the stored key, hashes it
 * into an AES key and IV, and emits the ephemeral public point, the AES-128-GCM cipher text and
 * the tag. decryptedData cuts these parts out by position and repeats the derivation from the
 * private side. Both depend on the same stored key: encrypt can create it, decryptedData cannot,
 * and once deletePrivateKey has removed it the earlier cipher texts no longer open.
 */
#include "VexloKeychain/SecureEnclaveHelper.h"

#include <array>
#include <memory>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/x509.h>

#include "Utf8Text.h"
#include "VexloKeychain/KeychainStorage.h"

namespace VexloKeychain {

namespace {

// One format byte and two 32-byte coordinates: 1 + 32 + 32 = 65.
constexpr std::size_t publicKeySize = 65; // uncompressed P-256 point
constexpr std::size_t tagSize = 16;
// Key and IV together take 16 + 16 = 32 bytes, exactly one SHA-256 digest, which is why
// deriveKeyAndIv needs a single block.
constexpr std::size_t aesKeySize = 16;
constexpr std::size_t ivSize = 16;

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// Appends the oldest error in OpenSSL's queue, if there is one, then empties the queue so that
// leftovers of this failure are not reported with a later one.
SecureEnclaveError cryptoError(std::string_view what)
{
    std::string message(what);
    if (const auto code = ERR_get_error(); code != 0) {
        std::array<char, 256> text{};
        ERR_error_string_n(code, text.data(), text.size());
        message += ": ";
        message += text.data();
    }
    ERR_clear_error();
    return SecureEnclaveError{std::move(message)};
}

// Finding, storing and removing the key share these attributes. Changing them would leave an
// already stored key out of reach.
Attributes keyQuery()
{
    return Attributes{{"tag", std::string(SecureEnclaveHelper::keyTag)}};
}

Pkey generateKey()
{
    // Null when OpenSSL fails; callers have to test the result before using it.
    return Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

// The length check holds the export to the 65-byte form, because the cipher text layout and the
// key derivation both count on that size.
std::optional<Bytes> publicPoint(EVP_PKEY* key)
{
    Bytes point(publicKeySize);
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point.data(), point.size(), &length) !=
            1 ||
        length != publicKeySize) {
        return std::nullopt;
    }
    return point;
}

// Reads publicKeySize bytes from `point`, so the caller must have that many. Returns null when
// OpenSSL rejects them, for instance because they are no point on the curve.
Pkey publicKeyFromPoint(const std::uint8_t* point)
{
    // The parameters borrow `point` without copying it, and a length of 0 makes OpenSSL measure
    // the group name itself. "prime256v1" is the same curve that generateKey calls "P-256".
    std::array<OSSL_PARAM, 3> params = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>("prime256v1"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<std::uint8_t*>(point), publicKeySize),
        OSSL_PARAM_construct_end(),
    };
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.data()) != 1) {
        return nullptr;
    }
    return Pkey(key);
}

// Own private key and peer public key give the same secret as the pair with the roles swapped,
// which is how decryptedData arrives at the value encrypt used.
std::optional<Bytes> sharedSecret(EVP_PKEY* own, EVP_PKEY* peer)
{
    PkeyCtx ctx(EVP_PKEY_CTX_new(own, nullptr));
    std::size_t length = 0;
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer) != 1 ||
        EVP_PKEY_derive(ctx.get(), nullptr, &length) != 1) {
        return std::nullopt;
    }
    // The first derive call, with a null buffer, only reported the size to allocate; the second
    // fills the buffer and sets the actual length.
    Bytes secret(length);
    if (EVP_PKEY_derive(ctx.get(), secret.data(), &length) != 1) {
        return std::nullopt;
    }
    secret.resize(length);
    return secret;
}

// ANSI X9.63 KDF with SHA-256, one block: SHA-256(Z || 00000001 || ephemeral public key).
std::optional<std::array<std::uint8_t, 32>> deriveKeyAndIv(Bytes& secret, const std::uint8_t* ephemeralPoint)
{
    // Bytes 0 to 15 of the digest serve as the AES key and bytes 16 to 31 as the IV.
    std::array<std::uint8_t, 32> out{};
    const std::array<std::uint8_t, 4> counter{0, 0, 0, 1};
    MdCtx md(EVP_MD_CTX_new());
    unsigned int length = 0;
    const bool ok = md && EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(md.get(), secret.data(), secret.size()) == 1 &&
                    EVP_DigestUpdate(md.get(), counter.data(), counter.size()) == 1 &&
                    EVP_DigestUpdate(md.get(), ephemeralPoint, publicKeySize) == 1 &&
                    EVP_DigestFinal_ex(md.get(), out.data(), &length) == 1;
    // Wiped before `ok` is tested, so a failed derivation clears the secret too. The caller's
    // buffer holds zeros from here on, hence the non-const reference.
    OPENSSL_cleanse(secret.data(), secret.size());
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

// Has three outcomes: a key, an empty Pkey when nothing is stored under the tag, and an error when
// the stored bytes do not decode. Callers must test both the expected and the pointer inside it.
std::expected<Pkey, SecureManagerError> loadPrivateKey(KeychainStorage& storage)
{
    auto found = storage.find(ItemClass::key, keyQuery());
    if (found.empty()) {
        return Pkey();
    }
    const auto& der = found.front().value;
    // d2i_AutoPrivateKey advances the pointer it is given, so it gets a separate cursor.
    const unsigned char* cursor = der.data();
    Pkey key(d2i_AutoPrivateKey(nullptr, &cursor, static_cast<long>(der.size())));
    // Done before the key is tested, so the encoded bytes are wiped whether or not they decoded.
    OPENSSL_cleanse(found.front().value.data(), found.front().value.size());
    if (!key) {
        return std::unexpected(
            SecureManagerError(SecureStoreError::unhandledError(statusMessage(KeychainStatus::decode))));
    }
    return key;
}

std::expected<void, SecureManagerError> storePrivateKey(KeychainStorage& storage, EVP_PKEY* key)
{
    unsigned char* der = nullptr;
    // With `der` null, OpenSSL allocates the buffer itself, and this function has to free it.
    const int length = i2d_PrivateKey(key, &der);
    if (length <= 0) {
        return std::unexpected(SecureManagerError(cryptoError("private key encoding failed")));
    }
    Bytes value(der, der + length);
    // Overwrites the encoded private key before giving the memory back, which a plain free would
    // not do.
    OPENSSL_clear_free(der, static_cast<std::size_t>(length));
    if (auto stored = storage.store(KeychainItem{ItemClass::key, keyQuery(), std::move(value)}); !stored) {
        return std::unexpected(SecureManagerError(SecureStoreError::refused(stored.error().status)));
    }
    return {};
}

// The stored key, or a new one stored now.
std::expected<Pkey, SecureManagerError> privateKeyForEncryption(KeychainStorage& storage)
{
    auto loaded = loadPrivateKey(storage);
    if (loaded && *loaded) {
        return std::move(*loaded);
    }
    Pkey created = generateKey();
    if (!created) {
        return std::unexpected(SecureManagerError(cryptoError("key creation failed")));
    }
    // The new key is handed out only after it has been stored; text encrypted for a key that was
    // not kept could not be decrypted later.
    if (auto stored = storePrivateKey(storage, created.get()); !stored) {
        return std::unexpected(stored.error());
    }
    return created;
}

} // namespace

std::optional<AccessControl> SecureEnclaveHelper::accessControl()
{
    return AccessControl{AccessControl::Accessibility::afterFirstUnlock, AccessControl::privateKeyUsage |
                                                                             AccessControl::biometryCurrentSet |
                                                                             AccessControl::userPresence};
}

std::expected<std::optional<Bytes>, SecureManagerError>
SecureEnclaveHelper::encrypt(KeychainStorage& storage, std::string_view text,
                             const std::optional<AccessControl>& /*accessControl*/)
{
    auto recipient = privateKeyForEncryption(storage);
    if (!recipient) {
        return std::unexpected(recipient.error());
    }
    // A new key pair for each message yields a new AES key and IV, so the IV need not be sent
    // along: the receiver derives it again.
    Pkey ephemeral = generateKey();
    if (!ephemeral) {
        return std::unexpected(SecureManagerError(cryptoError("ephemeral key creation failed")));
    }
    const auto ephemeralPoint = publicPoint(ephemeral.get());
    const auto recipientPoint = publicPoint(recipient->get());
    if (!ephemeralPoint || !recipientPoint) {
        return std::unexpected(SecureManagerError(cryptoError("public key export failed")));
    }
    // The agreement needs just the public half of the recipient's key, so the exported point is
    // imported as a key of its own.
    Pkey recipientPublic = publicKeyFromPoint(recipientPoint->data());
    auto secret = recipientPublic ? sharedSecret(ephemeral.get(), recipientPublic.get()) : std::nullopt;
    if (!secret) {
        return std::unexpected(SecureManagerError(cryptoError("key agreement failed")));
    }
    auto keyAndIv = deriveKeyAndIv(*secret, ephemeralPoint->data());
    if (!keyAndIv) {
        return std::unexpected(SecureManagerError(cryptoError("key derivation failed")));
    }

    // The layout is the point at 0, the cipher text at 65 and the tag in the last 16 bytes. GCM
    // keeps the text's length, so 10 bytes of text give 65 + 10 + 16 = 91.
    Bytes out = *ephemeralPoint;
    out.resize(publicKeySize + text.size() + tagSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalLength = 0;
    // The order is fixed: choose the cipher, set the IV length (16 instead of GCM's default 12),
    // then load key and IV. The tag exists only after the final call, so it is fetched last.
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(ivSize), nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, keyAndIv->data(), keyAndIv->data() + aesKeySize) == 1 &&
        EVP_EncryptUpdate(ctx.get(), out.data() + publicKeySize, &written,
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), out.data() + publicKeySize + written, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                            out.data() + publicKeySize + text.size()) == 1;
    OPENSSL_cleanse(keyAndIv->data(), keyAndIv->size());
    if (!ok) {
        return std::unexpected(SecureManagerError(cryptoError("encryption failed")));
    }
    return std::optional<Bytes>(std::move(out));
}

// An empty optional means that no private key is stored; it is kept apart from the error returned
// for a damaged key or cipher text.
std::expected<std::optional<std::string>, SecureManagerError>
SecureEnclaveHelper::decryptedData(KeychainStorage& storage, const Bytes& cipherTextData)
{
    auto key = loadPrivateKey(storage);
    if (!key) {
        return std::unexpected(key.error());
    }
    if (!*key) {
        return std::optional<std::string>();
    }
    // The minimum is 65 + 16 = 81 bytes, the size of an encrypted empty text. The check also keeps
    // the fixed-offset reads in bounds and the subtraction for bodySize from wrapping around.
    if (cipherTextData.size() < publicKeySize + tagSize) {
        return std::unexpected(SecureManagerError(SecureEnclaveError{"cipher text too short"}));
    }
    Pkey ephemeral = publicKeyFromPoint(cipherTextData.data());
    auto secret = ephemeral ? sharedSecret(key->get(), ephemeral.get()) : std::nullopt;
    if (!secret) {
        return std::unexpected(SecureManagerError(cryptoError("key agreement failed")));
    }
    auto keyAndIv = deriveKeyAndIv(*secret, cipherTextData.data());
    if (!keyAndIv) {
        return std::unexpected(SecureManagerError(cryptoError("key derivation failed")));
    }
    const std::size_t bodySize = cipherTextData.size() - publicKeySize - tagSize;
    // The extra byte provides a real buffer even when the body is empty; the resize after
    // decryption drops it. For 91 bytes of input the body is 10 and the buffer 11.
    Bytes plain(bodySize + 1);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalLength = 0;
    // Copied because EVP_CIPHER_CTX_ctrl takes a non-const pointer, while the input is const.
    Bytes tag(cipherTextData.end() - static_cast<std::ptrdiff_t>(tagSize), cipherTextData.end());
    // The expected tag must be set before the final call, which compares it. Until that call
    // succeeds, the bytes in `plain` are unauthenticated.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(ivSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, keyAndIv->data(), keyAndIv->data() + aesKeySize) == 1 &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &written, cipherTextData.data() + publicKeySize,
                          static_cast<int>(bodySize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &finalLength) == 1;
    OPENSSL_cleanse(keyAndIv->data(), keyAndIv->size());
    if (!ok) {
        // A wrong tag shows up only after the body has been decrypted, so the rejected output is
        // wiped and not returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::unexpected(SecureManagerError(cryptoError("decryption failed")));
    }
    plain.resize(static_cast<std::size_t>(written + finalLength));
    auto text = detail::utf8Lossy(plain);
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::optional<std::string>(std::move(text));
}

// The next encrypt creates a different key, so cipher texts made for the removed one stay
// unreadable.
std::expected<void, SecureManagerError> SecureEnclaveHelper::deletePrivateKey(KeychainStorage& storage)
{
    if (auto removed = storage.remove(ItemClass::key, keyQuery()); !removed) {
        return std::unexpected(SecureManagerError(SecureStoreError::refused(removed.error().status)));
    }
    return {};
}

} // namespace VexloKeychain
