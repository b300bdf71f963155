/*
 * Copies the isLogin() answer of each link that is present into the session's showLogin flag, with
 * no scheduler hop, while the object holds its subscription.
 */
#include "Shell/LoginLinkFollower.h"

#include <optional>

#include "Containers/Deeplinker.h"
#include "VexloAuth/Authentication.h"

namespace VexloShell {

LoginLinkFollower::LoginLinkFollower(VexloContainers::Deeplinker& deeplinker, VexloAuth::Authentication& authentication)
    : m_subscription(deeplinker.link.publisher().sink(
          [&authentication](const std::optional<VexloContainers::Deeplinker::Deeplink>& link) {
              if (link) {
                  authentication.showLogin.set(link->isLogin());
              }
          }))
{}

} // namespace VexloShell
