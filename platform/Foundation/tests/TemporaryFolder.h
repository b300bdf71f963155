/*
 * Gives a test its own directory for the lifetime of one object: the constructor creates it under
 * a random name and the destructor deletes it.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace Foundation::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device device;
        m_path = std::filesystem::temp_directory_path() / ("foundation-test-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder() {
        // With an error_code, file errors are not thrown; an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the same folder a second time.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace Foundation::testing
