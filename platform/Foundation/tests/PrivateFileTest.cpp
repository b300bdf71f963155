#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// Two writers of one file at once (two loaders of one picture) each write a temporary of their
// own: every write succeeds, the file holds one writer's bytes whole, and no temporary is left.
TEST(PrivateFileTest, ConcurrentWritesOfOneFileNeverShareATemporary)
{
    TestSupport::TemporaryFolder folder;
    const auto file = folder.path() / "picture.jpg";
    const std::string first(64 * 1024, 'a');
    const std::string second(48 * 1024, 'b');
    std::atomic<int> failures = 0;
    const auto writer = [&](const std::string& bytes) {
        for (int round = 0; round < 100; ++round) {
            failures += PrivateFile::writeAtomically(file, bytes).has_value() ? 0 : 1;
        }
    };
    std::thread one(writer, std::cref(first));
    std::thread two(writer, std::cref(second));
    one.join();
    two.join();
    EXPECT_EQ(failures, 0);
    std::ifstream in(file, std::ios::binary);
    const std::string kept(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(kept == first || kept == second) << kept.size();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(modeOf(file), perms::owner_read | perms::owner_write);
}

} // namespace
} // namespace Foundation
