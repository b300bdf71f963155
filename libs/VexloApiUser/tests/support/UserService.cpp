#include "support/UserService.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include <httplib.h>

#include "Foundation/UserDefaults.h"
#include "VexloApiUser/APIUser.h"
#include "VexloApiUser/TokenHelper.h"

namespace VexloApiUser::testing {

LocalService& userService()
{
    static LocalService& service = []() -> LocalService& {
        auto& shared = LocalService::shared();
        (void)Foundation::UserDefaults::standard()->set(APIUser::identityBaseURLKey, shared.baseUrl() + "/");
        httplib::Client client(shared.baseUrl());
        const auto key = client.Get("/pbpublic.pem");
        if (!key || key->status != 200) {
            throw std::runtime_error("the service's public key could not be read");
        }
        const auto file = std::filesystem::temp_directory_path() /
                          ("vexlo-api-user-service-" + std::to_string(::getpid()) + "-pbpublic.pem");
        std::ofstream(file) << key->body;
        TokenHelper::setPublicKeyFile(file);
        return shared;
    }();
    return service;
}

} // namespace VexloApiUser::testing
