#pragma once

#include <memory>

#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/AuthViewModel.h"
#include "VexloAuthScreens/AuthScreenModel.h"
#include "VexloAuthScreens/VexloAuthScreensExport.h"

namespace VexloAuth {

class Authentication;

/// Builds the sign-in screens' view models over the authentication container: each call a new
/// object graph that the caller owns. The intro video is the program's: it hands the entry
/// screen its video view (the screen's `introVideo` component).
/// Thread contract: main thread. `container` and `authentication` must outlive what it builds.
class VEXLOAUTHSCREENS_EXPORT SignInViewFactory {
public:
    SignInViewFactory(const AuthContainer& container, Authentication& authentication)
        : m_container(&container), m_authentication(&authentication)
    {}

    /// The entry screen's model over a new `AuthViewModel` and a new registration service.
    std::unique_ptr<AuthScreenModel> makeAnAuthView() const
    {
        return std::make_unique<AuthScreenModel>(resolveAuthViewModel(), *m_authentication,
                                                 m_container->resolveRegisterService());
    }
    std::unique_ptr<AuthViewModel> resolveAuthViewModel() const
    {
        return std::make_unique<AuthViewModel>(*m_container);
    }

private:
    const AuthContainer* m_container;
    Authentication* m_authentication;
};

} // namespace VexloAuth
