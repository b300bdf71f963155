/*
 * Gives a test its own empty folder under the system's temporary path and deletes it with its
 * contents afterwards.
 */
#include "TestSupport/TemporaryFolder.h"

#include <atomic>
#include <random>
#include <system_error>
#include <unistd.h>

namespace TestSupport {

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    // Separates folders of one process that share a prefix; atomic, so threads may create them at
    // once.
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    m_path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(counter++) + "-" + std::to_string(entropy()));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace TestSupport
