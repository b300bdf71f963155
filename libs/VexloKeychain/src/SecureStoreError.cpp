/*
 * Gives a keychain failure its text: the conversion kinds have fixed wording, an unhandled error
 * carries its own message.
 */
#include "VexloKeychain/SecureStoreError.h"

namespace VexloKeychain {

std::string SecureStoreError::errorDescription() const
{
    switch (kind) {
    case Case::unhandledError:
        return message;
    case Case::string2DataConversionError:
        return "String to Data conversion error";
    case Case::data2StringConversionError:
        return "Data to String conversion error";
    }
    return message;
}

SecureStoreError SecureStoreError::refused(KeychainStatus status)
{
    auto message = statusMessage(status);
    // An empty status text would leave the error blank, so a fixed phrase replaces it.
    return unhandledError(message.empty() ? std::string("Unhandled Error") : std::move(message));
}

} // namespace VexloKeychain
