/*
 * Checks how command-line arguments turn into a ServiceConfig or an error message, without
 * starting a service. The last test carries the parsed values on into a CatalogueStore, loading
 * the fixtures from the configured directory and then growing them to the configured size.
 */
#include <gtest/gtest.h>

#include "CatalogueStore.h"
#include "ServiceConfig.h"

namespace LocalService {
namespace {

std::expected<ServiceConfig, std::string> parse(std::vector<std::string_view> arguments)
{
    return parseArguments(arguments);
}

TEST(ServiceConfigTest, DefaultsAreTheLocalhostDeployment)
{
    const auto config = parse({});
    ASSERT_TRUE(config);
    EXPECT_EQ(config->host, "127.0.0.1");
    EXPECT_EQ(config->port, 8080);
    EXPECT_TRUE(std::filesystem::exists(config->fixturesDir / "classes.json"));
}

TEST(ServiceConfigTest, OptionsAreReadAndBadOnesRefused)
{
    // The public address loses its trailing slash, so paths that begin with "/" can be appended to
    // it.
    const auto config = parse({"--port", "0", "--access-token-lifetime", "5", "--no-media", "--public-url",
                               "http://example.test/", "--published-version", "2.0"});
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->port, 0);
    EXPECT_EQ(config->accessTokenLifetimeSeconds, 5);
    EXPECT_FALSE(config->media);
    EXPECT_EQ(config->publicUrl, "http://example.test");
    EXPECT_EQ(config->publishedVersion, "2.0");
    // In turn: a missing value, a port above 65535, trailing letters after digits, a length of
    // zero and an unknown option.
    for (const auto& bad : std::vector<std::vector<std::string_view>>{
             {"--port"}, {"--port", "70000"}, {"--port", "12x"}, {"--video-seconds", "0"}, {"--colour", "red"}})
        EXPECT_FALSE(parse(bad)) << bad[0];
}

TEST(ServiceConfigTest, TheCatalogueGrowsToTheAskedSize)
{
    const auto config = parse({"--catalogue-size", "1000"});
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->catalogueSize, 1000U);
    EXPECT_FALSE(parse({"--catalogue-size", "-1"}));

    CatalogueStore store;
    ASSERT_TRUE(store.load(config->fixturesDir));
    store.growTo(config->catalogueSize);
    // Page 50 of 20 skips 49 * 20 = 980 classes and holds numbers 981 to 1000, so it must be full.
    const auto last = store.classPage({}, {}, 50, 20);
    EXPECT_EQ(last["total"], 1000);
    ASSERT_EQ(last["classes"].size(), 20U);
    // The uuid ends in hexadecimal 3e7, which is 999: generated uuids count from 0 while
    // indexOrder counts from 1.
    EXPECT_EQ(last["classes"].back()["uuid"], "00000000-0000-4000-8000-0000000003e7");
    EXPECT_EQ(last["classes"].back()["indexOrder"], 1000);
    EXPECT_TRUE(store.fullClass("00000000-0000-4000-8000-0000000003e7").has_value());
    // A smaller size keeps the fixtures as they are.
    store.growTo(10);
    EXPECT_EQ(store.classPage({}, {}, 1, 20)["total"], 1000);
}

} // namespace
} // namespace LocalService
