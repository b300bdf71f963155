#pragma once

#include "Reactive/AnyCancellable.h"

namespace VexloAuth {
class Authentication;
}
namespace VexloContainers {
class Deeplinker;
}

namespace VexloShell {

/// Points the sign-in screens at a link: a login link opens the login form, any other link
/// leaves it for the entry screen; no link (the deep linker's first value) changes nothing.
/// Thread contract: the main thread; the deep linker and the session must outlive it.
class LoginLinkFollower {
public:
    LoginLinkFollower(VexloContainers::Deeplinker& deeplinker, VexloAuth::Authentication& authentication);

private:
    Reactive::AnyCancellable m_subscription;
};

} // namespace VexloShell
