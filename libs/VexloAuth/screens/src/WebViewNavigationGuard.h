#pragma once

#include <QtQml/qqmlregistration.h>

#include "VexloWebAuthSession/NavigationGuard.h"

namespace VexloAuth {

/// The web session's navigation guard as the sign-in screens' browser views declare it
/// (`NavigationGuard { page: ... }`).
/// Thread contract: main thread.
class WebViewNavigationGuard : public VexloWebAuthSession::NavigationGuard {
    Q_OBJECT
    QML_NAMED_ELEMENT(NavigationGuard)
public:
    using VexloWebAuthSession::NavigationGuard::NavigationGuard;
};

} // namespace VexloAuth
