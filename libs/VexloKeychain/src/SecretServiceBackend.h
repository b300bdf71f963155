#pragma once

#include <memory>

#include "VexloKeychain/KeychainBackend.h"

namespace VexloKeychain {

/// The freedesktop Secret Service (gnome-keyring, KeePassXC...) through libsecret; items go to
/// the default collection under this program's schema. None when libsecret cannot be used.
std::unique_ptr<KeychainBackend> makeSecretServiceBackend();

} // namespace VexloKeychain
