#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

/// A fresh, empty folder under the system's temporary folder, removed with everything in it.
/// Its name holds `prefix`, the process id and a random part, so parallel tests never share one.
/// Thread contract: one owner; `path()` may be read from any thread.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "vexlo-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace TestSupport
