#pragma once

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "VexloApiUser/TokenHelper.h"

namespace VexloApiUser::testing {

/// Removes the key files of test processes that have ended without removing their own (killed
/// by a time-out, crashed): "<folder>/vexlo-api-user-[<name>-]<pid>-pbpublic.pem" whose process
/// no longer runs. Files of running processes, this one's included, stay.
inline void removeStaleKeyFiles(const std::filesystem::path& folder = std::filesystem::temp_directory_path())
{
    constexpr std::string_view prefix = "vexlo-api-user-";
    constexpr std::string_view suffix = "-pbpublic.pem";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size()) {
            continue;
        }
        const std::string_view middle =
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const std::string_view digits = middle.substr(middle.rfind('-') + 1);
        pid_t pid = 0;
        const auto [end, parsed] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (parsed != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
            continue;
        }
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

/// Writes `key` to "<temp>/vexlo-api-user-<name>-<pid>-pbpublic.pem" and makes it the verifier's
/// key file (before the first signature check). The file goes when the process ends; the files
/// of earlier runs that could not remove theirs go now. One call per process and name.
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
    removeStaleKeyFiles();
    static Installed installed{std::filesystem::temp_directory_path() /
                               ("vexlo-api-user-" + name + "-" + std::to_string(::getpid()) + "-pbpublic.pem")};
    std::ofstream(installed.file) << key;
    TokenHelper::setPublicKeyFile(installed.file);
}

} // namespace VexloApiUser::testing
