/*
 * Prepares the process's shared local service for tests on first use: it stores the service's
 * address as the identity base URL, downloads the public key and installs it for the verifier.
 * Later calls return the same service.
 */
#include "support/UserService.h"

#include <stdexcept>

#include <httplib.h>

#include "Foundation/UserDefaults.h"
#include "VexloApiUser/APIUser.h"
#include "support/KeyFile.h"

namespace VexloApiUser::testing {

LocalService& userService()
{
    // If the lambda throws, the static stays uninitialized and the next call repeats the whole
    // setup.
    static LocalService& service = []() -> LocalService& {
        auto& shared = LocalService::shared();
        (void)Foundation::UserDefaults::standard()->set(APIUser::identityBaseURLKey, shared.baseUrl() + "/");
        httplib::Client client(shared.baseUrl());
        const auto key = client.Get("/pbpublic.pem");
        if (!key || key->status != 200) {
            throw std::runtime_error("the service's public key could not be read");
        }
        installKeyFile("service", key->body);
        return shared;
    }();
    return service;
}

} // namespace VexloApiUser::testing
