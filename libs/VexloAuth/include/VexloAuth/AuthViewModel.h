#pragma once

#include <functional>
#include <string>

#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

class AuthContainer;

/// The entry screen's one question: is a password stored for the remembered user name?
/// Thread contract: main thread; the completion runs on the main queue. `container` must outlive it.
class VEXLOAUTH_EXPORT AuthViewModel {
public:
    explicit AuthViewModel(const AuthContainer& container) : m_container(&container) {}

    void existPassword(const std::string& username, std::function<void(bool)> completion) const;

    const AuthContainer& container() const { return *m_container; }

private:
    const AuthContainer* m_container;
};

} // namespace VexloAuth
