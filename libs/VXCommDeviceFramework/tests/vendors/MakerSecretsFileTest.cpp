#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <VXCommDeviceFramework/MakerSecretsFile.h>

namespace VXCommDeviceFramework::test {
namespace {

class MakerSecretsFileTest : public ::testing::Test {
public:
    std::filesystem::path write(const std::string& text)
    {
        std::ofstream(m_path) << text;
        return m_path;
    }
    ~MakerSecretsFileTest() override { std::filesystem::remove(m_path); }

private:
    std::filesystem::path m_path =
        std::filesystem::temp_directory_path() / ("maker-secrets-" + std::to_string(::getpid()) + ".json");
};

TEST_F(MakerSecretsFileTest, ReadsHexadecimalValues)
{
    const auto all = MakerSecretsFile::read(
        write(R"({"secretByte": "A5", "commandGuard": "010203040506", "maintenanceGuard": "0a0B0c"})"));
    ASSERT_TRUE(all.has_value()) << all.error();
    EXPECT_EQ(all->secretByte, 0xA5);
    EXPECT_EQ(all->commandGuard, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(all->maintenanceGuard, (std::array<std::uint8_t, 3>{0x0A, 0x0B, 0x0C}));

    std::string table;
    for (int i = 0; i < 256; ++i) {
        table += fmt::format("{:02x}", 255 - i);
    }
    const auto kinetic =
        MakerSecretsFile::read(write(R"({"kineticCipherTable": ")" + table + R"(", "kineticSeedMask": "3C"})"));
    ASSERT_TRUE(kinetic.has_value()) << kinetic.error();
    ASSERT_TRUE(kinetic->kineticCipherTable.has_value());
    EXPECT_EQ((*kinetic->kineticCipherTable)[0], 0xFF);
    EXPECT_EQ((*kinetic->kineticCipherTable)[255], 0x00);
    EXPECT_EQ(kinetic->kineticSeedMask, 0x3C);
    EXPECT_FALSE(kinetic->empty());

    const auto some = MakerSecretsFile::read(write(R"({"secretByte": "07"})"));
    ASSERT_TRUE(some.has_value());
    EXPECT_EQ(some->secretByte, 7);
    EXPECT_FALSE(some->commandGuard.has_value());
    EXPECT_TRUE(MakerSecretsFile::read(write("{}"))->empty());
}

TEST_F(MakerSecretsFileTest, AFaultyFileGivesNothingAndSaysWhy)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"secretByte": 165})", "secretByte is not a text"},
        {R"({"secretByte": "a5a5"})", "secretByte is not 1 hexadecimal bytes"},
        {R"({"secretByte": "a5", "commandGuard": "0102030405"})", "commandGuard is not 6"},
        {R"({"maintenanceGuard": "0x0102"})", "maintenanceGuard is not 3"},
        {R"({"commandGuard": "01020304050g"})", "commandGuard is not 6"},
        {R"({"kineticCipherTable": "000102"})", "kineticCipherTable is not 256"},
        {R"({"kineticSeedMask": ""})", "kineticSeedMask is not 1"},
    };
    for (const auto& c : cases) {
        const auto result = MakerSecretsFile::read(write(c.text));
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
    }
    EXPECT_FALSE(MakerSecretsFile::read("/nonexistent/maker-secrets.json").has_value());
}

TEST_F(MakerSecretsFileTest, DefaultPathFollowsTheEnvironment)
{
    ::setenv("VEXLO_MAKER_SECRETS", "/etc/vexlo/secrets.json", 1);
    EXPECT_EQ(MakerSecretsFile::defaultPath(), std::filesystem::path{"/etc/vexlo/secrets.json"});
    ::unsetenv("VEXLO_MAKER_SECRETS");
    ::setenv("XDG_CONFIG_HOME", "/home/rider/.cfg", 1);
    EXPECT_EQ(MakerSecretsFile::defaultPath(), std::filesystem::path{"/home/rider/.cfg/vexlo/maker-secrets.json"});
    ::unsetenv("XDG_CONFIG_HOME");

    ::setenv("VEXLO_MAKER_SECRETS", write(R"({"secretByte": "xy"})").c_str(), 1);
    EXPECT_TRUE(MakerSecretsFile::load().empty()) << "a faulty file is not used";
    ::setenv("VEXLO_MAKER_SECRETS", write(R"({"secretByte": "42"})").c_str(), 1);
    EXPECT_EQ(MakerSecretsFile::load().secretByte, 0x42);
    ::unsetenv("VEXLO_MAKER_SECRETS");
}

} // namespace
} // namespace VXCommDeviceFramework::test
