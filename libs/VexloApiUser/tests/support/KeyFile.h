#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "VexloApiUser/TokenHelper.h"

namespace VexloApiUser::testing {

/// Writes `key` to "<temp>/vexlo-api-user-<name>-<pid>-pbpublic.pem" and makes it the verifier's
/// key file (before the first signature check). The file goes when the process ends, so no run
/// leaves one behind. One call per process and name.
inline void installKeyFile(const std::string& name, const std::string& key)
{
    struct Installed {
        std::filesystem::path file;
        ~Installed()
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    };
    static Installed installed{std::filesystem::temp_directory_path() /
                               ("vexlo-api-user-" + name + "-" + std::to_string(::getpid()) + "-pbpublic.pem")};
    std::ofstream(installed.file) << key;
    TokenHelper::setPublicKeyFile(installed.file);
}

} // namespace VexloApiUser::testing
