/*
 * Checks media helpers and one start-up failure, without needing ffmpeg or fixture files.
 */
#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

#include "MediaLibrary.h"
#include "PngWriter.h"
#include "Polyline.h"
#include "Service.h"

namespace LocalService {
namespace {

TEST(MediaLibraryTest, WithoutFfmpegVideosAreUnavailableWithAReason)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("local-service-media-" + std::to_string(::getpid()));
    // getenv returns null for an unset variable and its result may change after setenv, so the
    // value is copied first.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    MediaLibrary media(folder, 3, true);
    // This must run while PATH leads nowhere, or an installed ffmpeg could be found.
    media.prepare();
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(media.video(), nullptr);
    EXPECT_NE(media.unavailableReason().find("ffmpeg"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(MediaLibraryTest, PolylineMatchesThePublishedEncoding)
{
    // The worked example of the published encoded-polyline format.
    EXPECT_EQ(encodePolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(encodePolyline({}), "");
}

TEST(MediaLibraryTest, GeneratedPicturesArePng)
{
    const std::string png = makePng(16, 9, 0x000000, 0xffffff, 0xff0000);
    // The size check comes first because the offsets below need that many bytes.
    ASSERT_GT(png.size(), 40u);
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
    // A PNG has an 8-byte signature and a 4-byte chunk length before the first chunk type, hence
    // offset 12. It ends with the type IEND and a 4-byte checksum, hence size minus 8.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(MediaLibraryTest, AServiceWithoutFixturesDoesNotStart)
{
    ServiceConfig config = defaultConfig();
    config.port = 0;
    config.media = false;
    config.fixturesDir = "/nonexistent/fixtures";
    const auto service = Service::create(config);
    ASSERT_FALSE(service);
    EXPECT_NE(service.error().find("users.json"), std::string::npos);
}

} // namespace
} // namespace LocalService
