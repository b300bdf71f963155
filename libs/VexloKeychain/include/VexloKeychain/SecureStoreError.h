#pragma once

#include <string>
#include <variant>

#include "VexloKeychain/KeychainStatus.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// Failures of the keychain store.
/// Thread contract: a value type; any thread.
struct VEXLOKEYCHAIN_EXPORT SecureStoreError {
    enum class Case {
        unhandledError,             ///< the keychain refused; `message` says why
        string2DataConversionError, ///< a text had no byte form
        data2StringConversionError, ///< a result had no bytes, or they were no text
    };

    Case kind = Case::unhandledError;
    std::string message; ///< for `unhandledError`

    static SecureStoreError unhandledError(std::string message) { return {Case::unhandledError, std::move(message)}; }
    /// `unhandledError` with the keychain's message for a failing status, or "Unhandled Error"
    /// when the status has none.
    static SecureStoreError refused(KeychainStatus status);
    static SecureStoreError string2DataConversionError() { return {Case::string2DataConversionError, {}}; }
    static SecureStoreError data2StringConversionError() { return {Case::data2StringConversionError, {}}; }

    /// The message (a localisation key or the text itself) or the conversion's fixed key.
    std::string errorDescription() const;

    friend bool operator==(const SecureStoreError&, const SecureStoreError&) = default;
};

/// A failure of the key and encryption operations, in the crypto library's words.
struct VEXLOKEYCHAIN_EXPORT SecureEnclaveError {
    std::string message;
    friend bool operator==(const SecureEnclaveError&, const SecureEnclaveError&) = default;
};

/// What the secure manager's fallible operations report.
using SecureManagerError = std::variant<SecureStoreError, SecureEnclaveError>;

} // namespace VexloKeychain
