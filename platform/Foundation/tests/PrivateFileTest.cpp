#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Foundation/PrivateFile.h"
#include "TestSupport/TemporaryFolder.h"

namespace Foundation {
namespace {

using std::filesystem::perms;

perms modeOf(const std::filesystem::path& path)
{
    return std::filesystem::status(path).permissions() & perms::all;
}

// Whether another process can take a write lock on the file's first byte.
bool lockableElsewhere(const std::filesystem::path& file)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int descriptor = ::open(file.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        ::_exit(descriptor >= 0 && ::fcntl(descriptor, F_SETLK, &lock) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A database's connections hold POSIX locks on its files, and closing any descriptor of a file
// drops every such lock the process holds on it: making an existing file private must not open
// it, or another process could take the store from under a reader.
TEST(PrivateFileTest, AnExistingFileIsNarrowedWithoutDroppingTheLocksHeldOnIt)
{
    const TestSupport::TemporaryFolder folder;
    const auto file = folder.path() / "store.sqlite";
    std::ofstream(file) << "data";
    std::filesystem::permissions(file, perms(0644));
    const int held = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
    ASSERT_FALSE(lockableElsewhere(file));

    ASSERT_TRUE(PrivateFile::makeFile(file));
    ASSERT_TRUE(PrivateFile::narrowIfPresent(file));
    EXPECT_EQ(modeOf(file), perms::owner_read | perms::owner_write);
    EXPECT_FALSE(lockableElsewhere(file)) << "the lock was dropped";
    ::close(held);

    EXPECT_TRUE(PrivateFile::narrowIfPresent(folder.path() / "missing"));
    std::filesystem::create_symlink(file, folder.path() / "link");
    EXPECT_FALSE(PrivateFile::narrowIfPresent(folder.path() / "link")) << "a link is not followed";
}

} // namespace
} // namespace Foundation
