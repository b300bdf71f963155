// The store's log goes back into the database file on the checkpointer's thread, not inside the
// commit that lets it grow past its threshold.

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "SqliteConnection.h"
#include "WalCheckpointer.h"
#include "support/StoreFixture.h"

namespace VexloContainer::detail {
namespace {

using namespace std::chrono_literals;

TEST(WalCheckpointerTest, ALargeCommitIsCopiedIntoTheFileByTheCheckpointerThread)
{
    testing::TemporaryFolder folder;
    const auto file = folder.path() / "store.sqlite";
    auto writer = SqliteConnection::open(file);
    ASSERT_TRUE(writer.has_value());
    ASSERT_TRUE((*writer)->execute("PRAGMA journal_mode = WAL; CREATE TABLE data (bytes BLOB)").has_value());
    auto checkpointer = WalCheckpointer::open(file);
    ASSERT_TRUE(checkpointer.has_value());
    (*checkpointer)->install(**writer);

    ASSERT_TRUE((*writer)->execute("INSERT INTO data VALUES (zeroblob(1000))").has_value());
    const auto before = (*checkpointer)->completed();
    // About 1,500 pages of 4 KB: past the threshold, so the commit asks for a checkpoint.
    ASSERT_TRUE((*writer)->execute("INSERT INTO data VALUES (randomblob(6000000))").has_value());
    ASSERT_TRUE((*checkpointer)->waitUntilCompleted(before, 20s));
    // The writer's own automatic checkpoint is replaced, so only the thread can have put the
    // pages into the database file.
    EXPECT_GE(std::filesystem::file_size(file), 6000000U);

    WalCheckpointer::uninstall(**writer);
    checkpointer->reset();
    EXPECT_TRUE((*writer)->execute("INSERT INTO data VALUES (randomblob(6000000))").has_value())
        << "commits go on after the checkpointer is gone";
}

} // namespace
} // namespace VexloContainer::detail
