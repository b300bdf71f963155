/*
 * Turns a keychain status into a fixed English sentence, which KeychainStorage puts between the
 * operation's name and the backend's detail when it logs a failure.
 */
#include "VexloKeychain/KeychainStatus.h"

namespace VexloKeychain {

std::string statusMessage(KeychainStatus status)
{
    switch (status) {
    case KeychainStatus::success:
        return "No error.";
    case KeychainStatus::unimplemented:
        return "Function or operation not implemented.";
    case KeychainStatus::param:
        return "One or more parameters passed to a function were not valid.";
    case KeychainStatus::allocate:
        return "Failed to allocate memory.";
    case KeychainStatus::notAvailable:
        return "No keychain is available.";
    case KeychainStatus::authFailed:
        return "The user name or passphrase you entered is not correct.";
    case KeychainStatus::duplicateItem:
        return "The specified item already exists in the keychain.";
    case KeychainStatus::itemNotFound:
        return "The specified item could not be found in the keychain.";
    case KeychainStatus::interactionNotAllowed:
        return "User interaction is not allowed.";
    case KeychainStatus::decode:
        return "Unable to decode the provided data.";
    }
    // Reached by a value that none of the cases names, such as one cast from a raw number; the
    // caller then gets an empty string.
    return {};
}

} // namespace VexloKeychain
