/*
 * Exercises UserDefaults as a key-value store kept in one JSON file per suite, and as a store held
 * in memory. File tests work in a TemporaryFolder, and many write through one instance and read
 * through a freshly opened one, so that a value must really have reached the disk. They cover
 * concurrent writers, recovery from unreadable content, failed writes and file permissions. The
 * umask, the environment and the standard suite belong to the whole process, so the tests that
 * change them set them back at the end.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "TestSupport/TemporaryFolder.h"

namespace Foundation {
namespace {

using TestSupport::TemporaryFolder;

// Returns the whole content as text. A file that cannot be opened gives an empty string, not an
// error.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's content directly, without going through UserDefaults, to play the part of
// another program. The stream is flushed and closed on return, so the text is in place for the
// next read.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// One value of each kind, chosen where plain JSON would lose something: infinity has no JSON
// literal, bytes have no JSON type, and -9007199254740993 is one beyond 2^53 in size, so a detour
// through double would change it. The "lookalike" dictionaries use the keys "$data" and
// "$dictionary" themselves and must come back as dictionaries, not be mistaken for the file's own
// markers.
DefaultsValue::Dictionary sampleValues()
{
    return {
        {"text", DefaultsValue("CRASH")},
        {"unicode", DefaultsValue("Mar\xC3\xAD"
                                  "a \xF0\x9F\x9A\xB4")},
        {"integer", DefaultsValue(std::int64_t{-9007199254740993})},
        {"real", DefaultsValue(72.5)},
        {"wholeReal", DefaultsValue(2.0)},
        {"infinite", DefaultsValue(-HUGE_VAL)},
        {"yes", DefaultsValue(true)},
        {"no", DefaultsValue(false)},
        {"bytes", DefaultsValue(DefaultsValue::Data{0x00, 0xFF, 0x10, 0x7F})},
        {"emptyBytes", DefaultsValue(DefaultsValue::Data{})},
        {"array", DefaultsValue(DefaultsValue::Array{DefaultsValue(1), DefaultsValue("two"), DefaultsValue(false)})},
        {"dictionary", DefaultsValue(DefaultsValue::Dictionary{{"fileVersion", DefaultsValue(2)},
                                                               {"nested", DefaultsValue(DefaultsValue::Array{})}})},
        {"lookalike", DefaultsValue(DefaultsValue::Dictionary{{"$data", DefaultsValue("not bytes")}})},
        {"lookalike2",
         DefaultsValue(DefaultsValue::Dictionary{{"$dictionary", DefaultsValue(DefaultsValue::Dictionary{})}})},
    };
}

// The reader is opened after the writes and shares only the file with the writer, so equality
// proves that the kinds and values survive storage. The text searched for is the sample's four
// bytes: 00 FF 10 gives "AP8Q", and the remaining 7F gives "fw==".
TEST(UserDefaultsTest, EveryKindRoundTripsThroughTheFileIntoASecondInstance)
{
    const TemporaryFolder folder;
    const auto writer = UserDefaults::open("settings", folder.path()).value();
    for (const auto& [key, value] : sampleValues()) {
        ASSERT_TRUE(writer->set(key, value).has_value()) << key;
    }
    const auto reader = UserDefaults::open("settings", folder.path()).value();
    EXPECT_EQ(reader->dictionaryRepresentation(), sampleValues());
    EXPECT_EQ(writer->file(), folder.path() / "settings.json");
    // Data is stored as base64 text in the file.
    EXPECT_NE(readFile(folder.path() / "settings.json").find("\"AP8Qfw==\""), std::string::npos);
}

TEST(UserDefaultsTest, TheSettingsAndTheirFolderAreTheRidersAlone)
{
    // Under umask 022 new folders would normally get 755 and new files 644, so the 700 and 600
    // expected below must come from UserDefaults itself. The call returns the old mask, which is
    // kept for restoring.
    const mode_t umaskBefore = ::umask(022);
    const TemporaryFolder folder;
    const auto settingsFolder = folder.path() / "config" / "vexlo";
    const auto defaults = UserDefaults::open("standard", settingsFolder).value();
    ASSERT_TRUE(defaults->set("showConnect", false).has_value());
    using std::filesystem::perms;
    // The mask leaves only the read, write and execute bits, so special bits on the folder do not
    // disturb the comparison.
    const auto modeOf = [](const auto& path) { return std::filesystem::status(path).permissions() & perms::all; };
    EXPECT_EQ(modeOf(settingsFolder), perms::owner_all);
    EXPECT_EQ(modeOf(settingsFolder / "standard.json"), perms::owner_read | perms::owner_write);
    ::umask(umaskBefore);
}

// Both instances are opened before anything is written, so each has to pick up the other's later
// changes. A set that wrote back only its own view of the values would drop the other's key.
TEST(UserDefaultsTest, TwoInstancesOnOneFileSeeEachOthersChangesAndLoseNone)
{
    const TemporaryFolder folder;
    const auto first = UserDefaults::open("standard", folder.path()).value();
    const auto second = UserDefaults::open("standard", folder.path()).value();
    ASSERT_TRUE(first->set("k_BASE_URL", "https://api.example.com/").has_value());
    ASSERT_TRUE(second->set("showConnect", false).has_value());
    EXPECT_EQ(second->string("k_BASE_URL"), "https://api.example.com/");
    // Compares a std::expected with false, which holds only if a value is present and is false; an
    // absent key would not pass.
    EXPECT_EQ(first->boolean("showConnect"), false);
    ASSERT_TRUE(first->removeObject("k_BASE_URL").has_value());
    EXPECT_EQ(second->string("k_BASE_URL"), std::unexpected(DefaultsReadError::absent));
    EXPECT_EQ(second->boolean("showConnect"), false);
}

// Each thread opens its own instance, so the instances must coordinate through the shared file.
// Keys such as "key2_7" never collide, and 4 threads with 10 keys each must leave 40; a lost
// update would show as a smaller count.
TEST(UserDefaultsTest, WritersOnManyThreadsKeepEveryKey)
{
    const TemporaryFolder folder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. The folder is
        // captured by reference and outlives them, since they are joined before it is destroyed.
        threads.emplace_back([&folder, t] {
            const auto defaults = UserDefaults::open("shared", folder.path()).value();
            for (int i = 0; i < 10; ++i) {
                ASSERT_TRUE(defaults->set("key" + std::to_string(t) + "_" + std::to_string(i), i).has_value());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(UserDefaults::open("shared", folder.path()).value()->dictionaryRepresentation().size(), 40U);
}

// The same promise as for threads, but between processes, where a lock held only in memory would
// not help. Parent and child write 20 keys each under their own prefix, so 40 must remain.
TEST(UserDefaultsTest, TwoProcessesWritingOneSuiteLoseNoKey)
{
    const TemporaryFolder folder;
    // Reports failure through its result because a child process cannot pass a failed check to the
    // parent's test run; its exit code carries the answer instead.
    const auto write = [&folder](const std::string& prefix) {
        const auto defaults = UserDefaults::open("standard", folder.path()).value();
        for (int i = 0; i < 20; ++i) {
            if (!defaults->set(prefix + std::to_string(i), i)) {
                return false;
            }
        }
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running destructors, so its copy of the folder object does not
    // delete the directory the parent still uses, and the child does not go on to run the
    // remaining tests.
    if (child == 0) {
        ::_exit(write("child") ? 0 : 1);
    }
    EXPECT_TRUE(write("parent"));
    int status = 0;
    // Waiting comes before the count, since the child may still be writing when the parent is
    // done.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto reader = UserDefaults::open("standard", folder.path()).value();
    EXPECT_EQ(reader->dictionaryRepresentation().size(), 40U);
    EXPECT_EQ(reader->integer("child19"), 19);
}

// Sets out which conversions a typed read allows. A boolean reads as an integer and 1 reads as
// true, but 2 is no boolean. A real reads as an integer only if it is whole and fits: 3.0 gives 3,
// whereas 3.5 and 1e300 are the wrong type. Text is not converted to any other kind.
TEST(UserDefaultsTest, TypedReadsTellAbsentFromWrongType)
{
    const auto defaults = UserDefaults::makeInMemory();
    ASSERT_TRUE(defaults->set("text", "OK").has_value());
    ASSERT_TRUE(defaults->set("flag", true).has_value());
    ASSERT_TRUE(defaults->set("one", 1).has_value());
    ASSERT_TRUE(defaults->set("two", 2).has_value());
    ASSERT_TRUE(defaults->set("whole", 3.0).has_value());
    ASSERT_TRUE(defaults->set("half", 3.5).has_value());
    ASSERT_TRUE(defaults->set("huge", 1e300).has_value());

    const auto absent = std::unexpected(DefaultsReadError::absent);
    const auto wrong = std::unexpected(DefaultsReadError::wrongType);
    EXPECT_EQ(defaults->string("missing"), absent);
    EXPECT_EQ(defaults->boolean("missing"), absent);
    EXPECT_EQ(defaults->integer("missing"), absent);
    EXPECT_FALSE(defaults->object("missing").has_value());

    EXPECT_EQ(defaults->string("text"), "OK");
    EXPECT_EQ(defaults->string("flag"), wrong);
    EXPECT_EQ(defaults->boolean("text"), wrong);
    EXPECT_EQ(defaults->boolean("flag"), true);
    EXPECT_EQ(defaults->boolean("one"), true);
    EXPECT_EQ(defaults->boolean("two"), wrong);
    EXPECT_EQ(defaults->integer("flag"), 1);
    EXPECT_EQ(defaults->integer("whole"), 3);
    EXPECT_EQ(defaults->integer("half"), wrong);
    EXPECT_EQ(defaults->integer("huge"), wrong);
    EXPECT_EQ(defaults->real("two"), 2.0);
    EXPECT_EQ(defaults->real("text"), wrong);
    EXPECT_EQ(defaults->data("text"), wrong);
    EXPECT_EQ(defaults->array("text"), wrong);
    EXPECT_EQ(defaults->dictionary("text"), wrong);
    ASSERT_TRUE(defaults->removeObject("text").has_value());
    EXPECT_EQ(defaults->string("text"), absent);
    // Removing a key that does not exist counts as success.
    EXPECT_TRUE(defaults->removeObject("never-there").has_value());
}

// Each text fails at a different level: cut-off JSON, valid JSON whose top level is not an object,
// a "$data" marker without valid base64, and bytes that are not UTF-8. Opening must still succeed,
// with an empty store, the old content kept unchanged under another name, and a report of both
// paths and the reason. After that the suite must be writable again.
TEST(UserDefaultsTest, CorruptFileIsMovedAsideReportedAndReplaced)
{
    const std::string broken[] = {"{\"a\": 1,",
                                  "[1, 2]",
                                  "\"text\"",
                                  "{\"bytes\": {\"$data\": \"###\"}}",
                                  std::string("\xFF\xFE garbage", 10),
                                  ""};
    for (const auto& text : broken) {
        const TemporaryFolder folder;
        const auto file = folder.path() / "standard.json";
        writeFile(file, text);
        const auto defaults = UserDefaults::open("standard", folder.path()).value();
        const auto report = defaults->corruptFileReport();
        ASSERT_TRUE(report.has_value()) << text;
        EXPECT_EQ(report->file, file);
        EXPECT_TRUE(std::filesystem::exists(report->movedTo));
        EXPECT_EQ(readFile(report->movedTo), text);
        EXPECT_FALSE(report->reason.empty());
        EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
        ASSERT_TRUE(defaults->set("LAST_EXIT_CODE", "OK").has_value());
        EXPECT_EQ(UserDefaults::open("standard", folder.path()).value()->string("LAST_EXIT_CODE"), "OK");
    }
}

// Here the file is good when opened and is damaged afterwards, so the next read has to notice the
// change on disk; the recovery cannot be limited to open.
TEST(UserDefaultsTest, AnotherWriterCorruptingTheFileLaterIsRecoveredToo)
{
    const TemporaryFolder folder;
    const auto defaults = UserDefaults::open("standard", folder.path()).value();
    ASSERT_TRUE(defaults->set("kept", 1).has_value());
    writeFile(folder.path() / "standard.json", "{ not json");
    EXPECT_FALSE(defaults->object("kept").has_value());
    EXPECT_TRUE(defaults->corruptFileReport().has_value());
    ASSERT_TRUE(defaults->set("after", 2).has_value());
    EXPECT_EQ(UserDefaults::open("standard", folder.path()).value()->integer("after"), 2);
}

TEST(UserDefaultsTest, FailedWriteKeepsTheValueAndWritesItLater)
{
    const TemporaryFolder root;
    const auto folder = root.path() / "defaults";
    const auto defaults = UserDefaults::open("standard", folder).value();
    // A plain file where the folder was makes every write into it fail, even for root.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    // The write fails, yet the value is kept in memory: the caller gets an io error and can still
    // read the new value from this instance.
    const auto result = defaults->set("key", "value");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, ErrorCode::io);
    EXPECT_EQ(defaults->string("key"), "value");

    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    // A fresh instance does not see the key yet, which shows that the value exists only in the
    // first instance until synchronize writes it.
    EXPECT_FALSE(UserDefaults::open("standard", folder).value()->object("key").has_value());
    ASSERT_TRUE(defaults->synchronize().has_value());
    EXPECT_EQ(UserDefaults::open("standard", folder).value()->string("key"), "value");
}

// Each case starts from the same two stored values, makes one change through a new instance and
// compares the file's inode before and after. It also checks the result both in that instance and
// in another opened later, so a skipped write cannot hide a value that differs from the file.
TEST(UserDefaultsTest, OnlyARealChangeRewritesTheFile)
{
    // The file is replaced by a new one on every write, so its inode tells whether one happened.
    const auto inode = [](const std::filesystem::path& file) {
        struct stat info {};
        // A file that cannot be examined gives 0, so its disappearance would also count as a
        // change.
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    struct Case {
        const char* name;
        std::function<std::expected<void, Error>(UserDefaults&)> change;
        const char* key;
        bool written;
        std::optional<DefaultsValue> after; ///< what the next start reads under `key`
    };
    // "crashed" is stored as true beforehand; setting it to 1 must still write, because equality
    // includes the kind and not just the number.
    const std::vector<Case> cases{
        {"equal value", [](UserDefaults& d) { return d.set("k_BASE_URL", "https://api.example.com/"); }, "k_BASE_URL",
         false, DefaultsValue("https://api.example.com/")},
        {"changed value", [](UserDefaults& d) { return d.set("k_BASE_URL", "https://lab.example.com/"); }, "k_BASE_URL",
         true, DefaultsValue("https://lab.example.com/")},
        {"same number, other kind", [](UserDefaults& d) { return d.set("crashed", 1); }, "crashed", true,
         DefaultsValue(1)},
        {"new key", [](UserDefaults& d) { return d.set("showConnect", false); }, "showConnect", true,
         DefaultsValue(false)},
        {"removed key", [](UserDefaults& d) { return d.removeObject("k_BASE_URL"); }, "k_BASE_URL", true, std::nullopt},
        {"absent key removed", [](UserDefaults& d) { return d.removeObject("never"); }, "never", false, std::nullopt},
    };
    for (const auto& test : cases) {
        const TemporaryFolder folder;
        const auto file = folder.path() / "standard.json";
        {
            // This instance lives only inside the block, so the one under test learns the starting
            // values from the file.
            const auto setUp = UserDefaults::open("standard", folder.path()).value();
            ASSERT_TRUE(setUp->set("k_BASE_URL", "https://api.example.com/").has_value());
            ASSERT_TRUE(setUp->set("crashed", true).has_value());
        }
        const auto before = inode(file);
        const auto defaults = UserDefaults::open("standard", folder.path()).value();
        ASSERT_TRUE(test.change(*defaults).has_value()) << test.name;
        EXPECT_EQ(inode(file) != before, test.written) << test.name;
        EXPECT_EQ(defaults->object(test.key), test.after) << test.name;
        EXPECT_EQ(UserDefaults::open("standard", folder.path()).value()->object(test.key), test.after) << test.name;
    }
}

// Guards the shortcut that skips equal values: it must compare with the file's present content. If
// it trusted this instance's own memory, the second write would be skipped and the other writer's
// address would remain.
TEST(UserDefaultsTest, AValueAnotherWriterChangedIsWrittenBack)
{
    const TemporaryFolder folder;
    const auto mine = UserDefaults::open("standard", folder.path()).value();
    const auto other = UserDefaults::open("standard", folder.path()).value();
    ASSERT_TRUE(mine->set("k_BASE_URL", "https://api.example.com/").has_value());
    ASSERT_TRUE(other->set("k_BASE_URL", "https://lab.example.com/").has_value());
    // Equal to what this instance last stored, not to what the file holds now.
    ASSERT_TRUE(mine->set("k_BASE_URL", "https://api.example.com/").has_value());
    EXPECT_EQ(UserDefaults::open("standard", folder.path()).value()->string("k_BASE_URL"), "https://api.example.com/");
}

// The suite name becomes the file name, so path separators, a leading dot and spaces are refused
// before a file can be placed elsewhere. Dots, hyphens, underscores and digits inside a name are
// allowed.
TEST(UserDefaultsTest, SuiteNamesCannotLeaveTheFolder)
{
    const TemporaryFolder folder;
    for (const char* name : {"", "../escape", "a/b", ".hidden", "with space", "x\\y"}) {
        const auto opened = UserDefaults::open(name, folder.path());
        ASSERT_FALSE(opened.has_value()) << name;
        EXPECT_EQ(opened.error().code, ErrorCode::invalidArgument);
    }
    EXPECT_TRUE(UserDefaults::open("com.vexlo.app-2_x", folder.path()).has_value());
}

TEST(UserDefaultsTest, StandardSuiteFollowsXdgConfigHomeAndCanBeReplaced)
{
    const TemporaryFolder folder;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv call below may invalidate the pointer that getenv
    // returned.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    EXPECT_EQ(UserDefaults::defaultFolder(), folder.path() / "vexlo");
    // Clearing the replacement makes the next standard() call open the suite afresh, now under the
    // changed folder.
    UserDefaults::setStandard(nullptr);
    ASSERT_TRUE(UserDefaults::standard()->set("ENVIRONMENT_SELECTED", "LOCALHOST").has_value());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "vexlo" / "standard.json"));

    const auto memory = UserDefaults::makeInMemory();
    UserDefaults::setStandard(memory);
    EXPECT_EQ(UserDefaults::standard(), memory);
    EXPECT_FALSE(UserDefaults::standard()->object("ENVIRONMENT_SELECTED").has_value());
    // Drops the in-memory store so that it does not stay the standard suite for later tests.
    UserDefaults::setStandard(nullptr);
    // A variable that was not set before is removed again; setting it to an empty text would not
    // be the same state.
    if (previous != nullptr) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace Foundation
